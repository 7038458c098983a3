/*
 * Feeds small text drawings to dessin::lire and checks what comes back, either a drawing with its
 * size and ordered elements or an error string with no drawing. A drawing that was read is then
 * painted on a recording printer, whose traces are examined once the document is finished. The
 * last test reads the two delivered forms from the source tree and checks that they fit the page.
 */
#include <gtest/gtest.h>

#include "billing/dessin.h"
#include "platform/cp1252.h"
#include "platform/imprimante.h"
#include "support/support.h"

TEST(Dessin, LectureDesElements)
{
    // The sample mixes CRLF and LF endings and leaves the last line unterminated, so each way of
    // ending a line is covered. Adjacent literals are joined before the suffix applies, so the
    // first _w covers everything from the header down to the first text.
    const std::string t = "QONDESSIN 1 1000 800\r\n"
                          "; un commentaire\r\n"
                          "\r\n"
                          "C 0 0 1000 800 20\r\n"
                          "L 10 20 990 20 0\n"
                          "F 5 5 100 50 235\r\n"
                          "T 100 200 65 G Frais de séjour  et actes\r\n"_w +
                          "T 500 300 80 IC Centré\r\n"_w + "T 900 300 70 ND à droite"_w;
    auto l = dessin::lire(t);
    ASSERT_TRUE(l.dessin) << l.erreur;
    const auto& d = *l.dessin;
    EXPECT_EQ(d.largeur, 1000);
    EXPECT_EQ(d.hauteur, 800);
    // Nine lines follow the header's own rules or become elements: header, comment and blank line
    // add nothing, which leaves six.
    ASSERT_EQ(d.elements.size(), 6u);
    using E = dessin::Element;
    EXPECT_EQ(d.elements[0].genre, E::Cadre);
    EXPECT_EQ(d.elements[0].x2, 1000);
    EXPECT_EQ(d.elements[0].epaisseur, 20);
    EXPECT_EQ(d.elements[1].genre, E::Ligne);
    EXPECT_EQ(d.elements[1].y2, 20);
    EXPECT_EQ(d.elements[2].genre, E::Fond);
    EXPECT_EQ(d.elements[2].gris, 235);
    const auto& t1 = d.elements[3];
    EXPECT_EQ(t1.genre, E::Texte);
    EXPECT_EQ(t1.dixiemes, 65);
    EXPECT_TRUE(t1.gras);
    EXPECT_EQ(t1.alignement, 'G');
    // The two spaces inside the text must survive: the text is the rest of the line, not a list of
    // words.
    EXPECT_EQ(t1.texte, "Frais de séjour  et actes"_w);
    EXPECT_TRUE(d.elements[4].italique);
    EXPECT_EQ(d.elements[4].alignement, 'C');
    EXPECT_EQ(d.elements[5].alignement, 'D');
    EXPECT_FALSE(d.elements[5].gras);
    EXPECT_EQ(d.elements[5].texte, "à droite"_w);
}

TEST(Dessin, ContenuRefuse)
{
    struct Cas { std::string octets, erreur; };
    const std::string tete = "QONDESSIN 1 1000 800\r\n";
    const std::vector<Cas> cas = {
        {"", "ligne 1 : pas un dessin de formulaire"},
        {std::string("\xD7\xCD\xC6\x9A\x00\x00", 6), "ligne 1 : caractère de contrôle"_w},
        {"QONDESSIN 2 1000 800", "ligne 1 : pas un dessin de formulaire"},
        {"QONDESSIN 1 1000", "ligne 1 : pas un dessin de formulaire"},
        {"QONDESSIN 1 0 800", "ligne 1 : taille incorrecte"},
        {"QONDESSIN 1 99999 800", "ligne 1 : taille incorrecte"},
        {tete + "C 0 0 1001 800 0", "ligne 2 : position hors du dessin"},
        {tete + "L -1 0 10 10 0", "ligne 2 : position hors du dessin"},
        {tete + "L 0 0 10 10", "ligne 2 : cinq nombres attendus"},
        {tete + "L 0 0 10 10 0 4", "ligne 2 : cinq nombres attendus"},
        {tete + "L 0 0 10 1x 0", "ligne 2 : position hors du dessin"},
        {tete + "C 0 0 10 10 201", "ligne 2 : épaisseur incorrecte"_w},
        {tete + "F 0 0 10 10 256", "ligne 2 : gris incorrect"},
        {tete + "T 0 0 80 G", "ligne 2 : texte incomplet"},
        {tete + "T 0 0 30 G petit", "ligne 2 : taille de texte incorrecte"},
        {tete + "T 0 0 80 B gras", "ligne 2 : style incorrect"},
        {tete + "T 0 0 80 GX gras", "ligne 2 : alignement incorrect"},
        {tete + "T 0 0 80 G " + std::string(201, 'a'), "ligne 2 : texte trop long"},
        {tete + "; ok\r\nE 0 0", "ligne 3 : élément inconnu"_w},
        {tete + "T 0 0 80 G a\tb\x01", "ligne 2 : caractère de contrôle"_w},
        {std::string(dessin::OctetsMax + 1, ' '), "fichier trop long"},
    };
    for (const auto& c : cas) {
        auto l = dessin::lire(c.octets);
        EXPECT_FALSE(l.dessin) << c.erreur;
        EXPECT_EQ(l.erreur, c.erreur);
    }
    std::string beaucoup = tete;
    for (size_t i = 0; i <= dessin::ElementsMax; ++i) beaucoup += "L 0 0 1 1 0\n";
    EXPECT_EQ(dessin::lire(beaucoup).erreur, "ligne " + std::to_string(dessin::ElementsMax + 2) + " : trop d'éléments"_w);
}

