/*
 * Checks the grid as held in memory: sorting, merging of equal neighbours, hidden rows and
 * columns, alignment, the save format and the notices sent to a view. The tests build a small
 * grid, act on it and read it back through the cell accessors or through composerFormat, whose
 * text serves to compare whole grids. Row indices start at 0 and count the fixed rows, so with one
 * fixed row the data begin at row 1. Expected failures are compared by error number, and files go
 * under a temporary root.
 */
#include <gtest/gtest.h>

#include "platform/cp1252.h"
#include "platform/disque.h"
#include "platform/erreurs.h"
#include "platform/grille.h"
#include "support/support.h"

namespace {

// Gives the number of the ErreurSysteme that f throws, or 0 when f returns normally, so an
// expected number also fails when nothing is thrown. An exception of another type goes through to
// the test.
int numero(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ErreurSysteme& e) {
        return e.numero();
    }
    return 0;
}

// One fixed row, one column of keys, a second column that follows its row.
Grille grilleTri(const std::vector<std::string>& cles)
{
    Grille g(1, 2, 1, 0);
    g.setTexte(0, 0, "Clé"_w);
    // Key i lands on row i + 1 with its number i beside it, so the second column tells where each
    // row came from after a sort.
    for (size_t i = 0; i < cles.size(); ++i) g.ajouterLigne({cles[i], std::to_string(i)});
    return g;
}

// Reads from the first row that is not fixed, so the heading stays out of the comparison.
std::vector<std::string> colonne(const Grille& g, int c)
{
    std::vector<std::string> r;
    for (int i = g.lignesFixes(); i < g.lignes(); ++i) r.push_back(g.texte(i, c));
    return r;
}

} // namespace

TEST(Grille, TriDesLignesNonFixes)
{
    struct Cas {
        Tri ordre;
        std::vector<std::string> attendu;
    };
    const std::vector<std::string> cles = {"10", "9", "b", "B", " 2", "abc", "9", "-1"};
    // Text order follows byte values: space, minus, digits, capitals, small letters. That puts
    // "10" before "9" and "B" before "abc". Mixed order takes the numbers first, by value, then
    // the texts in that same byte order.
    const std::vector<Cas> cas = {
        {Tri::TexteCroissant, {" 2", "-1", "10", "9", "9", "B", "abc", "b"}},
        {Tri::TexteDecroissant, {"b", "abc", "B", "9", "9", "10", "-1", " 2"}},
        // Texts without a number count 0 and keep their order among equals.
        {Tri::NumeriqueCroissant, {"-1", "b", "B", "abc", " 2", "9", "9", "10"}},
        {Tri::NumeriqueDecroissant, {"10", "9", "9", " 2", "b", "B", "abc", "-1"}},
        {Tri::MixteCroissant, {"-1", " 2", "9", "9", "10", "B", "abc", "b"}},
        {Tri::MixteDecroissant, {"b", "abc", "B", "10", "9", "9", " 2", "-1"}},
    };
    for (const auto& c : cas) {
        // A new grid for each order: sorting one already sorted would change the starting order
        // that equal keys must keep.
        Grille g = grilleTri(cles);
        g.trier(0, c.ordre);
        EXPECT_EQ(colonne(g, 0), c.attendu) << int(c.ordre);
        EXPECT_EQ(g.texte(0, 0), "Clé"_w) << "the fixed row stays";
    }
}

TEST(Grille, LeTriEmporteLaLigneEntiere)
{
    Grille g = grilleTri({"3", "1", "2"});
    g.cellule(1, 1).fond = 0x00FFFF;  // the row of "3"
    g.setHauteurLigne(1, 0);
    g.setFusionLigne(1, true);
    g.trier(0, Tri::NumeriqueCroissant);
    // Keys 3, 1, 2 carry the numbers 0, 1, 2; sorted as 1, 2, 3 they leave 1, 2, 0. The row of "3"
    // is now row 3, and its colour, height and merge mark must be found there.
    EXPECT_EQ(colonne(g, 1), (std::vector<std::string>{"1", "2", "0"}));
    EXPECT_EQ(g.cellule(3, 1).fond, 0x00FFFF);
    EXPECT_EQ(g.hauteurLigne(3), 0);
    EXPECT_TRUE(g.fusionLigne(3));
    EXPECT_FALSE(g.fusionLigne(1));
    // Equal keys keep their order.
    Grille h = grilleTri({"x", "9", "x", "10"});
    h.trier(0, Tri::TexteCroissant);
    // "10" (number 3) comes before "9" (number 1), then the two "x" as they were, 0 before 2.
    EXPECT_EQ(colonne(h, 1), (std::vector<std::string>{"3", "1", "0", "2"}));
}

