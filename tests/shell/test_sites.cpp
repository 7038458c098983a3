/*
 * Covers the table of target sites from its bytes on disk to the folders built from it.
 * composerTable and lireTable convert between rows and text, ciblesRetenues picks the rows offered
 * at login, and installer creates the folders for one row. EditeurCibles loads the same table into
 * a grid, edits it cell by cell and writes it back. Place names go through one rule, lieuValide,
 * whose refusal text serves both the installer and the editor.
 */
#include <gtest/gtest.h>

#include "platform/cp1252.h"

#include <filesystem>

#include "common/echec.h"
#include "platform/erreurs.h"
#include "shell/essai_sites.h"
#include "shell/sites.h"

namespace fs = std::filesystem;
using namespace essai;

namespace {

// Counts folders at any depth, leaving out p itself and plain files.
size_t dossiersSous(const fs::path& p)
{
    size_t n = 0;
    for (auto& e : fs::recursive_directory_iterator(p))
        if (e.is_directory()) ++n;
    return n;
}

} // namespace

// The header is two numbers padded to five characters, rows then columns. Each cell follows as a
// three-digit length and its bytes: "Centre de jour" has 14 characters and becomes "014Centre de
// jour", an empty cell is "000". Nothing separates the rows, so the reader depends on the column
// count.
TEST(TableCibles, DeuxSitesOctetParOctet)
{
    sites::TableCibles t;
    t.lignes.push_back({"C", "KRX", "CDS", "Centre de jour", "N", "N", "N", "H", "", "A"});
    t.lignes.push_back({"D:\\DATA", "HJE", "HJE", "", "N", "N", "N", "H", "", ""});
    std::string attendu = "2    10   "
                          "001C003KRX003CDS014Centre de jour001N001N001N001H000001A"
                          "007D:\\DATA003HJE003HJE000001N001N001N001H000000";
    EXPECT_EQ(sites::composerTable(t), attendu);
    sites::TableCibles r = sites::lireTable(attendu);
    ASSERT_EQ(r.lignes.size(), 2u);
    EXPECT_EQ(r.lignes[1][sites::Lieu], "D:\\DATA");
    EXPECT_EQ(r.lignes[1][sites::PA], "");
}

TEST(TableCibles, CelluleDeDouzeCaracteres)
{
    sites::TableCibles t;
    t.lignes.push_back({"E", "", "", "Douze carac.", "", "", "", "", "", ""});
    EXPECT_EQ(sites::composerTable(t), "1    10   001E000000012Douze carac.000000000000000000");
}

TEST(TableCibles, TableEndommageeRefusee)
{
    const std::string bon = tableCibles({ligne("C", "KRX", "CDS", "Centre")});
    struct Cas { const char* nom; std::string octets; };
    // The announced counts and lengths must use up the text exactly, with neither a shortage nor a
    // remainder. The second case replaces only the ten-byte header, and the fourth changes the row
    // count from 1 to 2. Each one ends in the same error, carrying the path given to lireTable.
    const Cas cas[] = {
        {"coupée", bon.substr(0, bon.size() - 3)},
        {"en-tête non numérique", "AB   10   " + bon.substr(10)},
        {"octets de trop", bon + "003XYZ"},
        {"deux lignes annoncées, une écrite", "2" + bon.substr(1)},
        {"moins de dix octets", "1    1"},
    };
    for (const auto& c : cas) {
        try {
            sites::lireTable(c.octets, "C:\\basic\\ZZACCSSS.1");
            ADD_FAILURE() << c.nom;
        } catch (const ErreurSysteme& e) {
            EXPECT_EQ(e.numero(), err::FinFichier) << c.nom;
            EXPECT_EQ(e.chemin(), "C:\\basic\\ZZACCSSS.1");
        }
    }
}

