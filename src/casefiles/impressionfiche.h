#pragma once
// "Imprimer" of the case card: the card as it shows at that moment, saved or not, as a
// four-column table of labels and values (identity and codes on the left, "Suite" and the
// current care authorisation on the right), the payment centre and the caisse followed by
// their address lines. Changes nothing on the card nor in the store.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/horloge.h"

class Contexte;
class Fiche;
class Grille;
class Imprimante;

namespace impressionfiche {

// The value cells of the card's pages as displayed ("<code> label" for a coded value),
// position k at index k - 1; pc holds the last (current) care authorisation only.
struct PagesFiche {
    std::vector<std::string> fiche, codes, suite, pc;
};

// The value cells of the card's pages 0 to 2 and of the last care authorisation.
PagesFiche pages(const Fiche& f);

// A row of an address table, every field trimmed: 0 group or unused, 1 regime, 2 centre
// or caisse number, 3 to 7 the address lines.
using LigneAdresse = std::array<std::string, 8>;

// The payment centres <data>\tables\centres.<extTables> (length-prefixed, 8 fields per
// row), created empty when missing. A file shorter than its count fails with 62.
std::vector<LigneAdresse> lireCentres(Contexte& ctx);
// The caisses as the caisse editor keeps them: NEWADR when it exists and is not empty,
// else the older adresses (created empty when missing).
std::vector<LigneAdresse> lireCaisses(Contexte& ctx);

// The address lines of the first row whose regime and number have the numeric values
// given, each as "<" line "> "; "" without a row.
std::string adresse(const std::vector<LigneAdresse>& table, int64_t regime, int64_t numero);
// The regime of a displayed value: the code between the leading "<" and the first ">",
// or the whole value without ">"; 0 when empty.
int64_t regimeAffiche(const std::string& valeur);

// Column widths of the print table, and the height of the centre and caisse rows.
constexpr int largeursTable[4] = {1800, 3500, 1800, 3500};
constexpr int hauteurAdresse = 900;
// The table's font: Arial, not bold, at this size; rows of the standard height.
constexpr double taillePolice = 7;

// The print table: no fixed row or column, four left-aligned columns.
Grille table(const Contexte& ctx, const PagesFiche& p, const std::vector<LigneAdresse>& centres,
             const std::vector<LigneAdresse>& caisses);

// "Fiche" numDossier as a number with its blank, " (", the date, " à ", the time, ")".
std::string titre(const Contexte& ctx);

// The button: the two lists loaded, the table printed on ctx.imprimante in portrait,
// margins 100 twips at the sides and 300 at the top and bottom. A damaged table file shows
// "<path>   Erreur bloquante <n> <description>" and prints nothing; a printer failure gets
// the printer convention, "*" giving the print up instead of ending the program, so the
// card keeps its unsaved changes. Returns whether the card was printed.
bool imprimerFiche(Contexte& ctx, const PagesFiche& p);

// ---- shared by the card's two prints

// Today as DD/MM/YYYY and the time as HH:MM:SS; both with a blank between them, the
// date alone at midnight (the general date format).
std::string texteDate(const DateHeure& d);
std::string texteHeure(const DateHeure& d);
std::string texteGeneral(const DateHeure& d);

// Runs a print until it passes: a missing printer or a printer failure shows
// "Imprimante !!!! " with the error, then asks "Pour ABANDONNER appuyer sur * "; "*" gives
// the print up (false), anything else tries again. The document in progress is dropped
// before each new try. Other failures go to the caller.
bool avecImprimante(Contexte& ctx, const std::function<void(Imprimante&)>& impression);

} // namespace impressionfiche