TEST(Grille, FusionDesCellulesEgales)
{
    // Row 0 fixed, column 0 marked: equal neighbours downwards; row 3 marked: sideways.
    Grille g(1, 3, 1, 0);
    g.ajouterLigne({"A", "x", "y"});
    g.ajouterLigne({"A", "x", "x"});
    g.ajouterLigne({"T", "q", "q"});
    g.ajouterLigne({"", "", "q"});
    g.ajouterLigne({"", "", "q"});
    g.setTexte(0, 0, "A");
    EXPECT_EQ(g.blocFusion(1, 0), (Grille::Bloc{1, 0, 1, 0})) << "no merging until asked";
    g.setFusion(Fusion::Libre);
    g.setFusionColonne(0, true);
    g.setFusionColonne(2, true);
    g.setFusionLigne(3, true);
    // A Bloc reads first row, first column, last row, last column: here rows 1 to 2 of column 0.
    EXPECT_EQ(g.blocFusion(1, 0), (Grille::Bloc{1, 0, 2, 0})) << "not with the fixed A above";
    EXPECT_EQ(g.blocFusion(2, 0), (Grille::Bloc{1, 0, 2, 0}));
    EXPECT_EQ(g.blocFusion(3, 1), (Grille::Bloc{3, 1, 3, 2}));
    EXPECT_EQ(g.blocFusion(3, 0), (Grille::Bloc{3, 0, 3, 0}));
    EXPECT_EQ(g.blocFusion(2, 1), (Grille::Bloc{2, 1, 2, 1})) << "column 1 not marked";
    EXPECT_EQ(g.blocFusion(4, 0), (Grille::Bloc{4, 0, 4, 0})) << "empty cells never merge";
    EXPECT_EQ(g.blocFusion(4, 2), (Grille::Bloc{4, 2, 5, 2})) << "the sideways block above stays apart";
    EXPECT_EQ(g.blocFusion(5, 2, 5, 5), (Grille::Bloc{5, 2, 5, 2})) << "bounded to the rows looked at";
    g.setFusion(Fusion::Aucune);
    // With merging off, a column still gives single cells even though it was marked earlier.
    EXPECT_EQ(g.blocFusion(4, 2), (Grille::Bloc{4, 2, 4, 2}));
}

TEST(Grille, LignesEtColonnesCachees)
{
    Grille g(3, 3, 1, 1);
    // -1 stands for a width never set, which is distinct from 0, the value that hides the column.
    EXPECT_EQ(g.largeurColonne(1), -1);
    g.setLargeurColonne(1, 0);
    g.setHauteurLigne(2, 0);
    EXPECT_FALSE(g.colonneVisible(1));
    EXPECT_FALSE(g.ligneVisible(2));
    EXPECT_TRUE(g.ligneVisible(1));
    g.insererColonne(1);
    EXPECT_TRUE(g.colonneVisible(1));
    EXPECT_FALSE(g.colonneVisible(2)) << "the hidden column moved right with its cells";
    EXPECT_EQ(numero([&] { g.setLargeurColonne(9, 10); }), 9);
    // Three rows are numbered 0 to 2, so 3 is the first index out of range, for reading as for
    // deleting.
    EXPECT_EQ(numero([&] { g.texte(3, 0); }), 9);
    EXPECT_EQ(numero([&] { g.supprimerLigne(3); }), 9);
}

