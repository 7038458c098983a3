#pragma once
// Large realistic sites for the benchmarks and the demonstration, written through the
// program's own writers so that they are the system's format byte for byte.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class Contexte;

namespace banc {

// The site's fixed places on the workstation root.
inline constexpr const char* donnees = "D:\\VBKRXSSS";
inline constexpr const char* extension = "KRX";
inline constexpr const char* reglages = "D:\\VBkodlaf";
inline constexpr const char* appli = "C:\\QON";

struct Parametres {
    std::filesystem::path racine;  // the workstation root (drive X: is racine/x)
    uint64_t graine = 1;
    int nbDossiers = 10000;
    int nbSections = 3;
    int anneeDebut = 2000;         // first month file: January of this year
    int anneeFin = 0, moisFin = 0; // last month file; 0 = the current month
    int minParMois = 400, maxParMois = 600;
    bool bavard = false;           // progress on stderr
};

// A Contexte on a workstation root, logged in to the generated site: paths, extensions,
// a clock fixed at `aujourdhui` (YYYYMMDD, 0 = the system date), and dialogs that fail
// on any box (a box in a benchmark is a fault).
std::unique_ptr<Contexte> contexte(const std::filesystem::path& racine, int64_t aujourdhui = 0);

// Writes the whole site. The root must be empty or absent.
void generer(const Parametres& p);

// What billing needs beyond the reference tables, when the site lacks it: the dated table of
// the forfait journalier in the program folder, and the cycle guide of a first billing
// set-up (cycle 501 open, first lot 1 for each destination).
void preparerFacturation(Contexte& ctx);

// What the generator wrote, for the benchmarks' choices.
struct Resume {
    int nbDossiers = 0;
    int anneeFin = 0, moisFin = 0;
};
Resume lireResume(const std::filesystem::path& racine);

} // namespace banc
