#pragma once
// The attendance history of a pre-billing run: every month file from January of the first
// history year to December of the last attendance year, scanned twice. Phase 1 retains the
// cases that have a billable day in the window; phase 2 lists each retained case's
// billable days as JourHistorique items.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class Contexte;

namespace historique {

// Billable day codes.
bool codeFacturable(char c);

struct Fenetre {
    int anneeDebut = 1980, anneeFin = 1980;
    int64_t nbDossiers = 0;            // cases of the run (auxil / 11)
    int64_t premier = 1, dernier = 0;  // case range
    int64_t dateLimite = 99999999;     // last billable day YYYYMMDD
    int64_t dateDebut = 0;             // first billable day YYYYMMDD
    std::string sectionsRetenues;      // 2-character groups, empty for all
    std::string sectionSansForfait;    // 2 digits or empty
    int nbSections = 1;
};

// One month file of the scan.
struct Mois {
    int annee = 0, mois = 0;
    std::string chemin;
};
// A record of a month with a billable code in the window: the only records whose days
// phase 2 can keep, noted by phase 1 so that phase 2 need not read every month again.
struct Ligne {
    size_t mois = 0;      // in Historique::mois
    int64_t enreg = 0;    // record number in the month file, from 1
    std::array<char, 38> octets{}; // the record's bytes
    // Days (bit d-1 for day d) that another record of the same case and month already
    // holds: billed there ("F"), or billable there and earlier in the file. Never billed
    // from this record.
    uint32_t doublons = 0;
};

struct Historique {
    std::vector<char> retenu;                     // by case number (0 unused)
    std::vector<Mois> mois;
    std::vector<Ligne> lignes;                    // in scan order
    std::vector<std::string> jours;               // historiqueJours, by case number
    std::vector<std::vector<std::string>> anomalies; // report rows of phase 2, by case number
    // Phase 1's marks by case number: the month (index in mois) in which the case was last
    // met and the offset of its first record there; the month in which it was met twice.
    std::vector<int32_t> moisVu, moisDouble;
    std::vector<uint32_t> premierEnreg;
};

// Phase 1 over the month files: each is read whole, shared (a missing one is created
// empty), its length checked (MoisEndommage); a record retains its case at its first
// billable day of the window (a day the month lacks included, to be reported). moisLu is
// called after each month.
void phase1(Contexte& ctx, const Fenetre& f, Historique& h, const std::function<void(int rang)>& moisLu = {});
// Phase 1 over one month's bytes (already checked for their length).
void examinerMois(const Fenetre& f, Historique& h, int annee, int mois, std::string chemin, std::string_view contenu);

// Phase 2 over the records phase 1 noted: the day items of the retained cases. A day the
// month lacks is never billed (reported once per record), nor a day another record of the
// case holds in the same month (Ligne::doublons; reported once per record); a section out
// of range is billed as section 1 (reported once per record).
void phase2(const Fenetre& f, Historique& h, const std::function<void(int rang)>& moisLu = {});

// The phases' rows of the report.
std::string messageSection(int64_t n, int mois, int annee);
std::string messageJoursInexistants(int64_t n, int mois, int annee, const std::vector<int>& jours);
std::string messageJoursDoubles(int64_t n, int mois, int annee, const std::vector<int>& jours);

} // namespace historique