TEST(Grille, AlignementGeneral)
{
    Grille g(1, 2);
    g.setTexte(0, 0, " 12,5 ");
    g.setTexte(0, 1, "12 rue");
    // With no alignment set, the content decides: " 12,5 " counts as a number despite its spaces
    // and decimal comma, "12 rue" does not. The column's alignment overrides this, and the cell's
    // own overrides both.
    EXPECT_EQ(g.alignementCellule(0, 0), aligne::DroiteCentre);
    EXPECT_EQ(g.alignementCellule(0, 1), aligne::GaucheCentre);
    g.setAlignementColonne(1, aligne::CentreHaut);
    EXPECT_EQ(g.alignementCellule(0, 1), aligne::CentreHaut);
    g.cellule(0, 1).alignement = aligne::DroiteBas;
    EXPECT_EQ(g.alignementCellule(0, 1), aligne::DroiteBas);
}

// The byte layout of the save format, written out by hand for a small grid.
TEST(Grille, FormatPropreOctetParOctet)
{
    Grille g(2, 2, 1, 0);
    g.setTexte(0, 0, "Section(s)");
    g.setTexte(0, 1, "1");
    g.setTexte(1, 1, "Z\r\n");
    g.cellule(1, 1).fond = 0xFFC0FF;
    g.cellule(1, 0).gras = true;
    g.setLargeurColonne(0, 800);
    g.setHauteurLigne(1, 0);
    // Cells follow row by row, each text preceded by its length in bytes. That length lets "Z\r\n"
    // (3 bytes) hold a line end of its own before the one that closes the record. The colour
    // 0xFFC0FF appears in decimal, 16761087.
    const std::string attendu =
        "QONGRILLE 1\r\n"
        "G 2 2 1 0 0 0 0\r\n"
        "A -1 -1 -1 8.25 0 0 MS Sans Serif\r\n"
        "C 800 0 9\r\n"
        "C -1 0 9\r\n"
        "L -1 0\r\n"
        "L 0 0\r\n"
        "-1 -1 0 0 -1 10:Section(s)\r\n"
        "-1 -1 0 0 -1 1:1\r\n"
        "-1 -1 1 0 -1 0:\r\n"
        "16761087 -1 0 0 -1 3:Z\r\n\r\n"
        "FIN\r\n";
    EXPECT_EQ(g.composerFormat(), attendu);
    Grille h;
    h.lireFormat(attendu);
    EXPECT_EQ(h.composerFormat(), attendu);
}

TEST(Grille, FormatPropreAllerRetour)
{
    Grille g(34, 32, 2, 1);
    for (int r = 0; r < g.lignes(); ++r)
        for (int c = 0; c < g.colonnes(); ++c) {
            auto& x = g.cellule(r, c);
            // Lengths run from 0 to 4 and the fill byte goes through all 256 values, so line ends,
            // zero bytes and digits all occur inside texts.
            x.texte = std::string(size_t((r * 7 + c) % 5), char((r * 32 + c) & 255));
            x.fond = (r + c) % 3 == 0 ? -1 : int64_t(r * 65536 + c);
            x.texteCouleur = c % 2 ? 0x0000FF : -1;
            x.gras = r % 2;
            x.taille = c == 3 ? 7.5f : 0;
            x.alignement = int8_t(c % 11 - 1);
        }
    // The length 7 must be given: built from the literal alone, the string would stop at its zero
    // byte.
    g.setTexte(5, 5, std::string("a\0b\r\n\t\xE9", 7));
    g.setLargeurColonne(3, Grille::LargeurAuto);
    g.setLargeurColonne(4, 0);
    g.setHauteurLigne(6, 320);
    g.setFusion(Fusion::Libre);
    g.setFusionColonne(2, true);
    g.setFusionLigne(7, true);
    g.setAlignementColonne(1, aligne::CentreCentre);
    g.setColonnesGelees(3);
    g.fond = 0xFFFFFF;
    g.fondFixe = 0x8000000F;
    g.police = "Tahoma";
    g.taillePolice = 7;
    g.policeGrasse = true;
    g.retourLigne = true;

    essai::RacineTemporaire r;
    Disque d(r.chemin());
    d.creerDossiers("D:\\VBX\\travail");
    g.sauverFichier(d, "D:\\VBX\\travail\\fe022025.K01");
    Grille h(1, 1);
    // The path is written in another case than at saving and must still find the same file.
    h.chargerFichier(d, "d:\\vbx\\TRAVAIL\\FE022025.k01");
    EXPECT_EQ(h.composerFormat(), g.composerFormat());
    EXPECT_EQ(h.texte(5, 5), std::string("a\0b\r\n\t\xE9", 7));
    EXPECT_EQ(h.lignesFixes(), 2);
    EXPECT_EQ(h.colonnesGelees(), 3);
    EXPECT_EQ(h.cellule(0, 3).taille, 7.5f);
    EXPECT_EQ(h.police, "Tahoma");
    EXPECT_TRUE(h.retourLigne);
}

