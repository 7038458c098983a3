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
    EXPECT_DOUBLE_EQ(t[3]->y1, 600) << "rule, then 200 more after the header";
    EXPECT_DOUBLE_EQ(t[6]->y1, 900);
    EXPECT_DOUBLE_EQ(t[9]->y1, 1200);
    EXPECT_DOUBLE_EQ(t[0]->police.taille, taille);
    const double droite = 50 + e * 4500;
    auto l = du(d.pages[0], Trace::Ligne);
    // Rule under the header, then the page's frame: top, four edges, bottom.
    ASSERT_EQ(l.size(), 1u + 1 + 4 + 1);
    EXPECT_DOUBLE_EQ(l[0]->y1, 250);
    EXPECT_DOUBLE_EQ(l[0]->x2, droite);
    EXPECT_DOUBLE_EQ(l[1]->y1, 10);
    EXPECT_DOUBLE_EQ(l[2]->x1, 10);
    EXPECT_DOUBLE_EQ(l[3]->x1, 10 + e * 1000);
    EXPECT_DOUBLE_EQ(l[5]->x1, droite);
    EXPECT_DOUBLE_EQ(l[5]->y2, 1500 + 150);
    EXPECT_DOUBLE_EQ(l[6]->y1, 1650);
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
    EXPECT_DOUBLE_EQ(du(p, Trace::Texte)[4]->y1, 900) << "a hidden row takes no line";
}

TEST_F(Imprimecode, SautsDePage)
{
    struct Cas {
        int lignes;
        size_t pages;
    };
    // The 49th row passes 15000: with no row after it there is no page of headers alone.
    for (Cas c : {Cas{49, 1}, Cas{50, 2}, Cas{120, 3}}) {
        ImprimanteEnregistree locale;
        site.ctx.imprimante = &locale;
        Grille g = grilleEditeur({1000, 500, 3000}, 1.5, c.lignes);
        imprimecode(site.ctx, g);
        const auto& d = locale.documents().at(0);
        ASSERT_EQ(d.pages.size(), c.pages) << c.lignes;
        int vus = 0;
        for (size_t p = 0; p < d.pages.size(); ++p) {
            auto t = du(d.pages[p], Trace::Texte);
            EXPECT_EQ(t[0]->texte, "Titre0");
            for (auto* x : t) vus += x->texte.starts_with("v") && x->texte.ends_with("-0");
            if (p > 0) {
                EXPECT_DOUBLE_EQ(t[0]->y1, 50);
                EXPECT_DOUBLE_EQ(du(d.pages[p], Trace::Ligne)[0]->y1, 300) << "rule under the repeated header";
                EXPECT_DOUBLE_EQ(t[3]->y1, 650);
            }
            for (auto* x : t) EXPECT_LE(x->y1, 15000);
        }
        EXPECT_EQ(vus, c.lignes);
    }
}