TEST(Dessin, PeintureAuCoinDonneSansChangerLaPolice)
{
    auto l = dessin::lire("QONDESSIN 1 2000 1000\nC 0 0 2000 1000 15\nF 10 10 200 100 200\nL 0 500 2000 500 0\n"
                          "T 1000 600 100 GC AB\nT 2000 800 100 ND CD\n");
    ASSERT_TRUE(l.dessin);
    ImprimanteEnregistree imp;
    // The printer gets a recognisable font, weight and position first, so that the checks after
    // painting show they were put back.
    imp.setPolice("Courier New");
    imp.setTaille(10);
    imp.setGras(true);
    imp.x = 77;
    imp.y = 88;
    dessin::peindre(imp, *l.dessin, 200, 100);
    EXPECT_EQ(imp.police(), "Courier New");
    EXPECT_TRUE(imp.gras());
    EXPECT_EQ(imp.couleur(), 0);
    EXPECT_EQ(imp.epaisseur(), 0);
    EXPECT_EQ(imp.x, 77);
    EXPECT_EQ(imp.y, 88);
    imp.finDocument();
    const auto& t = imp.documents().at(0).pages.at(0).traces;
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[0].genre, Trace::Rectangle);
    EXPECT_EQ(t[0].x1, 200);
    // Drawing coordinates are shifted by the corner (200, 100): the bottom edge is 100 + 1000 =
    // 1100.
    EXPECT_EQ(t[0].y2, 1100);
    EXPECT_EQ(t[0].epaisseur, 15);
    // Grey 200 is 0xC8, repeated in the three colour bytes.
    EXPECT_EQ(t[1].remplissage, 0xC8C8C8);
    EXPECT_EQ(t[2].genre, Trace::Ligne);
    EXPECT_EQ(t[2].y1, 600);
    // 10 points: 120 twips a character in the recording printer's metrics
    EXPECT_EQ(t[3].police.nom, "Arial");
    EXPECT_TRUE(t[3].police.gras);
    // Centred text is placed around its x: 200 + 1000 = 1200, less half of two characters of 120
    // twips, gives 1080. The right-aligned text below ends at its x, 200 + 2000 = 2200.
    EXPECT_EQ(t[3].x1, 200 + 1000 - 120);
    EXPECT_EQ(t[3].y1, 700);
    EXPECT_EQ(t[4].x2, 2200);
    EXPECT_FALSE(t[4].police.gras);
}

TEST(Dessin, LesDeuxFormulairesLivres)
{
    for (const char* nom : {"11495.wmf", "11495a.wmf"}) {
        auto l = dessin::lire(essai::lireFichier(std::filesystem::path(QON_SOURCE_DIR) / "installation" / nom));
        ASSERT_TRUE(l.dessin) << nom << " " << l.erreur;
        // painted at (200, 100) they fit the landscape page of an A4 printer
        EXPECT_LE(200 + l.dessin->largeur, 16200) << nom;
        EXPECT_LE(100 + l.dessin->hauteur, 11330) << nom;
        // A floor on the element count, so that a form cut down to a few lines doesn't pass merely
        // because it fits.
        EXPECT_GT(l.dessin->elements.size(), 80u) << nom;
    }
}