TEST(Grille, FormatEndommageLaisseLaGrille)
{
    Grille g(3, 2, 1, 0);
    g.setTexte(1, 1, "garde");
    const std::string bon = Grille(2, 2, 1, 0).composerFormat();
    struct Cas {
        std::string octets;
        int erreur;
    };
    // Input that ends too soon gives 62; a wrong header, a bad number, excessive dimensions or a
    // byte after the end give 13. Cutting 5 bytes removes exactly the closing "FIN\r\n".
    const std::vector<Cas> cas = {
        {"", 62},
        {bon.substr(0, bon.size() - 5), 62},
        {bon.substr(0, 40), 62},
        {"QONGRILLE 2\r\n", 13},
        {"n'importe quoi", 13},
        {bon + "x", 13},
        {"QONGRILLE 1\r\nG 99999 99999 0 0 0 0 0\r\n", 13},
        {"QONGRILLE 1\r\nG 2 x 1 0 0 0 0\r\n", 13},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(numero([&] { g.lireFormat(c.octets); }), c.erreur) << c.octets;
        // Checked after each failure: a refused read must leave the rows and texts already there.
        EXPECT_EQ(g.lignes(), 3);
        EXPECT_EQ(g.texte(1, 1), "garde");
    }
    essai::RacineTemporaire r;
    Disque d(r.chemin());
    EXPECT_EQ(numero([&] { g.chargerFichier(d, "C:\\absent"); }), 53);
}

TEST(Grille, TableauEtEffacement)
{
    Grille g(1, 3, 1, 0);
    g.setTexte(0, 0, "entête"_w);
    // The fixed row stays and the data go below it. A row longer than the three columns loses its
    // excess "trop", a shorter one is filled with empty cells.
    g.chargerTableau({{"a", "b", "c", "trop"}, {"d"}});
    ASSERT_EQ(g.lignes(), 3);
    EXPECT_EQ(g.texte(1, 2), "c");
    EXPECT_EQ(g.texte(2, 1), "");
    g.setFond(1, 0, 2, 2, 0xFF);
    g.effacerDonnees();
    EXPECT_EQ(g.texte(1, 0), "");
    EXPECT_EQ(g.cellule(2, 2).fond, -1);
    EXPECT_EQ(g.texte(0, 0), "entête"_w);
}

TEST(Grille, ObservateurEtCopie)
{
    Grille g(2, 2);
    int changes = 0, deplacements = 0;
    // The move callback receives the cell being left (0, 0), not the one reached (1, 1). The
    // returned number is what oublier needs to detach the view.
    int j = g.observer({[&] { ++changes; }, [&](int r, int c) { ++deplacements; EXPECT_EQ(r, 0); EXPECT_EQ(c, 0); }, nullptr});
    g.setTexte(1, 1, "x");
    g.allerA(1, 1);
    EXPECT_EQ(g.ligneSel, 1);
    // A lower bound, because one change may send more than one notice.
    EXPECT_GE(changes, 1);
    EXPECT_EQ(deplacements, 1);
    Grille copie = g;
    int avant = changes;
    copie.setTexte(0, 0, "y");
    EXPECT_EQ(changes, avant) << "a copy has no view";
    g.oublier(j);
    g.setTexte(0, 0, "z");
    EXPECT_EQ(changes, avant);
}
