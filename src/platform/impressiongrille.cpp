// The grid control's own print, drawn through the Imprimante interface.
#include "platform/disposition.h"
#include "platform/grille.h"
#include "platform/imprimante.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Marge = 40; // twips between a cell's rule and its text

void lignesTexte(std::string_view t, std::vector<std::string_view>& r)
{
    r.clear();
    size_t p = 0;
    while (true) {
        size_t e = t.find('\n', p);
        std::string_view l = t.substr(p, e == std::string_view::npos ? std::string_view::npos : e - p);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        r.push_back(l);
        if (e == std::string_view::npos) break;
        p = e + 1;
    }
}

std::vector<std::string_view> lignesTexte(std::string_view t)
{
    std::vector<std::string_view> r;
    lignesTexte(t, r);
    return r;
}

std::string_view ajuster(Imprimante& imp, std::string_view t, double largeur) { return imp.debutQuiTient(t, largeur); }

// The lines of a cell text in the width: its own line ends, and with word wrap the words
// carried over to the next line (a word longer than the width is cut).
std::vector<std::string> couper(Imprimante& imp, std::string_view texte, double largeur, bool retour)
{
    std::vector<std::string> r;
    for (auto l : lignesTexte(texte)) {
        if (!retour || imp.largeurTexte(l) <= largeur) {
            r.emplace_back(ajuster(imp, l, largeur));
            continue;
        }
        std::string cour;
        size_t p = 0;
        while (p <= l.size()) {
            size_t e = l.find(' ', p);
            if (e == std::string_view::npos) e = l.size();
            std::string mot(l.substr(p, e - p));
            p = e + 1;
            std::string essai = cour.empty() ? mot : cour + " " + mot;
            if (imp.largeurTexte(essai) <= largeur) {
                cour = std::move(essai);
                continue;
            }
            if (!cour.empty()) r.push_back(std::move(cour));
            cour.clear();
            while (imp.largeurTexte(mot) > largeur) {
                std::string debut(ajuster(imp, mot, largeur));
                if (debut.empty()) debut = mot.substr(0, 1);
                r.push_back(debut);
                mot.erase(0, debut.size());
            }
            cour = std::move(mot);
        }
        if (!cour.empty()) r.push_back(cour);
    }
    return r;
}

struct Etat {
    std::string titre;
    Orientation orientation;
    std::string police;
    double taille;
    bool gras;
    int64_t couleur;
    int epaisseur;
};

} // namespace

