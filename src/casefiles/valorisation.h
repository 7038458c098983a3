#pragma once
// "Imprimer && valoriser" of the act view: the page printed in landscape, after counting
// on request the days attended ("P", "X", "F") of each row and valuing the days "X" and
// "F" with the daily prices of nsignal2. Writes no file.
#include <cstdint>
#include <string>
#include <vector>

#include "common/dates.h"

class Contexte;
class Grille;
class Imprimante;

namespace valorisation {

constexpr int colonneJours = 33;   // the record rank, replaced by the day count
constexpr int colonneSomme = 34;   // added for the print, removed after it
constexpr int maxLignesPrix = 999; // rows loaded
constexpr int maxLignesLues = 998; // rows the lookup goes through
// The print's font sizes (Tahoma, not bold): the headers at most tailleEntetes, smaller
// where the printer's font needs it for "Mois/Année" and "JOURS" to hold in their 800 and
// 450 twips (the grid print keeps margeCellule on each side of a text).
constexpr double taillePolice = 7;
constexpr double tailleEntetes = 6;
constexpr double margeCellule = 40;

// One daily-price row: its year (0 is 2000, 90 to 99 are 1990 to 1999, any other value
// as written), its period typed DDMM, its price as typed (decimal point).
struct LignePrix {
    int annee = 0;
    std::string debut, fin, prix;
};

// The rows of <data>\tables\nsignal2.<extTables> in file order, at most 999; none when
// the file is missing or empty.
std::vector<LignePrix> lirePrix(Contexte& ctx);

// The price of a day: from the first row on, stopping at the first row whose price is
// empty, the first row whose period (start and end included, with the row's year) holds
// the day, whatever its section. Nothing when no period holds it.
const LignePrix* prixDuJour(const std::vector<LignePrix>& prix, const Date& jour);

// Days attended and amount of one row of the page, or of the whole page.
struct Totaux {
    int64_t jours = 0;
    double montant = 0;
};

// "## ###.00" on an amount in euros, the decimal comma of the workstation (1234.5 ->
// "1 234,50", 0 -> ",00").
std::string formatMontant(double euros);

// The Yes path on the page: the amount column added, every row counted and valued (row
// count in column 33, amount above zero in column 34), the widths of the print, the
// totals row with "JOURS" and "SOMME" as headers. Returns the page's totals.
Totaux valoriser(Grille& page, const std::vector<LignePrix>& prix);
// The No path: the widths of the print and an empty row at the end.
void preparerSansValeur(Grille& page);

// "Dossier : " numDossier " " name " " first name "   " and the date and time now.
std::string titre(const Contexte& ctx);

// The button: the question "Souhaiter vous valoriser les séances ?", the valuation on Yes,
// the print on ctx.imprimante (landscape, side margins 0, not bold), then the amount
// column removed again. A printer failure gets the box "Imprimante !!!! " and the prompt
// "Pour ABANDONNER appuyer sur * ": "*" gives the print up, anything else tries it again;
// the card stays open either way. An unreadable nsignal2 shows "<path>   Erreur bloquante
// <n> <description>" and leaves the page as it was. Returns whether the page was printed.
bool imprimerEtValoriser(Contexte& ctx, Grille& page);

} // namespace valorisation
