#pragma once
// The case card's act view (page "7-Actes"): every monthly attendance record of the case,
// from the year of its first attendance to the year of its last, with the day total.
// Read-only: it opens the month files for reading and never creates one.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Contexte;
class Fiche;
class Grille;

namespace actes {

// The columns of the act view, one per code of rubActes.
constexpr int nbColonnes = 34;
constexpr int colonneMois = 0;    // MM/YYYY
constexpr int colonneSection = 1; // two digits
constexpr int premierJour = 2;    // day d at column d + 1
constexpr int colonneRang = 33;   // record number in the month file, out of view

// One attendance record of the case.
struct LigneActe {
    int annee = 0;
    int mois = 0;
    std::string section; // its numeric value on two digits ("01")
    std::string jours;   // the 31 day codes as stored
    int64_t rang = 0;    // record number in its month file, from 1
};

struct Plage {
    int premiere = 0;
    int derniere = 0;
};

// The years from a summary record (first attendance at 82-89, last at 90-97, DDMMYYYY):
// no first date counts as 01012007, no last date as 3112<derniereAnnee>.
Plage plageAnnees(std::string_view enregFixe, int derniereAnnee);
// The same from record numDossier of fixe (read shared; a record past the end of the file,
// or a missing file, has no dates). Another workstation holding fixe: "Fichier occupé ".
Plage plageAnnees(Contexte& ctx);

// Every record of case n in the month files of the years, in the order of the view: year,
// month, section, then day codes and record number compared as text. A missing month is
// skipped; a month held by another workstation is waited for (the user may skip it); a
// damaged month ("Erreur très grave fichier ...") gives its whole records.
std::vector<LigneActe> lireActes(Contexte& ctx, int64_t n, Plage p);

// The shape the card gives the view when it is built: the header row of tabLibActes, no
// fixed column, widths 500 cL, 300 cL, 180 cL per day, 0 for "Rang" and blank labels.
void preparerGrille(const Contexte& ctx, Grille& g);

// Tab cell "7-Actes": the grid back to its header row with the headers and widths of its
// building, then one row per record of case numDossier, Tahoma bold 10, the cursor on the
// last row's first cell. Returns the count of day cells that are not blank.
int64_t construire(Contexte& ctx, Grille& g);

// The card's tab cell "7-Actes": the in-place editor, the code popup and the note frame
// closed without writing, pageFiche 5, the view built. Returns the day total.
int64_t ouvrirPage(Fiche& f);

// The main screen's status label without the total shown before (everything from the
// first "<" on, with the blanks before it), and with the new total: "  <" n " Journées>".
std::string libelleSansTotal(std::string_view libelle);
std::string libelleAvecTotal(std::string_view libelle, int64_t total);

} // namespace actes
