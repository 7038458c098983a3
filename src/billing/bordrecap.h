#pragma once
// The recapitulative bordereau of a B2 file (BordRecap): one ruled table built in the main
// window's hidden grid Grid1 (establishment and caisse, one line per invoice grouped by
// lot, lot totals, file totals and signatures) and printed through the grid's print.
#include <functional>
#include <string>

class Contexte;
class Grille;

namespace bordrecap {

// The work window Form5: its list of steps and its progress bar.
struct Suivi {
    std::function<void(int maximum)> montrer; // bar from 1 to maximum, list emptied
    std::function<void(const std::string&)> ligne;
    std::function<void(int)> barre;
    std::function<void()> fermer;
};

// Answers of the set "qdx-75" (items 5 to 8 of tabParamEdition, trimmed).
struct Options {
    std::string date;     // DDMMYYYY; today's date when blank
    int copies = 1;       // at least one
    bool couleur = true;  // optionCouleur is not "N"
    bool saut = false;    // a page per lot
};
Options options(Contexte& ctx);

// Columns of the table.
constexpr int NbColonnes = 13;
constexpr int LignesFixes = 3;

// BordRecap for ctx.facturation.fichierB2Courant and destinataireFichierB2: shows the
// parameter dialog "qdx-75" through `parametres` (its retourParam; 0 ends without a print),
// builds the table in g and prints it. Any failure ends it after one message naming the
// error, the B2 file, the step reached and the case; the program goes on.
void BordRecap(Contexte& ctx, Grille& g, const Suivi& suivi, const std::function<int()>& parametres);

// The pieces, for the tests: the establishment and caisse blocks of row 0.
std::string blocEtablissement(const Contexte& ctx, int section);
std::string blocCaisse(Contexte& ctx, const std::string& destinataire);
// The section of a destination's bordereau: the first one of its parameter 2.
int sectionDestination(const Contexte& ctx, int rang);

} // namespace bordrecap
