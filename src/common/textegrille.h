#pragma once
// A grid saved as text: one line per row ending CR LF, cells separated by one TAB.
#include <string>
#include <string_view>

class Disque;
class Grille;

namespace tg {

// avecFixes: also the fixed rows and columns (exports); otherwise data rows only (tables).
// separateur ',' gives the comma-separated text of general.txt.
std::string composer(const Grille& g, bool avecFixes, char separateur = '\t');
// Replaces the file whole (a failed write leaves the old one).
void sauver(Disque& d, std::string_view chemin, const Grille& g, bool avecFixes,
            char separateur = '\t');

// Keeps the fixed rows and adds one row per line of the text, from the first non-fixed
// column on; the grid gets more columns when a line has more fields.
void charger(Grille& g, std::string_view texte);
// Loads a file; 53 when absent, 76 when its folder is missing.
void chargerFichier(Disque& d, std::string_view chemin, Grille& g);

} // namespace tg
