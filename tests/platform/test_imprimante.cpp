/*
 * Checks drawing on a printer that records instead of printing, then the printing of a grid on it.
 * Each page keeps its traces (texts, rectangles, images) with their positions in twips, and a
 * document appears in documents() only once it is ended. The first tests therefore draw, call
 * finDocument and read the traces back, while Grille::imprimer ends its document itself. Expected
 * failures are compared by error number.
 */
#include <gtest/gtest.h>

#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "platform/grille.h"
#include "platform/imprimante.h"
#include "support/support.h"

#include <algorithm>
#include <map>

namespace {

// 0 means that f threw no ErreurSysteme; other exceptions are not caught here.
int numero(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ErreurSysteme& e) {
        return e.numero();
    }
    return 0;
}

// The pointers lead into the page's own list, so they hold only while that page exists and its
// traces do not change.
std::vector<const Trace*> traces(const ImprimanteEnregistree::Page& p, Trace::Genre g)
{
    std::vector<const Trace*> r;
    for (const auto& t : p.traces)
        if (t.genre == g) r.push_back(&t);
    return r;
}

} // namespace

TEST(Imprimante, PrintDeplaceLaPositionCourante)
{
    ImprimanteEnregistree imp;
    imp.setPolice("Courier");
    imp.setTaille(10); // lines of 230 twips, characters of 120
    imp.x = 500;
    imp.y = 1000;
    imp.imprimerSuite("Nom ");
    // imprimerSuite stays on the line and moves x by the width of the text: 500 + 4 x 120 = 980,
    // where "Dupont" then starts. imprimer ends the line, so x returns to 0 and y goes down by
    // 230.
    EXPECT_EQ(imp.x, 500 + 4 * 120);
    EXPECT_EQ(imp.y, 1000);
    imp.imprimer("Dupont");
    EXPECT_EQ(imp.x, 0);
    EXPECT_EQ(imp.y, 1230);
    imp.imprimer();
    EXPECT_EQ(imp.y, 1460) << "an empty Print is an empty line";
    imp.imprimer("a\r\nb");
    EXPECT_EQ(imp.y, 1460 + 2 * 230);
    EXPECT_TRUE(imp.documentEnCours());
    EXPECT_TRUE(imp.documents().empty()) << "nothing is sent before the end of the document";
    imp.finDocument();
    ASSERT_EQ(imp.documents().size(), 1u);
    const auto& p = imp.documents()[0].pages.at(0);
    auto t = traces(p, Trace::Texte);
    // Five lines of output make four texts: "a\r\nb" is split in two, and the empty line moves y
    // without leaving a trace.
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0]->texte, "Nom ");
    EXPECT_EQ(t[1]->texte, "Dupont");
    EXPECT_EQ(t[1]->x1, 980);
    EXPECT_EQ(t[1]->y1, 1000);
    EXPECT_EQ(t[1]->police.nom, "Courier");
    EXPECT_EQ(t[3]->texte, "b");
    EXPECT_EQ(t[3]->y1, 1460 + 230);
    // Nothing drawn: nothing sent.
    imp.finDocument();
    EXPECT_EQ(imp.documents().size(), 1u);
}