TEST(TableCibles, LieuVideNonRetenuEtEntreeDeConnexion)
{
    sites::TableCibles t = sites::lireTable(tableCibles(
        {ligne("c", "krx", "cds", "Centre été"_w), ligne("", "X", "Y", "Vide"), ligne("d", "hj", "hje", "HJ")}));
    // The row with an empty Lieu is dropped before numbering, so the third row is offered as 2. An
    // entry shows cells 3, 2, 1 and 0 in that order, in upper case, accented letters included.
    auto r = sites::ciblesRetenues(t);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(sites::entreeConnexion(1, r[0]), "1- CENTRE ÉTÉ-CDS-KRX-C"_w);
    EXPECT_EQ(sites::entreeConnexion(2, r[1]), "2- HJ-HJE-HJ-D");
}

// ---------------------------------------------------------------- INSTALL

TEST(Installation, ArborescenceComplete)
{
    Site s;
    s.racine.ecrire("c/qon/masque.SSS", "masque par défaut");
    s.racine.ecrire("c/qon/inverse.SSS", "inverse par défaut");
    fs::create_directories(s.racine.chemin() / "e");
    sites::Cible c = ligne("E", "KRX", "cds", "Centre");
    sites::installer(s.ctx, c);
    fs::path donnees = s.racine.chemin() / "e/vbKRXSSS";
    ASSERT_TRUE(fs::is_directory(donnees));
    // The 120 folders add up as dossier0 with r00 to r99 and four inv folders (105), thera (1),
    // agend199 to agend203 (5), tables, travail and factures (3), and base198 to base203 (6).
    EXPECT_EQ(dossiersSous(donnees), 120u);
    for (const char* d : {"dossier0/r00", "dossier0/r57", "dossier0/r99", "dossier0/invnomen",
                          "dossier0/invnomas", "dossier0/invnumss", "dossier0/invthera", "thera",
                          "agend199", "agend203", "tables", "travail", "factures", "base198", "base203"})
        EXPECT_TRUE(fs::is_directory(donnees / d)) << d;
    EXPECT_TRUE(fs::is_regular_file(donnees / "methode.CDS"));
    EXPECT_EQ(s.racine.lire("e/vbkodlaf/masque.SSS"), "masque par défaut");
    EXPECT_EQ(s.racine.lire("e/vbkodlaf/inverse.SSS"), "inverse par défaut");
    // The same 120, plus the data folder itself and vbkodlaf beside it.
    EXPECT_EQ(dossiersSous(s.racine.chemin() / "e"), 122u);

    // A second run changes nothing, and never overwrites the site's own dictionary.
    s.racine.ecrire("e/vbkodlaf/masque.SSS", "masque du site");
    s.racine.ecrire("e/vbKRXSSS/methode.CDS", "x");
    sites::installer(s.ctx, c);
    EXPECT_EQ(dossiersSous(s.racine.chemin() / "e"), 122u);
    EXPECT_EQ(s.racine.lire("e/vbkodlaf/masque.SSS"), "masque du site");
    EXPECT_EQ(s.racine.lire("e/vbKRXSSS/methode.CDS"), "x");
    EXPECT_TRUE(s.dialogues->vus().empty());
}

TEST(Installation, DossierDeReglagesCommeLaConnexion)
{
    // A Lieu holding "\VB" itself: the login looks for the settings at D:\VBkodlaf.
    Site s;
    fs::create_directories(s.racine.chemin() / "d/VBOLD");
    s.racine.ecrire("c/qon/masque.SSS", "m");
    // Data still goes below the Lieu, in D:\VBOLD\vbKRXSSS, while the settings path is cut at
    // "\VB" and lands beside VBOLD. C:\QON holds no inverse.SSS here, and the installation
    // completes without it.
    sites::installer(s.ctx, ligne("D:\\VBOLD", "KRX", "CDS", "Ancien"));
    EXPECT_TRUE(fs::is_directory(s.racine.chemin() / "d/VBOLD/vbKRXSSS/tables"));
    EXPECT_EQ(s.racine.lire("d/VBkodlaf/masque.SSS"), "m");
}

