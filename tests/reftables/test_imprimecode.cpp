#include <gtest/gtest.h>

#include "platform/cp1252.h"
#include "platform/grille.h"
#include "platform/imprimante.h"
#include "reftables/imprimecode.h"
#include "support/support.h"

#include <algorithm>

namespace {

// A table editor's grid: one header row, columns at their design widths times coefLargeur.
Grille grilleEditeur(const std::vector<int>& dessin, double coef, int lignes)
{
    Grille g(1, int(dessin.size()), 1, 0);
    for (size_t c = 0; c < dessin.size(); ++c) {
        g.setLargeurColonne(int(c), int(dessin[c] * coef));
        g.setTexte(0, int(c), "Titre" + std::to_string(c));
    }
    for (int i = 1; i <= lignes; ++i) {
        std::vector<std::string> l;
        for (size_t c = 0; c < dessin.size(); ++c) l.push_back(" v" + std::to_string(i) + "-" + std::to_string(c) + "  ");
        g.ajouterLigne(l);
    }
    return g;
}

std::vector<const Trace*> du(const ImprimanteEnregistree::Page& p, Trace::Genre genre)
{
    std::vector<const Trace*> r;
    for (const auto& t : p.traces)
        if (t.genre == genre) r.push_back(&t);
    return r;
}

struct Fixture : ::testing::Test {
    essai::Site site;
    ImprimanteEnregistree imp;
    void SetUp() override
    {
        site.ctx.imprimante = &imp;
        site.ctx.coefLargeur = 1.5;
    }
};

using Imprimecode = Fixture;

} // namespace

TEST_F(Imprimecode, PortraitAuxLargeursDeConception)
{
    Grille g = grilleEditeur({1000, 500, 3000}, 1.5, 3);
    imprimecode(site.ctx, g);
    ASSERT_EQ(imp.documents().size(), 1u);
    const auto& d = imp.documents()[0];
    ASSERT_EQ(d.pages.size(), 1u);
    EXPECT_EQ(d.pages[0].orientation, Orientation::Portrait);
    const double taille = 8.0 * 11000 / 5400;
    EXPECT_DOUBLE_EQ(imp.taille(), taille);
    const double e = 1.2 * taille / 8;
    auto t = du(d.pages[0], Trace::Texte);
    ASSERT_EQ(t.size(), 12u);
    EXPECT_EQ(t[0]->texte, "Titre0");
    EXPECT_DOUBLE_EQ(t[0]->x1, 50);
    EXPECT_DOUBLE_EQ(t[0]->y1, 100);
    EXPECT_DOUBLE_EQ(t[1]->x1, 50 + e * 1000);
    EXPECT_DOUBLE_EQ(t[2]->x1, 50 + e * 1500);
    EXPECT_EQ(t[3]->texte, "v1-0") << "trimmed";
    EXPECT_DOUBLE_EQ(t[0]->police.taille, taille);
    const double droite = 50 + e * 4500;
    auto l = du(d.pages[0], Trace::Ligne);
    // Rule under the header, then the page's frame: top, four edges, bottom.
    ASSERT_EQ(l.size(), 1u + 1 + 4 + 1);
    EXPECT_DOUBLE_EQ(l[0]->x2, droite);
    EXPECT_DOUBLE_EQ(l[1]->y1, 10);
    EXPECT_DOUBLE_EQ(l[2]->x1, 10);
    EXPECT_DOUBLE_EQ(l[3]->x1, 10 + e * 1000);
    EXPECT_DOUBLE_EQ(l[5]->x1, droite);
    // The rows of a 16-point font: each row below the one before, never overlapping it,
    // 300 twips apart at the least; the header's rule between the header and the first
    // row; the frame's bottom under the last row.
    for (size_t k = 3; k < t.size(); k += 3) {
        EXPECT_GE(t[k]->y1, t[k - 3]->y2) << k;
        EXPECT_GE(t[k]->y1 - t[k - 3]->y1, 300) << k;
    }
    EXPECT_GT(l[0]->y1, t[0]->y2);
    EXPECT_LT(l[0]->y1, t[3]->y1);
    EXPECT_GT(l[6]->y1, t[11]->y2);
    EXPECT_DOUBLE_EQ(l[5]->y2, l[6]->y1);
    EXPECT_TRUE(g.visible());
}

TEST_F(Imprimecode, PaysageEtRefus)
{
    // W = 11900 exactly: landscape.
    Grille large = grilleEditeur({9917}, 1.5, 1);
    imprimecode(site.ctx, large);
    ASSERT_EQ(imp.documents().size(), 1u);
    EXPECT_EQ(imp.documents()[0].pages[0].orientation, Orientation::Paysage);
    EXPECT_DOUBLE_EQ(imp.taille(), 8.0 * 16000 / 11900);
    // Below 6 points: refused, nothing printed.
    Grille tropLarge = grilleEditeur({10000, 7800}, 1.5, 2);
    site.dialogues->attendMessage("Impossible d'imprimer ce tableau sous forme de grille ");
    imprimecode(site.ctx, tropLarge);
    site.dialogues->verifierFin();
    EXPECT_EQ(imp.documents().size(), 1u);
    EXPECT_FALSE(imp.documentEnCours());
    EXPECT_TRUE(tropLarge.visible());
}

