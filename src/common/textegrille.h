#pragma once
// A grid saved as text: one line per row ending CR LF, cells separated by one TAB.
#include <string>
#include <string_view>

class Disque;
class Grille;

namespace tg {

// avecFixes: also the fixed rows and columns (exports); otherwise data rows only (tables).
std::string composer(const Grille& g, bool avecFixes, char separateur = '\t');
void sauver(Disque& d, std::string_view chemin, const Grille& g, bool avecFixes,
            char separateur = '\t');

// Keeps the fixed rows and adds one row per line of the text.
void charger(Grille& g, std::string_view texte);
// Loads a file; 53 when absent.
void chargerFichier(Disque& d, std::string_view chemin, Grille& g);

} // namespace tg