TEST(Installation, LieuVideTermineSansRienCreer)
{
    Site s;
    s.dialogues->attendMessage("Unité non spécifiée C E ????"_w);
    EXPECT_THROW(sites::installer(s.ctx, ligne("  ", "KRX", "CDS", "x")), FinProgramme);
    EXPECT_TRUE(s.dialogues->tousRepondus());
    EXPECT_EQ(dossiersSous(s.racine.chemin()), 2u); // c and d only
}

// A place is a drive letter in either case, alone, with a colon, or followed by a path that starts
// with a slash of either kind. "D:DATA" is refused because without the slash it would depend on
// the current folder of the drive.
TEST(Lieux, SurUnLecteurDuPoste)
{
    for (const char* l : {"c", "D", "D:", "D:\\", "D:\\DATA", "e:/donnees/vb", "D:\\DATA\\..\\X"})
        EXPECT_TRUE(sites::lieuValide(l)) << l;
    for (const char* l : {"", "/tmp/x", "DATA", "\\DATA", "\\\\serveur\\x", "1", "DD", "D:DATA", "D:\\A:B",
                          "D:\\A|B", "D:\\A\nB", "é"})
        EXPECT_FALSE(sites::lieuValide(l)) << l;
    EXPECT_EQ(sites::messageLieu("/tmp/x"), "Lieu incorrect : /tmp/x\r\nIndiquer une lettre de lecteur (D) ou un "
                                            "dossier sur un lecteur (D:\\DONNEES)");
}

// A badly formed place shows a message and returns, whereas a blank one ends the program.
TEST(Installation, LieuHorsDesLecteursRefuseSansRienCreer)
{
    Site s;
    const fs::path dehors = s.racine.chemin().parent_path() / ("qon-dehors-" + s.racine.chemin().filename().string());
    s.dialogues->attendMessage(sites::messageLieu(dehors.string()));
    sites::installer(s.ctx, ligne(dehors.string(), "KRX", "CDS", "x"));
    EXPECT_TRUE(s.dialogues->tousRepondus());
    EXPECT_FALSE(fs::exists(dehors));
    // The path is also tried with a backslash joined on as text: where that is an ordinary
    // character, a stray folder would carry this name beside dehors and the previous check would
    // miss it.
    EXPECT_FALSE(fs::exists(dehors.string() + "\\vbKRXSSS"));
    EXPECT_EQ(dossiersSous(s.racine.chemin()), 2u);
}

TEST(Installation, LecteurAbsentEstFatal)
{
    Site s;
    // Q is well formed, so it passes the rule on places and fails only when the folders are
    // created, with error 76.
    s.dialogues->attendMessage("Veuillez noter : \r\n\r\nErreur grave n° :  76\r\n- Programme : qon.exe\r\n"
                               "- Procedure : Form0.Grid1_MouseDown"_w);
    EXPECT_THROW(sites::installer(s.ctx, ligne("Q", "KRX", "CDS", "x")), FinProgramme);
    EXPECT_TRUE(s.dialogues->tousRepondus());
}

// ---------------------------------------------------------------- editor

namespace {
// numPoste has to be set before ouvrir, as the table belongs to one workstation and is read here
// with the suffix .1.
struct Editeur : ::testing::Test {
    Site s;
    sites::EditeurCibles e;
    void SetUp() override { s.ctx.numPoste = 1; }
    std::string table() { return s.racine.lire("c/basic/ZZACCSSS.1"); }
};
} // namespace

// Row 0 holds the headings and row 1 an example, so sites start at row 2 and an empty table shows
// three rows. Saving skips the first two: one row of ten empty cells gives thirty zeros.
TEST_F(Editeur, TableAbsenteOffreUneLigne)
{
    fs::create_directories(s.racine.chemin() / "c/basic");
    e.ouvrir(s.ctx);
    EXPECT_TRUE(existe(s, "c/basic/ZZACCSSS.1"));
    ASSERT_EQ(e.grille.lignes(), 3);
    EXPECT_EQ(e.grille.texte(0, 3), "Intitulé"_w);
    EXPECT_EQ(e.grille.texte(1, 0), "C/D/E/F..");
    EXPECT_EQ(e.grille.texte(1, 7), "H");
    EXPECT_EQ(e.grille.largeurColonne(3), 2500);
    EXPECT_EQ(e.ligne(), 2);
    EXPECT_EQ(e.colonne(), 0);
    e.enregistrer(s.ctx);
    EXPECT_EQ(table(), "1    10   000000000000000000000000000000");
}