// Choices of this print: the title heads every page as well as naming the job; the fixed
// rows are repeated under it on every page; columns wider than the page are narrowed
// together, font included; hidden rows and columns take no room; cell colours are printed;
// the printer's title, orientation, font and pen are given back afterwards.
bool Grille::imprimer(Imprimante& imp, const std::string& titre, OrientationGrille orientation,
                      int margeGD, int margeHB, bool avecDialogue) const
{
    if (avecDialogue && !imp.dialogueImpression()) return false;
    if (imp.documentEnCours()) imp.finDocument();
    Etat avant{imp.titreDocument(), imp.orientation(), imp.police(), imp.taille(), imp.gras(), imp.couleur(), imp.epaisseur()};
    struct Retour {
        Imprimante& imp;
        Etat& e;
        ~Retour()
        {
            try {
                imp.setTitreDocument(e.titre);
                imp.setOrientation(e.orientation);
                imp.setPolice(e.police);
                imp.setTaille(e.taille);
                imp.setGras(e.gras);
                imp.setCouleur(e.couleur);
                imp.setEpaisseur(e.epaisseur);
            } catch (...) {
            }
        }
    } retour{imp, avant};

    imp.setTitreDocument(titre);
    if (orientation == OrientationGrille::Portrait) imp.setOrientation(Orientation::Portrait);
    if (orientation == OrientationGrille::Paysage) imp.setOrientation(Orientation::Paysage);
    const double taillePoliceGrille = taillePolice > 0 ? taillePolice : 8.25;
    imp.setPolice(police);
    imp.setTaille(taillePoliceGrille);
    imp.setGras(policeGrasse);
    imp.setEpaisseur(0);
    const double base = imp.taille();

    // Columns as on screen, narrowed together when the page is too narrow.
    std::vector<int> cols;
    std::vector<double> larg(size_t(colonnes_), 0);
    double total = 0;
    for (int c = 0; c < colonnes_; ++c) {
        int w = cols_[size_t(c)].largeur;
        if (w == 0) continue;
        double l = w;
        if (w == -1) l = LargeurDefaut;
        if (w == LargeurAuto) {
            l = 0;
            for (int r = 0; r < lignes(); ++r)
                for (auto t : lignesTexte(lignes_[size_t(r)].cellules[size_t(c)].texte))
                    l = std::max(l, imp.largeurTexte(t));
            l += 3 * Marge;
        }
        larg[size_t(c)] = l;
        total += l;
        cols.push_back(c);
    }
    double largeurUtile = imp.largeurPage() - 2.0 * margeGD;
    double bas = imp.hauteurPage() - margeHB;
    double s = total > largeurUtile && total > 0 ? largeurUtile / total : 1.0;
    if (s < 1) imp.setTaille(std::max(1.0, base * s));
    std::vector<double> xs(size_t(colonnes_) + 1, 0);
    {
        double x0 = margeGD;
        for (int c : cols) {
            xs[size_t(c)] = x0;
            larg[size_t(c)] *= s;
            x0 += larg[size_t(c)];
        }
    }
    const double hauteurDefaut = std::max(HauteurDefaut * s, imp.hauteurTexte() + 2 * Marge * s);
    auto hauteur = [&](int r) {
        int h = lignes_[size_t(r)].hauteur;
        return h < 0 ? hauteurDefaut : h * s;
    };
    const int lf = std::min(lignesFixes_, lignes());

    // The lines of the cell being printed and their widths, kept from cell to cell.
    std::vector<std::string_view> morceaux;
    std::vector<std::string> decoupe;
    std::vector<double> mesures;
    // One band of rows (rows r1..r2 on the page, from the height y): cells, then rules.
    auto bande = [&](int r1, int r2, double y) {
        std::vector<double> ys(size_t(r2 - r1 + 2), y);
        for (int r = r1; r <= r2; ++r)
            ys[size_t(r - r1 + 1)] = ys[size_t(r - r1)] + (lignes_[size_t(r)].hauteur == 0 ? 0 : hauteur(r));
        for (int r = r1; r <= r2; ++r) {
            if (lignes_[size_t(r)].hauteur == 0) continue;
            for (int c : cols) {
                Bloc b = blocFusion(r, c, r1, r2);
                // Drawn once, from its first visible cell.
                bool premier = true;
                for (int rr = b.l1; rr < r && premier; ++rr)
                    if (lignes_[size_t(rr)].hauteur != 0) premier = false;
                for (int cc = b.c1; cc < c && premier; ++cc)
                    if (cols_[size_t(cc)].largeur != 0) premier = false;
                if (!premier) continue;
                int cDernier = c;
                for (int cc = c; cc <= b.c2; ++cc)
                    if (cols_[size_t(cc)].largeur != 0) cDernier = cc;
                double x1 = xs[size_t(c)], x2 = xs[size_t(cDernier)] + larg[size_t(cDernier)];
                double y1 = ys[size_t(r - r1)], y2 = ys[size_t(b.l2 - r1 + 1)];
                const Cellule& cel = lignes_[size_t(r)].cellules[size_t(c)];
                bool fixe = r < lignesFixes_ || c < colonnesFixes_;
                int64_t f = cel.fond >= 0 ? couleur::resoudre(cel.fond)
                                          : fixe ? couleur::resoudre(fondFixe >= 0 ? fondFixe : couleur::FaceBouton)
                                                 : couleur::resoudre(fond, couleur::Blanc);
                if (f != couleur::Blanc) {
                    imp.setCouleur(f);
                    imp.rectangle(x1, y1, x2, y2, f);
                }
                imp.setCouleur(couleur::Noir);
                imp.rectangle(x1, y1, x2, y2);
                if (cel.texte.empty()) continue;
                imp.setTaille(std::max(1.0, (cel.taille > 0 ? cel.taille : taillePoliceGrille) * (base / taillePoliceGrille) * s));
                imp.setGras(cel.gras || policeGrasse);
                imp.setCouleur(couleur::resoudre(cel.texteCouleur >= 0 ? cel.texteCouleur : couleurTexte, couleur::Noir));
                int a = alignementCellule(r, c);
                double utile = std::max(0.0, x2 - x1 - 2 * Marge * s);
                // The fonts that stand in for the system's are wider than them: a text that
                // does not fit its cell (too wide on one line, or its lines too many for the
                // row's height) prints smaller, down to two thirds, before it is cut.
                // Without word wrap each line is measured once per size tried, and that width
                // places it: the grids printed are mostly short texts that fit.
                const double t0 = imp.taille(), mini = t0 * 2 / 3;
                decoupe.clear();
                mesures.clear();
                if (retourLigne) {
                    const double hauteurUtile = y2 - y1;
                    auto tient = [&] {
                        return imp.hauteurTexte() * double(couper(imp, cel.texte, utile, true).size()) <= hauteurUtile + 1;
                    };
                    for (double t = t0; utile > 0 && t > mini && !tient();) {
                        t = std::max(mini, t - 0.25);
                        imp.setTaille(t);
                    }
                    decoupe = couper(imp, cel.texte, utile, true);
                    for (const auto& l : decoupe) mesures.push_back(imp.largeurTexte(l));
                } else {
                    lignesTexte(cel.texte, morceaux);
                    auto mesurerTout = [&] {
                        mesures.clear();
                        bool ok = true;
                        for (auto l : morceaux) {
                            mesures.push_back(imp.largeurTexte(l));
                            if (mesures.back() > utile) ok = false;
                        }
                        return ok;
                    };
                    bool tient = mesurerTout();
                    for (double t = t0; utile > 0 && t > mini && !tient;) {
                        t = std::max(mini, t - 0.25);
                        imp.setTaille(t);
                        tient = mesurerTout();
                    }
                    for (size_t i = 0; i < morceaux.size(); ++i) {
                        if (mesures[i] <= utile) {
                            decoupe.emplace_back(morceaux[i]);
                            continue;
                        }
                        decoupe.emplace_back(ajuster(imp, morceaux[i], utile));
                        mesures[i] = imp.largeurTexte(decoupe.back());
                    }
                }
                double hl = imp.hauteurTexte();
                double ht = hl * double(decoupe.size());
                double yt = a % 3 == 0 ? y1 + Marge * s : a % 3 == 2 ? y2 - Marge * s - ht : (y1 + y2 - ht) / 2;
                yt = std::max(yt, y1);
                for (size_t i = 0; i < decoupe.size(); ++i) {
                    const std::string& t = decoupe[i];
                    if (yt + hl > y2 + 1 && yt > y1) break;
                    double lt = mesures[i];
                    double xt = a / 3 == 0 ? x1 + Marge * s : a / 3 == 1 ? (x1 + x2 - lt) / 2 : x2 - Marge * s - lt;
                    imp.x = xt;
                    imp.y = yt;
                    imp.imprimerSuite(t);
                    yt += hl;
                }
                imp.setTaille(std::max(1.0, base * s));
                imp.setGras(policeGrasse);
            }
        }
        return ys.back();
    };

    double haut = margeHB;
    if (!titre.empty()) {
        imp.setTaille(std::max(1.0, base * s));
        imp.setGras(true);
        imp.setCouleur(couleur::Noir);
        imp.x = margeGD;
        imp.y = margeHB;
        imp.imprimerSuite(ajuster(imp, titre, largeurUtile));
        haut += imp.hauteurTexte() + 100;
        imp.setGras(policeGrasse);
    }
    int r = lf;
    bool premiere = true;
    while (premiere || r < lignes()) {
        if (!premiere) {
            imp.nouvellePage();
            if (!titre.empty()) {
                imp.setGras(true);
                imp.setCouleur(couleur::Noir);
                imp.x = margeGD;
                imp.y = margeHB;
                imp.imprimerSuite(ajuster(imp, titre, largeurUtile));
                imp.setGras(policeGrasse);
            }
        }
        premiere = false;
        double y = haut;
        if (lf > 0) y = bande(0, lf - 1, y);
        // The rows that fit, at least one per page.
        int fin = r;
        double yy = y;
        while (fin < lignes()) {
            double h = lignes_[size_t(fin)].hauteur == 0 ? 0 : hauteur(fin);
            if (yy + h > bas && yy > y) break;
            yy += h;
            ++fin;
        }
        if (fin > r) bande(r, fin - 1, y);
        r = fin;
        // Hidden rows at the end make no page of their own.
        while (r < lignes() && lignes_[size_t(r)].hauteur == 0) ++r;
    }
    imp.finDocument();
    return true;
}