TEST(Imprimante, SautDePageAutomatiqueEtOrientation)
{
    ImprimanteEnregistree imp;
    imp.setTaille(10);
    imp.setTitreDocument("Essai");
    // As many lines as fit in the page height, plus 5, so that the last ones must go over to a
    // second page.
    const int lignes = int(imp.hauteurPage() / 230) + 5;
    for (int i = 0; i < lignes; ++i) imp.imprimer("ligne " + std::to_string(i));
    EXPECT_EQ(imp.page(), 2);
    // The change of orientation is followed by nouvellePage, and the third page is the one
    // expected in landscape.
    imp.setOrientation(Orientation::Paysage);
    imp.nouvellePage();
    imp.ligne(0, 0, 100, 100);
    imp.rectangle(10, 20, 30, 40, 0xC0C0C0);
    imp.finDocument();
    const auto& d = imp.documents().at(0);
    EXPECT_EQ(d.titre, "Essai");
    EXPECT_EQ(imp.titreDocument(), "") << "the next document, untitled, is not named after this one";
    ASSERT_EQ(d.pages.size(), 3u);
    EXPECT_EQ(d.pages[0].orientation, Orientation::Portrait);
    EXPECT_EQ(d.pages[2].orientation, Orientation::Paysage);
    auto p2 = traces(d.pages[1], Trace::Texte);
    ASSERT_FALSE(p2.empty());
    EXPECT_EQ(p2.front()->y1, 0) << "a new page starts at the top";
    // The two pages together hold each line once: none is lost or repeated at the page break.
    size_t total = traces(d.pages[0], Trace::Texte).size() + p2.size();
    EXPECT_EQ(total, size_t(lignes));
    auto b = traces(d.pages[2], Trace::Rectangle);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0]->remplissage, 0xC0C0C0);
}

TEST(Imprimante, TailleObtenueEtPannes)
{
    ImprimanteEnregistree imp({"Laser", "Jet"}, {"Courier", "Courier New", "Arial"});
    imp.taillesFixes("Courier", {10, 12});
    imp.setPolice("Courier");
    // Courier has only sizes 10 and 12 here, so asking for 6 gives 10, the nearest.
    imp.setTaille(6);
    EXPECT_EQ(imp.taille(), 10);
    imp.setTaille(11);
    EXPECT_EQ(imp.taille(), 10) << "the smaller on a tie";
    imp.setPolice("Courier New");
    // The new font keeps the size obtained, 10, not the 11 asked for earlier. Having no fixed
    // sizes, it then takes 6.5 as it is.
    EXPECT_EQ(imp.taille(), 10);
    imp.setTaille(6.5);
    EXPECT_EQ(imp.taille(), 6.5);
    EXPECT_EQ(imp.nomImprimante(), "Laser");
    imp.choisirImprimante("Jet");
    EXPECT_EQ(imp.nomImprimante(), "Jet");
    // A failed choice leaves the current printer in place, as the next check confirms.
    EXPECT_EQ(numero([&] { imp.choisirImprimante("Absente"); }), 482);
    EXPECT_EQ(imp.nomImprimante(), "Jet");
    imp.imprimer("avant");
    imp.simulerPanne();
    EXPECT_EQ(numero([&] { imp.imprimer("x"); }), 482);
    imp.simulerPanne(false);
    // "avant" had already opened a document; cancelling counts it as abandoned and it never
    // reaches documents().
    imp.annulerDocument();
    EXPECT_EQ(imp.documentsAbandonnes(), 1);
    EXPECT_TRUE(imp.documents().empty());
    EXPECT_EQ(numero([&] { imp.image("/nulle/part.bmp", 0, 0); }), 53);
}