TEST_F(Editeur, UnLieuHorsDesLecteursNEstPasEnregistre)
{
    fs::create_directories(s.racine.chemin() / "c/basic");
    s.racine.ecrire("c/basic/ZZACCSSS.1", tableCibles({ligne("C", "A", "A", "a")}));
    e.ouvrir(s.ctx);
    // The new row becomes current and the column stays on Lieu, so remplacer writes there. It is
    // grid row 3 but "Ligne 2" in the message, which counts site rows. One bad place blocks the
    // whole save and leaves the file as it was.
    e.insererApres();
    e.remplacer("/tmp/x");
    s.dialogues->attendMessage("Ligne 2 : " + sites::messageLieu("/tmp/x"));
    EXPECT_FALSE(e.enregistrer(s.ctx));
    EXPECT_EQ(table(), tableCibles({ligne("C", "A", "A", "a")}));
    e.remplacer("D:\\SITES");
    EXPECT_TRUE(e.enregistrer(s.ctx));
    EXPECT_EQ(sites::lireTable(table()).lignes.size(), 2u);
}

TEST_F(Editeur, CopieDeSecoursEtCouleurs)
{
    fs::create_directories(s.racine.chemin() / "c/basic");
    std::string t = tableCibles({ligne("C", "A", "A", "a"), ligne("C", "B", "B", "b"), ligne("C", "C", "C", "c")});
    // The table exists only at the root of C:, and opening the editor has to bring it into
    // C:\basic unchanged.
    s.racine.ecrire("c/zzaccSSS.1", t);
    e.ouvrir(s.ctx);
    EXPECT_EQ(s.ctx.fs().lireTout("C:\\basic\\zzaccsss.1"), t);
    ASSERT_EQ(e.grille.lignes(), 5);
    EXPECT_EQ(e.grille.texte(4, 3), "c");
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(e.grille.cellule(2, k).fond, sites::EditeurCibles::FondPair);
        EXPECT_EQ(e.grille.cellule(3, k).fond, -1);
        EXPECT_EQ(e.grille.cellule(4, k).fond, sites::EditeurCibles::FondPair);
    }
    // Row 3 turns red on arrival and Noir on leaving, not back to the unset -1. The cell reached
    // in row 2 keeps -1.
    e.allerA(3, 1);
    EXPECT_EQ(e.grille.cellule(3, 1).texteCouleur, sites::EditeurCibles::Rouge);
    e.allerA(2, 1);
    EXPECT_EQ(e.grille.cellule(3, 1).texteCouleur, sites::EditeurCibles::Noir);
    EXPECT_EQ(e.grille.cellule(2, 1).texteCouleur, -1);
}

TEST_F(Editeur, Touches)
{
    fs::create_directories(s.racine.chemin() / "c/basic");
    s.racine.ecrire("c/basic/ZZACCSSS.1", tableCibles({ligne("C", "KRX", "CDS", "Centre")}));
    e.ouvrir(s.ctx);
    e.allerA(2, 3);
    e.caractere('!');
    e.caractere(0xE9);
    e.caractere(0x07); // not printable
    e.caractere(126);  // "~" is not among the accepted codes
    EXPECT_EQ(e.texteCourant(), "Centre!\xE9");
    e.retourArriere();
    EXPECT_EQ(e.texteCourant(), "Centre!");
    e.effacer();
    EXPECT_EQ(e.texteCourant(), "");
    e.retourArriere();
    EXPECT_EQ(e.texteCourant(), "");
    e.allerA(2, 9);
    e.entree(); // last row, last column: nothing
    EXPECT_EQ(e.ligne(), 2);
    EXPECT_EQ(e.colonne(), 9);
    // With a row below, Enter in the last column wraps to the first column of the next row. The
    // insertion moves the current cell, hence the second allerA.
    e.insererApres();
    e.allerA(2, 9);
    e.entree();
    EXPECT_EQ(e.ligne(), 3);
    EXPECT_EQ(e.colonne(), 0);
    // 999 is the longest cell the three-digit length in the file can express, so replacing cuts
    // the text there and typing adds nothing more.
    e.remplacer(std::string(1200, 'x'));
    EXPECT_EQ(e.texteCourant().size(), 999u);
    e.caractere('y');
    EXPECT_EQ(e.texteCourant().size(), 999u);
    // The codes sit on the edges of the accepted ranges: 125 passes and 126 does not, 145 and 146
    // pass between 144 and 147, and 160 passes after 159.
    for (int code : {32, 125, 145, 146, 160, 255}) EXPECT_TRUE(cp1252::imprimable(code)) << code;
    for (int code : {31, 126, 127, 144, 147, 159}) EXPECT_FALSE(cp1252::imprimable(code)) << code;
}

