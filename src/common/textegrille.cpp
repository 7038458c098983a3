#include "common/textegrille.h"
#include "platform/disque.h"
#include "platform/grille.h"

#include <algorithm>

// Choices the convention leaves open:
// - every line, the last included, ends with CR LF; a grid without rows to save is an
//   empty file;
// - a TAB, CR or LF inside a cell is saved as a blank, so the file always reads back with
//   the same rows and cells;
// - in the comma-separated text, a cell holding a comma, a double quote or a line end is
//   written in double quotes, its quotes doubled and its line ends kept, so that the
//   spreadsheet keeps it in one cell;
// - on loading, a line with more fields than the grid has columns widens the grid, so that
//   nothing of the file is lost; readers then use only the columns they set;
// - a lone LF also ends a line; the end of the file after a line end adds no row, but an
//   empty line inside the file is a row of empty cells;
// - without the fixed cells, the save starts at the first non-fixed column and the load
//   fills from there, so that a saved grid reloads in the same cells.
namespace tg {

namespace {
void ajouterCellule(std::string& r, const std::string& t, char sep)
{
    bool guillemets = sep == ',' && t.find_first_of(",\"\r\n") != std::string::npos;
    if (guillemets) r += '"';
    for (char ch : t) {
        if (guillemets && (ch == '\r' || ch == '\n')) r += ch;
        else if (ch == '\t' || ch == '\r' || ch == '\n') r += ' ';
        else if (guillemets && ch == '"') r += "\"\"";
        else r += ch;
    }
    if (guillemets) r += '"';
}
} // namespace

std::string composer(const Grille& g, bool avecFixes, char sep)
{
    std::string r;
    int r0 = avecFixes ? 0 : g.lignesFixes();
    int c0 = avecFixes ? 0 : g.colonnesFixes();
    for (int i = r0; i < g.lignes(); ++i) {
        for (int j = c0; j < g.colonnes(); ++j) {
            if (j > c0) r += sep;
            ajouterCellule(r, g.texte(i, j), sep);
        }
        r += "\r\n";
    }
    return r;
}

void sauver(Disque& d, std::string_view chemin, const Grille& g, bool avecFixes, char sep)
{
    d.ecrireTout(chemin, composer(g, avecFixes, sep));
}

void charger(Grille& g, std::string_view t)
{
    g.setLignes(std::min(g.lignes(), g.lignesFixes()));
    const int c0 = g.colonnesFixes();
    size_t pos = 0;
    while (pos < t.size()) {
        size_t fin = t.find('\n', pos);
        std::string_view ligne = t.substr(pos, fin == std::string_view::npos ? std::string_view::npos : fin - pos);
        pos = fin == std::string_view::npos ? t.size() : fin + 1;
        if (!ligne.empty() && ligne.back() == '\r') ligne.remove_suffix(1);
        int champs = 1 + int(std::count(ligne.begin(), ligne.end(), '\t'));
        if (c0 + champs > g.colonnes()) g.setColonnes(c0 + champs);
        int r = g.lignes();
        g.ajouterLigne();
        size_t p = 0;
        for (int c = c0;; ++c) {
            size_t tab = ligne.find('\t', p);
            g.cellule(r, c).texte.assign(ligne.substr(p, tab == std::string_view::npos ? std::string_view::npos : tab - p));
            if (tab == std::string_view::npos) break;
            p = tab + 1;
        }
    }
    g.touche();
}

void chargerFichier(Disque& d, std::string_view chemin, Grille& g)
{
    charger(g, d.lireTout(chemin));
}

} // namespace tg
