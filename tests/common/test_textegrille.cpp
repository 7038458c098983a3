/*
 * Checks both directions between a grid and its text form, one line per row. composer turns a grid
 * into text, with or without its fixed rows and columns, and charger replaces a grid's data rows
 * from such text. The composing tests compare with reference files or literal strings, and the
 * loading tests read the cells back through donnees. The last test goes through sauver and
 * chargerFichier on a temporary disk, so path handling and a missing file are covered too.
 */
#include <gtest/gtest.h>
#include "common/textegrille.h"
#include "platform/cp1252.h"
#include "platform/disque.h"
#include "platform/erreurs.h"
#include "platform/grille.h"
#include "support/support.h"

using V = std::vector<std::string>;

namespace {

// These rows must match the reference file NEWADR.SSS cell for cell, since it is both composed
// from them and loaded back into them. Empty cells in the middle and at the end of a row are
// deliberate: they give adjacent and trailing separators.
const std::vector<V> caisses = {
    {"011", "CPAM de Paris", "21 rue Georges Auric", "", "75019", "PARIS", "751", "1", "", "N"},
    {"012", "MSA", "", "", "13000", "MARSEILLE", "131", "2", "0", ""},
    {"020", "Caisse régionale"_w, "3 place d'Armes", "BP 12", "69000", "LYON", "691", "1", "X", "O"},
};

// A table grid as the editors prepare it: one fixed header row, no fixed column.
Grille grilleTable(int colonnes, const std::vector<V>& lignes)
{
    Grille g(1, colonnes, 1, 0);
    for (int c = 0; c < colonnes; ++c) g.setTexte(0, c, "Titre " + std::to_string(c));
    for (const auto& l : lignes) g.ajouterLigne(l);
    return g;
}

// Starts below the fixed rows, so the titles never appear in the result. Each row has as many
// cells as the grid has columns, so expected values need their padding: "c" loaded into 3 columns
// reads {"c", "", ""}.
std::vector<V> donnees(const Grille& g)
{
    std::vector<V> r;
    for (int i = g.lignesFixes(); i < g.lignes(); ++i) {
        V l;
        for (int c = 0; c < g.colonnes(); ++c) l.push_back(g.texte(i, c));
        r.push_back(l);
    }
    return r;
}

} // namespace

TEST(TexteGrille, TableDonneesSeulement)
{
    Grille g = grilleTable(10, caisses);
    EXPECT_EQ(tg::composer(g, false), essai::dore("common/data/NEWADR.SSS"));
}

TEST(TexteGrille, ExportAvecLignesEtColonnesFixes)
{
    Grille g(1, 3, 1, 0);
    g.setTexte(0, 0, "N°"_w);
    g.setTexte(0, 1, "Nom");
    g.setTexte(0, 2, "Jours");
    g.ajouterLigne({"00012", "DUPONT", "14"});
    g.ajouterLigne({"00345", "BÉRARD"_w, "3"});
    EXPECT_EQ(tg::composer(g, true), essai::dore("common/data/export.txt"));

    // A fixed column is part of an export and left out of a table.
    Grille h(2, 3, 1, 1);
    // The empty corner cell still counts in an export, hence the leading TAB in the first expected
    // line. Without the fixed parts only cells (1,1) and (1,2) remain.
    h.setTexte(0, 0, "");
    h.setTexte(0, 1, "A");
    h.setTexte(0, 2, "B");
    h.setTexte(1, 0, "L1");
    h.setTexte(1, 1, "x");
    h.setTexte(1, 2, "y");
    EXPECT_EQ(tg::composer(h, true), "\tA\tB\r\nL1\tx\ty\r\n");
    EXPECT_EQ(tg::composer(h, false), "x\ty\r\n");
}

TEST(TexteGrille, GeneralEnVirgules)
{
    Grille g(1, 4, 1, 0);
    g.setTexte(0, 0, "NOM");
    g.ajouterLigne({"DUPONT", "00012", "14", "1850375123456"});
    // This name contains the separator itself and the next row contains quotes, the cells a plain
    // join would make ambiguous.
    g.ajouterLigne({"MARTIN, Luc", "00013", "2", ""});
    g.ajouterLigne({"Dit \"Lulu\"", "00014", "", ""});
    EXPECT_EQ(tg::composer(g, false, ','), essai::dore("common/data/general.txt"));
}

TEST(TexteGrille, GeneralGardeLesFinsDeLigneEntreGuillemets)
{
    Grille g(0, 3);
    g.ajouterLigne({"3 rue du Port\r\nBat. B", "a\tb", "x"});
    // With commas the line end survives inside quotes, yet the TAB still becomes a blank. With
    // TABs, CR and LF each become one blank, hence two blanks before "Bat. B".
    EXPECT_EQ(tg::composer(g, false, ','), "\"3 rue du Port\r\nBat. B\",a b,x\r\n");
    EXPECT_EQ(tg::composer(g, false), "3 rue du Port  Bat. B\ta b\tx\r\n");
}

