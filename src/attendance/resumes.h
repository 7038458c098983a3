#pragma once
// What the month screens read and write of the case summary file fixe (260-byte records,
// record c = case c): the names, the end of the current care authorisation, and the first
// and last attendance dates that the month end widens.
#include <cstdint>
#include <string>
#include <vector>

class Contexte;
class Fichier;

constexpr size_t TAILLE_FIXE = 260;
constexpr int64_t POS_PREMIERE_PRESENCE = 82; // bytes 82-89, DDMMYYYY
constexpr int64_t POS_DERNIERE_PRESENCE = 90; // bytes 90-97

// <cheminDonnees>\dossier0\fixe.<extCible>
std::string cheminFixe(const Contexte& ctx);

struct ResumeDossier {
    std::string nom;    // bytes 1-20, trimmed
    std::string prenom; // bytes 21-36, trimmed
    std::string finPC;  // bytes 106-113, trimmed
};

// Record c of an open fixe; a record beyond the end reads as blanks.
ResumeDossier lireResume(Fichier& fixe, int64_t c);

// The spans of records that LectureResumes reads for these cases: (first case, number of
// records), sorted; records close together share a span, the gaps between them read through.
struct PlageResumes {
    int64_t premier = 0, nombre = 0;
};
std::vector<PlageResumes> plagesResumes(std::vector<int64_t> numeros);

// The records of many cases read in a few long reads instead of one read each; a long read
// that fails (a locked range, an error) leaves its records to be read one by one, so that
// each gives what lireResume gives, error included.
class LectureResumes {
public:
    LectureResumes(Fichier& fixe, std::vector<int64_t> numeros);
    ResumeDossier lire(int64_t c);

private:
    Fichier& fixe_;
    std::vector<int64_t> numeros_; // sorted, each once
    std::vector<int> plage_;       // per number: its read in plages_, -1 = not read
    struct Plage {
        int64_t premier;
        std::string octets;
    };
    std::vector<Plage> plages_;
};