TEST(Imprimante, FamillesLibres)
{
    const std::map<std::string, std::string> cas = {
        {"Courier", "Liberation Mono"}, {"Courier New", "Liberation Mono"}, {"COURIER NEW EURO", "Liberation Mono"},
        {"Arial", "Liberation Sans"},   {"Arial Narrow", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"},
        {"Tahoma", "Tahoma"},           {"", ""},
    };
    // A name without a listed equivalent, such as Tahoma, comes back unchanged, while case and an
    // added word do not prevent a match.
    for (const auto& [nom, libre] : cas) EXPECT_EQ(familleLibre(nom), libre) << nom;
}

TEST(Imprimante, ImageASaTaille)
{
    essai::RacineTemporaire r;
    // A 2 x 1 BMP, 24 bits, 96 dpi (3780 pixels per metre), written byte by byte.
    std::string bmp = "BM";
    // Appends the n low bytes of v, lowest first, the byte order of BMP headers.
    auto mot = [&](uint32_t v, int n) { for (int i = 0; i < n; ++i) bmp += char((v >> (8 * i)) & 255); };
    // 62 bytes in all: 54 of headers, where the pixels start, and 8 of pixels. A row of 2 pixels
    // takes 6 bytes and is padded to a multiple of 4.
    mot(62, 4); mot(0, 4); mot(54, 4);
    mot(40, 4); mot(2, 4); mot(1, 4); mot(1, 2); mot(24, 2); mot(0, 4); mot(8, 4);
    mot(3780, 4); mot(3780, 4); mot(0, 4); mot(0, 4);
    bmp += std::string(8, '\xFF');
    // The name says wmf but the content is a BMP: the image must be recognised by its bytes.
    r.ecrire("c/qon/logo.wmf", bmp);
    ImprimanteEnregistree imp;
    imp.image(r.chemin() / "c/qon/logo.wmf", 200, 100);
    imp.finDocument();
    auto t = traces(imp.documents().at(0).pages.at(0), Trace::Image);
    ASSERT_EQ(t.size(), 1u);
    // One pixel at 96 dpi is 1440 / 96 = 15 twips, so 2 x 1 pixels give 30 x 15. The tolerance
    // covers 3780 pixels per metre not being exactly 96 dpi.
    EXPECT_NEAR(t[0]->x2 - t[0]->x1, 30, 1);
    EXPECT_NEAR(t[0]->y2 - t[0]->y1, 15, 1);
    r.ecrire("c/qon/faux.wmf", "pas une image");
    EXPECT_EQ(numero([&] { imp.image(r.chemin() / "c/qon/faux.wmf", 0, 0); }), 481);
}

// ---- the grid control's print

namespace {

Grille grilleLongue(int lignes)
{
    Grille g(1, 4, 1, 0);
    g.setTexte(0, 0, "Numéro"_w);
    g.setTexte(0, 1, "Nom");
    g.setTexte(0, 2, "Caché"_w);
    g.setTexte(0, 3, "Ville");
    for (int i = 1; i <= lignes; ++i)
        g.ajouterLigne({std::to_string(i), "Nom" + std::to_string(i), "secret", "Ville"});
    for (int c = 0; c < 4; ++c) g.setLargeurColonne(c, 1500);
    // Must come after the loop, which would otherwise give the hidden column its width of 1500
    // back.
    g.setLargeurColonne(2, 0);
    return g;
}

} // namespace

TEST(ImpressionGrille, ToutesLesLignesSurPlusieursPages)
{
    Grille g = grilleLongue(150);
    g.setHauteurLigne(10, 0); // row of "10" hidden
    ImprimanteEnregistree imp;
    // The last two arguments are the margins, 100 at the sides and 200 at top and bottom; the
    // bounds checked below on each trace come from them.
    ASSERT_TRUE(g.imprimer(imp, "Liste (Imprimé le 15/03/2026 )"_w, OrientationGrille::Paysage, 100, 200));
    ASSERT_EQ(imp.documents().size(), 1u);
    const auto& d = imp.documents()[0];
    EXPECT_EQ(d.titre, "Liste (Imprimé le 15/03/2026 )"_w);
    ASSERT_GE(d.pages.size(), 3u);
    std::map<std::string, int> vus;
    for (size_t p = 0; p < d.pages.size(); ++p) {
        EXPECT_EQ(d.pages[p].orientation, Orientation::Paysage);
        auto t = imp.textes(0, p);
        // Stops the test before the indices 0 to 3 are read on a page with too few texts.
        ASSERT_GE(t.size(), 4u);
        EXPECT_EQ(t[0], d.titre) << "the title heads each page";
        EXPECT_EQ(t[1], "Numéro"_w) << "the fixed row heads each page";
        EXPECT_EQ(t[2], "Nom");
        EXPECT_EQ(t[3], "Ville");
        // Skips the title and the three headings, which return on each page, so that only data are
        // counted.
        for (size_t i = 4; i < t.size(); ++i) ++vus[t[i]];
        for (const auto& x : d.pages[p].traces) {
            EXPECT_GE(x.x1, 100);
            EXPECT_LE(x.x2, imp.largeurPage() - 100 + 0.5);
            EXPECT_GE(x.y1, 200);
            EXPECT_LE(x.y2, imp.hauteurPage() - 200 + 0.5);
        }
        // Ruled: every printed cell has its box.
        EXPECT_GE(traces(d.pages[p], Trace::Rectangle).size(), t.size() - 1);
    }
    for (int i = 1; i <= 150; ++i) {
        if (i == 10) {
            // Absence is tested with count, since reading vus["10"] would itself create the entry.
            EXPECT_EQ(vus.count("10"), 0u);
            continue;
        }
        // Exactly one: a row missed at a page break would give 0, one printed on both pages 2.
        EXPECT_EQ(vus[std::to_string(i)], 1) << i;
        EXPECT_EQ(vus["Nom" + std::to_string(i)], 1) << i;
    }
    EXPECT_EQ(vus.count("secret"), 0u) << "a hidden column is not printed";
}

TEST(ImpressionGrille, RetrecitAuLargeurDeLaPage)
{
    Grille g(1, 12, 1, 0);
    for (int c = 0; c < 12; ++c) {
        g.setTexte(0, c, "Colonne" + std::to_string(c));
        // Twelve columns of 2000 make 24000 twips, about 42 cm, far wider than the sheet.
        g.setLargeurColonne(c, 2000);
    }
    g.ajouterLigne({"a"});
    ImprimanteEnregistree imp;
    imp.setTaille(12);
    g.imprimer(imp, "", OrientationGrille::Portrait, 200, 250);
    const auto& p = imp.documents().at(0).pages.at(0);
    double droite = 0;
    for (const auto& t : p.traces) droite = std::max(droite, t.x2);
    EXPECT_LE(droite, imp.largeurPage() - 200 + 0.5);
    // The right edge must lie within 200 twips of the margin: the columns are reduced just enough
    // to fill the width, not more.
    EXPECT_GT(droite, imp.largeurPage() - 400);
    auto t = traces(p, Trace::Texte);
    ASSERT_FALSE(t.empty());
    EXPECT_LT(t[0]->police.taille, g.taillePolice) << "the font shrinks with the columns";
    EXPECT_EQ(imp.taille(), 12) << "the printer's font comes back";
    EXPECT_EQ(imp.orientation(), Orientation::Portrait);
    imp.setOrientation(Orientation::Paysage);
    imp.setTitreDocument("avant");
    // The grid asks for portrait while the printer is set to landscape: the page obeys the grid,
    // then the printer gets back its orientation and its document title.
    g.imprimer(imp, "Grille", OrientationGrille::Portrait, 200, 250);
    EXPECT_EQ(imp.documents().back().pages[0].orientation, Orientation::Portrait);
    EXPECT_EQ(imp.orientation(), Orientation::Paysage);
    EXPECT_EQ(imp.titreDocument(), "avant");
}

TEST(ImpressionGrille, FusionCouleursEtDialogue)
{
    Grille g(1, 3, 1, 0);
    g.setTexte(0, 0, "Titre");
    g.setTexte(0, 1, "Titre");
    g.setTexte(0, 2, "Titre");
    g.setFusion(Fusion::Libre);
    g.setFusionLigne(0, true);
    g.ajouterLigne({"x", "y", "z"});
    g.cellule(1, 1).fond = 0x00FFFF;
    ImprimanteEnregistree imp;
    imp.setReponseDialogue(false);
    // The last argument shows the dialog. A refusal returns false and starts no document, so the
    // accepted print below is document 0.
    EXPECT_FALSE(g.imprimer(imp, "t", OrientationGrille::Defaut, 100, 100, true));
    EXPECT_TRUE(imp.documents().empty());
    EXPECT_EQ(imp.dialoguesMontres(), 1);
    imp.setReponseDialogue(true);
    EXPECT_TRUE(g.imprimer(imp, "", OrientationGrille::Defaut, 100, 100, true));
    const auto& p = imp.documents().at(0).pages.at(0);
    auto t = imp.textes(0, 0);
    EXPECT_EQ(std::count(t.begin(), t.end(), "Titre"), 1) << "a merged block prints once";
    bool jaune = false, gris = false;
    for (auto* r : traces(p, Trace::Rectangle)) {
        jaune |= r->remplissage == 0x00FFFF;
        // 0xF0F0F0 is 240, 240, 240, the colour the button face resolves to.
        gris |= r->remplissage == 0xF0F0F0;
    }
    EXPECT_TRUE(jaune);
    EXPECT_TRUE(gris) << "fixed cells print on the button face";
}

TEST(ImpressionGrille, TexteTropLargeImprimePlusPetit)
{
    // A day header and a name a little wider than their cells print whole, smaller; the
    // other cells keep the grid's size.
    Grille g(2, 3, 1, 0);
    g.taillePolice = 7;
    g.setLargeurColonne(0, 330);
    g.setLargeurColonne(1, 1700);
    g.setLargeurColonne(2, 330);
    g.setTexte(0, 0, "M/10");
    g.setTexte(1, 1, "AUBERT Léna (pc:31122026)"_w);
    g.setTexte(1, 2, "P");
    ImprimanteEnregistree imp;
    g.imprimer(imp, "", OrientationGrille::Paysage, 100, 300);
    // Only three texts for six cells: the empty ones draw none.
    EXPECT_EQ(imp.textes(0, 0), (std::vector<std::string>{"M/10", "AUBERT Léna (pc:31122026)"_w, "P"}));
    for (const auto& x : imp.documents()[0].pages[0].traces) {
        if (x.genre != Trace::Texte) continue;
        SCOPED_TRACE(x.texte);
        if (x.texte == "P") EXPECT_DOUBLE_EQ(x.police.taille, 7);
        else EXPECT_LT(x.police.taille, 7);
        // The reduction stops at two thirds of the grid's size, here 7 x 2 / 3, about 4.67.
        EXPECT_GE(x.police.taille, 7.0 * 2 / 3);
    }
}

TEST(ImpressionGrille, RetourALaLigneDansLesHautesLignes)
{
    Grille g(1, 2);
    g.setLargeurColonne(0, 1800);
    g.setLargeurColonne(1, 3500);
    g.setHauteurLigne(0, 900);
    g.setTexte(0, 0, "Caisse");
    g.setTexte(0, 1, "12 <CPAM DE PARIS> <21 RUE GEORGES AURIC> <75948 PARIS CEDEX 19>");
    ImprimanteEnregistree imp;
    g.imprimer(imp, "", OrientationGrille::Portrait, 100, 300);
    // 99 twips a character, 66 at two thirds of the size, 3420 of room: the first 51.
    EXPECT_EQ(imp.textes(0, 0),
              (std::vector<std::string>{"Caisse", "12 <CPAM DE PARIS> <21 RUE GEORGES AURIC> <75948 PA"}));
    // Same grid printed again, now as document 1: with wrapping, the row height of 900 is used for
    // several lines instead of cutting the text after 51 characters.
    g.retourLigne = true;
    g.imprimer(imp, "", OrientationGrille::Portrait, 100, 300);
    auto t = imp.textes(1, 0);
    ASSERT_GE(t.size(), 3u);
    std::string tout;
    // Starts at 1 to leave out "Caisse". Joining the pieces with one space must give the whole
    // text back, so lines break at spaces and nothing is dropped.
    for (size_t i = 1; i < t.size(); ++i) tout += (i > 1 ? " " : "") + t[i];
    EXPECT_EQ(tout, "12 <CPAM DE PARIS> <21 RUE GEORGES AURIC> <75948 PARIS CEDEX 19>");
    for (const auto& x : imp.documents()[1].pages[0].traces)
        if (x.genre == Trace::Texte) {
            // The left margin of 100 plus both column widths: no wrapped line may pass the right
            // side of its cell.
            EXPECT_LE(x.x2, 100 + 1800 + 3500);
        }
}
