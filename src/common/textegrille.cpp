#include "common/textegrille.h"
#include "platform/disque.h"
#include "platform/grille.h"

// Choices the convention leaves open:
// - every line, the last included, ends with CR LF; an empty grid is an empty file;
// - a TAB, CR or LF inside a cell is saved as a blank, so the file always reads back
//   with the same rows and cells;
// - on loading, a line with more fields than the grid has columns keeps the first ones;
//   a lone LF also ends a line; the end of the file after a line end adds no row, but an
//   empty line inside the file is an empty row.
namespace tg {

std::string composer(const Grille& g, bool avecFixes, char sep)
{
    std::string r;
    int r0 = avecFixes ? 0 : g.lignesFixes();
    int c0 = avecFixes ? 0 : g.colonnesFixes();
    for (int i = r0; i < g.lignes(); ++i) {
        for (int j = c0; j < g.colonnes(); ++j) {
            if (j > c0) r += sep;
            for (char ch : g.texte(i, j)) r += (ch == '\t' || ch == '\r' || ch == '\n') ? ' ' : ch;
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
    g.setLignes(g.lignesFixes());
    int c0 = g.colonnesFixes();
    size_t pos = 0;
    while (pos < t.size()) {
        size_t fin = t.find('\n', pos);
        std::string_view ligne = t.substr(pos, fin == std::string_view::npos ? std::string_view::npos : fin - pos);
        pos = fin == std::string_view::npos ? t.size() : fin + 1;
        if (!ligne.empty() && ligne.back() == '\r') ligne.remove_suffix(1);
        int r = g.lignes();
        g.setLignes(r + 1);
        int c = c0;
        size_t p = 0;
        while (c < g.colonnes()) {
            size_t tab = ligne.find('\t', p);
            g.cellule(r, c).texte = std::string(ligne.substr(p, tab == std::string_view::npos ? std::string_view::npos : tab - p));
            ++c;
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