TEST_F(Editeur, OptionsDeLigne)
{
    fs::create_directories(s.racine.chemin() / "c/basic");
    s.racine.ecrire("c/basic/ZZACCSSS.1", tableCibles({ligne("C", "A", "A", "a"), ligne("C", "B", "B", "b")}));
    e.ouvrir(s.ctx);
    // "Insérer après" on the last row adds a row at the end and makes it current.
    e.allerA(3, 4);
    e.insererApres();
    EXPECT_EQ(e.grille.lignes(), 5);
    EXPECT_EQ(e.ligne(), 4);
    e.allerA(3, 0);
    e.insererAvant(); // the empty row takes row 3, "b" moves down
    EXPECT_EQ(e.grille.texte(4, 3), "b");
    EXPECT_EQ(e.ligne(), 3);
    e.supprimer();
    EXPECT_EQ(e.grille.texte(3, 3), "b");
    // On the example row the options act on the first site row; the example stays.
    e.allerA(1, 0);
    // Deleting from the example row removes nothing, as "a" is still in row 2 afterwards.
    // Inserting before it puts the empty row at 2, below the example, and moves "a" to 3.
    e.supprimer();
    EXPECT_EQ(e.grille.texte(1, 0), "C/D/E/F..");
    EXPECT_EQ(e.grille.texte(2, 3), "a");
    e.insererAvant();
    EXPECT_EQ(e.grille.texte(1, 0), "C/D/E/F..");
    EXPECT_EQ(e.grille.texte(2, 0), "");
    EXPECT_EQ(e.grille.texte(3, 3), "a");
    e.enregistrer(s.ctx);
    auto t = sites::lireTable(table());
    // The four rows are empty, "a", "b", empty. Saving keeps the empty ones in place, and
    // ciblesRetenues leaves them out later.
    ASSERT_EQ(t.lignes.size(), 4u);
    EXPECT_EQ(t.lignes[0][0], "");
    EXPECT_EQ(t.lignes[1][3], "a");
    EXPECT_EQ(t.lignes[2][3], "b");
    EXPECT_EQ(t.lignes[3][0], "");
    EXPECT_EQ(sites::ciblesRetenues(t).size(), 2u);
    // An installation is asked for when the current cell is in the Install column of a site row;
    // the example row does not count.
    EXPECT_FALSE(e.demandeInstallation());
    e.allerA(3, sites::Install);
    EXPECT_TRUE(e.demandeInstallation());
    e.allerA(1, sites::Install);
    EXPECT_FALSE(e.demandeInstallation());
}

// The header announces three rows and the text stops after one cell. Opening fails and the file
// keeps its bytes, so it can still be examined or repaired.
TEST_F(Editeur, TableEndommageeNonOuverte)
{
    fs::create_directories(s.racine.chemin() / "c/basic");
    s.racine.ecrire("c/basic/ZZACCSSS.1", "3    10   001C");
    EXPECT_THROW(e.ouvrir(s.ctx), ErreurSysteme);
    EXPECT_EQ(table(), "3    10   001C");
}
