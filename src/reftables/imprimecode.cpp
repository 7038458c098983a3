#include "reftables/imprimecode.h"

#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "platform/grille.h"
#include "platform/imprimante.h"
#include "contexte/contexte.h"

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

    auto ligneImprimee = [&](int r, double y) {
        double x = 50;
        for (int c : cols) {
            imp.x = x;
            imp.y = y;
            imp.imprimerSuite(rogner(g.texte(r, c)));
            x += echelle * dessin[size_t(c)];
        }
    };
    auto regler = [&](double y) {
        imp.ligne(10, 10, droite, 10);
        for (double b : bords) imp.ligne(b, 10, b, y + 150);
        imp.ligne(10, y + 150, droite, y + 150);
    };

    const int lf = std::min(g.lignesFixes(), g.lignes());
    int derniereVisible = -1;
    for (int r = 0; r < g.lignes(); ++r)
        if (g.ligneVisible(r)) derniereVisible = r;

    double y = 100;
    for (int i = 0; i < g.lignes(); ++i) {
        if (i == lf && i != 0) {
            imp.ligne(10, y - 150, droite, y - 150);
            y += 200;
        }
        if (g.ligneVisible(i)) {
            ligneImprimee(i, y);
            y += 300;
        }
        // A page break only when a row is still to come: no page holding the headers alone.
        if (y > dernier && i < derniereVisible) {
            regler(y);
            imp.nouvellePage();
            y = 50;
            for (int h = 0; h < lf; ++h) {
                ligneImprimee(h, y);
                y += 350;
            }
            if (lf > 0) {
                imp.ligne(10, y - 100, droite, y - 100);
                y += 250;
            }
        }
    }
    regler(y);
    imp.finDocument();
}
