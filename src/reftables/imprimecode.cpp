#include "reftables/imprimecode.h"

#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "platform/grille.h"
#include "platform/imprimante.h"
#include "contexte/contexte.h"

#include <algorithm>
#include <vector>

namespace {

// The width the column was designed with, before the screen scaling.
double largeurDessin(const Grille& g, int c, double coefLargeur)
{
    int w = g.largeurColonne(c);
    if (w == 0) return 0;
    if (w < 0) w = Grille::LargeurDefaut;
    return double(arrondi(w / coefLargeur));
}

} // namespace

void imprimecode(Contexte& ctx, Grille& g)
{
    if (!ctx.imprimante) throw ErreurSysteme(err::Imprimante, {}, "aucune imprimante");
    Imprimante& imp = *ctx.imprimante;
    double coef = ctx.coefLargeur > 0 ? ctx.coefLargeur : 1.0;

    std::vector<int> cols;
    std::vector<double> dessin(size_t(g.colonnes()), 0);
    for (int c = 0; c < g.colonnes(); ++c) {
        dessin[size_t(c)] = largeurDessin(g, c, coef);
        if (dessin[size_t(c)] != 0) cols.push_back(c);
    }

    imp.setTaille(8);
    double echelle = 1.2 * imp.taille() / 8;
    int64_t w = 0;
    for (int c = 0; c < g.colonnes(); ++c) w += arrondi(echelle * dessin[size_t(c)]);
    // A grid without a visible column has nothing to print (and would divide by zero).
    if (w <= 0) return;

    double dernier;
    if (w < 11900) {
        imp.setOrientation(Orientation::Portrait);
        imp.setTaille(8.0 * 11000 / double(w));
        dernier = 15000;
    } else {
        imp.setTaille(8.0 * 16000 / double(w));
        if (imp.taille() < 6) {
            ctx.dlg().message("Impossible d'imprimer ce tableau sous forme de grille ", vb::OKOnly);
            return;
        }
        imp.setOrientation(Orientation::Paysage);
        dernier = 10000;
    }
    echelle = 1.2 * imp.taille() / 8;

    struct Cache {
        Grille& g;
        ~Cache() { g.setVisible(true); }
    } cache{g};
    g.setVisible(false);

    // Column edges: each printed column's left edge, then the table's right edge.
    std::vector<double> bords;
    double droite = 50;
    for (int c : cols) {
        bords.push_back(droite - 40);
        droite += echelle * dessin[size_t(c)];
    }
    bords.push_back(droite);

    // Rows are as far apart as the font used needs (300 twips at the least), and each rule
    // lies in the gap between two rows of text, never through one.
    const double h = imp.hauteurTexte();
    const double pas = std::max(300.0, h + 100);
    const double pasEntete = std::max(350.0, h + 150);
    double bas = 0; // the bottom of the last text printed on the page

    // A cell's text stops at its column's right rule.
    auto ligneImprimee = [&](int r, double y) {
        for (size_t k = 0; k < cols.size(); ++k) {
            imp.x = bords[k] + 40;
            imp.y = y;
            imp.imprimerSuite(imp.debutQuiTient(rogner(g.texte(r, cols[k])), bords[k + 1] - bords[k] - 60));
        }
        bas = y + h;
    };
    auto regler = [&] {
        const double fond = bas + 60;
        imp.ligne(10, 10, droite, 10);
        for (double b : bords) imp.ligne(b, 10, b, fond);
        imp.ligne(10, fond, droite, fond);
    };
    // The rule under the header rows; the next row 100 below it.
    auto souligner = [&](double& y) {
        const double r = bas + 60;
        imp.ligne(10, r, droite, r);
        y = r + 100;
    };

    const int lf = std::min(g.lignesFixes(), g.lignes());
    // The spare rows at the grid's end (the daily prices' hundred) print nothing.
    auto vide = [&](int r) {
        for (int c : cols)
            if (!rogner(g.texte(r, c)).empty()) return false;
        return true;
    };
    int derniere = -1;
    for (int r = 0; r < g.lignes(); ++r)
        if (g.ligneVisible(r) && (r < lf || !vide(r))) derniere = r;

    double y = 100;
    for (int i = 0; i <= derniere; ++i) {
        if (i == lf && i != 0) souligner(y);
        if (g.ligneVisible(i)) {
            ligneImprimee(i, y);
            y += pas;
        }
        // A page break only when a row is still to come: no page holding the headers alone.
        if (y + h > dernier && i < derniere) {
            regler();
            imp.nouvellePage();
            y = 50;
            for (int e = 0; e < lf; ++e) {
                ligneImprimee(e, y);
                y += pasEntete;
            }
            if (lf > 0) souligner(y);
        }
    }
    regler();
    imp.finDocument();
}
