#pragma once
// The quarterly attestation AttestTrimestriel without its window: the attestation codes of
// codAtest.txt, the answers of the set "cmd-TRIM", and the run that fills the list (Grid91)
// and the synthesis per code (Grid92) from the month files and the case files.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "statistics/sources.h"

class Contexte;
class Grille;

namespace stats {

// One line of codAtest.txt: code ";" label ";" official number, as read.
struct LigneCodeAttest {
    std::string code, libelle, officiel;
};

// codAtest.txt or the attestation's data cannot be used: the message says why.
class CodesAttestIncorrects : public std::runtime_error {
public:
    explicit CodesAttestIncorrects(const std::string& message) : std::runtime_error(message) {}
};

// <cheminAppli>\codAtest.txt
std::string cheminCodesAttest(const Contexte& ctx);
// The lines of the code list in file order; nothing when the file is absent. An empty
// list or a line without two ";" throws CodesAttestIncorrects.
std::optional<std::vector<LigneCodeAttest>> lireCodesAttest(Contexte& ctx);
// The codes of a text (the file's content), for the reader and the fuzzer.
std::vector<LigneCodeAttest> decoderCodesAttest(const std::string& texte, const std::string& chemin);

// The answers of the set "cmd-TRIM" that the run uses.
struct ParametresAttest {
    std::string orientation;   // item 3, trimmed, upper case
    int annee = 0;             // item 5; the workstation's year when it reads as 0
    std::string debut, fin;    // items 6 and 7: DDMM
    int64_t cleDebut = 0, cleFin = 0; // YYYYMMDD of the window's first and last days
    int moisDebut = 0, moisFin = 0;
    bool sectionsDonnees = false;     // item 8 holds a list
    std::vector<int> sections;        // its groups' values
    int sectionEntete = 1;            // the establishment sheet's column of the heading
    bool detail = false;              // item 9 "OUI": the column "Détail"
    std::string signataire = " ";     // item 10
    bool absences = false;            // item 11 other than "NON": "A" and "C" counted too
    std::string couleur = "NON";      // item 14
    std::string colonnesTri;          // item 16, trimmed, upper case
};

// From tabParamEdition; nothing when item 6 or 7 is not exactly 4 characters long.
std::optional<ParametresAttest> parametresAttest(const Contexte& ctx);
// Item 8's list: every character above a blank that is not a digit closes the digits
// collected so far into a 2-character group (the last two digits); the groups' values.
std::vector<int> groupesSections(const std::string& texte);

// The heading of both grids (row 0).
std::string enteteAttest(const Contexte& ctx, const ParametresAttest& p);

// Column numbers of the list (Grid91).
namespace colAttest {
constexpr int Regime = 0, Assure = 1, Nir = 2, Organisme = 3, Enfant = 4, Numero = 5, Naissance = 6,
              Seances = 7, Detail = 8, Centre = 9, Entree = 10, Sortie = 11, Officiel = 12,
              CleSpeciale = 13, Vide = 14, Nombre = 15;
}
// The list's rows 0 to 2 and the synthesis' rows 0 and 1 take this many fixed rows.
constexpr int fixesListe = 3, fixesSynthese = 2;

struct ResultatAttest {
    int dossiers = 0; // case files listed
    int actes = 0;    // attended days listed
};

// The run: counts the attended days of the window, fills the list and the synthesis (both
// replaced whole; the list shown, the synthesis hidden) and puts its error lines in
// ctx.statistiques.erreursAttest (emptied first). The month records whose case number is
// not a case file and the case files that cannot be read are skipped with an error line.
// Throws CodesAttestIncorrects when a listed child's code has an official number that is not
// a whole number (the grids are then left as they were), Abandon when the user gave up on a
// held file.
ResultatAttest AttestTrimestriel(Contexte& ctx, const ParametresAttest& p, const std::vector<LigneCodeAttest>& codes,
                                 Grille& liste, Grille& synthese, const Statut& statut = {});

// The seven sort keys of the list and the two of the synthesis (List19).
const std::vector<std::string>& clesListe();
const std::vector<std::string>& clesSynthese();
// Sorts the list's data rows by the key at position k of clesListe().
void trierListe(Grille& liste, int k);
// Sorts the synthesis' code rows by the key at position k of clesSynthese(); the total and
// signatory rows stay last.
void trierSynthese(Grille& synthese, int k);

} // namespace stats