TEST_F(Imprimecode, ColonnesEtLignesCachees)
{
    Grille g = grilleEditeur({1000, 500, 3000}, 1.5, 3);
    g.setLargeurColonne(1, 0);
    g.setHauteurLigne(2, 0);
    imprimecode(site.ctx, g);
    const auto& p = imp.documents().at(0).pages.at(0);
    auto t = imp.textes(0, 0);
    EXPECT_EQ(t, (std::vector<std::string>{"Titre0", "Titre2", "v1-0", "v1-2", "v3-0", "v3-2"}));
    EXPECT_DOUBLE_EQ(8.0 * 11000 / 4800, imp.taille());
    size_t verticales = 0;
    for (auto* l : du(p, Trace::Ligne)) verticales += l->x1 == l->x2;
    EXPECT_EQ(verticales, 3u) << "two printed columns, three edges";
    // A hidden row takes no line: row 3 comes where row 2 comes when it is shown.
    ImprimanteEnregistree tout;
    site.ctx.imprimante = &tout;
    Grille g2 = grilleEditeur({1000, 500, 3000}, 1.5, 3);
    g2.setLargeurColonne(1, 0);
    imprimecode(site.ctx, g2);
    EXPECT_DOUBLE_EQ(du(p, Trace::Texte)[4]->y1, du(tout.documents().at(0).pages.at(0), Trace::Texte)[4]->y1);
}

TEST_F(Imprimecode, TexteCoupeALaRegleEtLignesDeReserveOmises)
{
    // The establishment sheet's long values and headers in narrow columns, then the hundred
    // spare rows of the daily prices: every text ends before its column's right rule, and
    // the spare rows print nothing (one page).
    Grille g = grilleEditeur({700, 1300, 1300}, 1.5, 2);
    g.setTexte(0, 1, "Facturation Famille du FJ (ex 70)");
    g.setTexte(1, 0, "CMPP DE DEMONSTRATION DU GRAND LYON");
    g.setTexte(2, 2, "30002 00550 0000157841Z 25 AGENCE CENTRALE");
    for (int k = 0; k < 100; ++k) g.ajouterLigne();
    imprimecode(site.ctx, g);
    const auto& d = imp.documents().at(0);
    ASSERT_EQ(d.pages.size(), 1u);
    const auto& p = d.pages[0];
    std::vector<double> bords;
    for (auto* l : du(p, Trace::Ligne))
        if (l->x1 == l->x2) bords.push_back(l->x1);
    ASSERT_EQ(bords.size(), 4u);
    auto t = du(p, Trace::Texte);
    EXPECT_EQ(t.size(), 9u) << "three rows of three cells";
    for (auto* x : t) {
        SCOPED_TRACE(x->texte);
        auto droite = std::upper_bound(bords.begin(), bords.end(), x->x1);
        ASSERT_NE(droite, bords.end());
        EXPECT_LE(x->x2, *droite);
        EXPECT_FALSE(x->texte.empty());
    }
    EXPECT_EQ(t[1]->texte.rfind("Facturation", 0), 0u);
    EXPECT_LT(t[1]->texte.size(), std::string("Facturation Famille du FJ (ex 70)").size()) << "cut at the rule";
}

TEST_F(Imprimecode, SautsDePage)
{
    // Every row once, within the usable height; each new page starts with the header and
    // its rule, and holds rows; no page of headers alone; full pages but the last.
    for (int lignes : {20, 45, 120}) {
        SCOPED_TRACE(lignes);
        ImprimanteEnregistree locale;
        site.ctx.imprimante = &locale;
        Grille g = grilleEditeur({1000, 500, 3000}, 1.5, lignes);
        imprimecode(site.ctx, g);
        const auto& d = locale.documents().at(0);
        int vus = 0;
        std::vector<int> parPage;
        for (size_t p = 0; p < d.pages.size(); ++p) {
            auto t = du(d.pages[p], Trace::Texte);
            EXPECT_EQ(t[0]->texte, "Titre0");
            int ici = 0;
            for (auto* x : t) ici += x->texte.starts_with("v") && x->texte.ends_with("-0");
            EXPECT_GT(ici, 0) << p;
            vus += ici;
            parPage.push_back(ici);
            if (p > 0) {
                EXPECT_DOUBLE_EQ(t[0]->y1, 50);
                const double regle = du(d.pages[p], Trace::Ligne)[0]->y1;
                EXPECT_GT(regle, t[0]->y2) << "rule under the repeated header";
                EXPECT_LT(regle, t[3]->y1);
            }
            for (auto* x : t) EXPECT_LE(x->y2, 15000);
        }
        EXPECT_EQ(vus, lignes);
        for (size_t p = 1; p + 1 < parPage.size(); ++p) EXPECT_EQ(parPage[p], parPage[1]);
        if (lignes == 120) {
            EXPECT_GE(d.pages.size(), 3u);
        }
        if (lignes == 20) {
            EXPECT_EQ(d.pages.size(), 1u);
        }
    }
}