TEST(TexteGrille, ChargeLeFichierDeReference)
{
    Grille g = grilleTable(10, {});
    tg::charger(g, essai::dore("common/data/NEWADR.SSS"));
    EXPECT_EQ(g.lignes(), 4);
    EXPECT_EQ(g.texte(0, 3), "Titre 3"); // the fixed row is kept
    EXPECT_EQ(donnees(g), caisses);
}

TEST(TexteGrille, ReglesDeChargement)
{
    struct Cas {
        const char* nom;
        std::string texte;
        int colonnes;
        std::vector<V> attendu;
    } cas[] = {
        {"fichier vide", "", 3, {}},
        {"moins de champs", "a\tb\r\nc\r\n", 3, {{"a", "b", ""}, {"c", "", ""}}},
        {"derniere ligne sans fin", "a\tb\tc\r\nd\te\tf", 3, {{"a", "b", "c"}, {"d", "e", "f"}}},
        {"ligne vide au milieu", "a\r\n\r\nb\r\n", 2, {{"a", ""}, {"", ""}, {"b", ""}}},
        {"fin de ligne LF seule", "a\tb\nc\td\n", 2, {{"a", "b"}, {"c", "d"}}},
        {"cellules vides gardees", "\t\tz\r\n", 3, {{"", "", "z"}}},
        {"plus de champs: la grille s'elargit", "a\tb\tc\r\nd\r\n", 2, {{"a", "b", "c"}, {"d", "", ""}}},
        {"blancs gardes", " a \t b\r\n", 2, {{" a ", " b"}}},
    };
    for (const auto& c : cas) {
        // The old row must be gone after loading, even for the empty text, which shows that
        // charger replaces the data and does not append.
        Grille g = grilleTable(c.colonnes, {{"ancienne", "ligne"}});
        tg::charger(g, c.texte);
        EXPECT_EQ(donnees(g), c.attendu) << c.nom;
        EXPECT_EQ(g.lignesFixes(), 1) << c.nom;
        EXPECT_EQ(g.texte(0, 0), "Titre 0") << c.nom;
    }
}

TEST(TexteGrille, SixiemeColonneLueCommeCinqApresReglage)
{
    // The daily prices: loaded into 5 columns, then set back to 5.
    Grille g = grilleTable(5, {});
    // The comma in "152,40" is not a separator here. The sixth field widens the grid, and
    // setColonnes(5) then drops "vieux".
    tg::charger(g, "1\t2026\t0101\t3112\t152,40\tvieux\r\n");
    EXPECT_EQ(g.colonnes(), 6);
    g.setColonnes(5);
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_EQ(donnees(g), (std::vector<V>{{"1", "2026", "0101", "3112", "152,40"}}));
}

TEST(TexteGrille, CaracteresDeStructureDansUneCellule)
{
    // A TAB or a line end in a cell would shift the cells or split the row: saved as a blank.
    Grille g = grilleTable(2, {{"a\tb", "c\r\nd"}, {"e\nf", "g"}});
    std::string t = tg::composer(g, false);
    EXPECT_EQ(t, "a b\tc  d\r\ne f\tg\r\n");
    Grille h = grilleTable(2, {});
    tg::charger(h, t);
    EXPECT_EQ(donnees(h), (std::vector<V>{{"a b", "c  d"}, {"e f", "g"}}));
}

TEST(TexteGrille, SauveEtRecharge)
{
    essai::RacineTemporaire r;
    Disque d(r.chemin());
    d.creerDossiers("D:\\VBKRX\\tables");
    const std::string chemin = "D:\\VBKRX\\tables\\NEWADR.SSS";
    Grille g = grilleTable(10, caisses);
    tg::sauver(d, chemin, g, false);
    EXPECT_EQ(r.lire("d/VBKRX/tables/NEWADR.SSS"), essai::dore("common/data/NEWADR.SSS"));

    Grille h = grilleTable(10, {});
    // Another letter case in the path must still find the file just saved.
    tg::chargerFichier(d, "d:\\vbkrx\\TABLES\\newadr.sss", h);
    EXPECT_EQ(donnees(h), caisses);

    // A grid without data rows saves as an empty file, which loads as the fixed rows alone.
    tg::sauver(d, chemin, grilleTable(10, {}), false);
    EXPECT_EQ(d.longueur(chemin), 0);
    // h still holds the three rows loaded above, so a count of 1 proves they were cleared.
    tg::chargerFichier(d, chemin, h);
    EXPECT_EQ(h.lignes(), 1);

    try {
        tg::chargerFichier(d, "D:\\VBKRX\\tables\\oxutrans.SSS", h);
        FAIL();
    } catch (const ErreurSysteme& e) {
        EXPECT_EQ(e.numero(), err::FichierIntrouvable);
    }
}
