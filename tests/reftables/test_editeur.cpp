// The editors' logic without a window: keys and saves on the grid model.
#include <gtest/gtest.h>

#include "platform/cp1252.h"
#include "platform/grille.h"
#include "reftables/editeur.h"
#include "reftables/site_tables.h"
#include "reftables/tables.h"

using essai::champs;
using essai::compte;
using editeur::Editeurs;
using editeur::Fin;

namespace {

// An editor on a site with its two grids. The editor is built from the context and both grids, so
// it must stay declared after them.
struct Logique {
    essai::SiteTables site;
    Grille g, liste;
    Editeurs e{site.ctx, g, liste};
    void taper(const std::string& s)
    {
        // Read as unsigned, so that accented cp1252 characters give codes above 127 and not
        // negative ones.
        for (unsigned char ch : s) {
            int k = ch;
            e.touche(k);
        }
    }
    // Sends a key-down event, a separate path from the typed characters of taper; code 46 empties
    // the current cell.
    void cle(int code)
    {
        int k = code;
        e.toucheBas(k, 0);
    }
};

} // namespace

TEST(EditeurCles, PeriodesParMoisPuisJour)
{
    using editeur::clePrix;
    // The key is section on two digits, year, month, day, so that plain text order is date order:
    // "1502" gives 0120240215, which falls before 0120240301 for "0103".
    EXPECT_LT(clePrix("1", "2024", "0101"), clePrix("1", "2024", "1502"));
    EXPECT_LT(clePrix("1", "2024", "1502"), clePrix("1", "2024", "0103"));
    EXPECT_LT(clePrix("1", "2024", "3112"), clePrix("1", "2025", "0101"));
    EXPECT_LT(clePrix("2", "1990", "0101"), clePrix("10", "1990", "0101"));
    // A three-character date is cut after two: day 10, then month 1 padded to 01.
    EXPECT_EQ(clePrix("1", "2024", "101"), "012024" + std::string("01") + "10");
    // A year of any length from a file sorts last, whatever its size.
    EXPECT_EQ(clePrix("1", std::string(400, '9'), "0101"), "0199990101");
    // The sign and the decimals of a year are dropped.
    EXPECT_EQ(clePrix("1", "-2024.7", "0101"), "0120240101");
    // Two digits are taken in the 1900s here, an empty year becomes 2000, and a single digit is
    // kept as it is.
    EXPECT_EQ(editeur::anneePrix("95"), 1995);
    EXPECT_EQ(editeur::anneePrix(""), 2000);
    EXPECT_EQ(editeur::anneePrix("5"), 5);
}

TEST(EditeurCles, TablesCommeLesEditeursLesEnregistrent)
{
    // Rows in any order: the prices sorted and ended by two empty rows, rows without a
    // section dropped; the caisses by regime then caisse, as numbers.
    EXPECT_EQ(editeur::composerPrix({{"2", "2025", "0101", "3112", "90"},
                                     {"1", "2025", "0107", "3112", "81"},
                                     {"", "2025", "0101", "3112", "1"},
                                     {"1", "2025", "0101", "3006", "80"}}),
              "1\t2025\t0101\t3006\t80\r\n1\t2025\t0107\t3112\t81\r\n2\t2025\t0101\t3112\t90\r\n"
              "\t\t\t\t\r\n\t\t\t\t\r\n");
    // As text, 291 would come before 35; compared as numbers, caisse 35 comes first within regime
    // 1.
    EXPECT_EQ(editeur::composerCaisses({{"", "2", "29", "MSA"}, {"", "1", "291", "CPAM"}, {"", "1", "35", "CPAM 35"}}, 4),
              "\t1\t35\tCPAM 35\r\n\t1\t291\tCPAM\r\n\t2\t29\tMSA\r\n");
}

TEST(EditeurCodes, CodesCourtsEtLongsMotsClesEnMinuscules)
{
    Logique w;
    w.site.ecrireTable("code.SSS", compte(4) + champs({"the1  ", "10 ", "B"}) + champs({"THE1  ", "1234", "C"}) +
                                       champs({"THE1  ", "2  ", "A"}) + champs({"SEX1  ", "1  ", "G"}));
    w.site.ctx.menuCourant = "3";
    // The key word is found at the end of a longer text. The three THE1 rows come first in file
    // order, so row 4 is the SEX1 record, loaded but hidden.
    w.e.ouvrirCodes("x THE1  ");
    EXPECT_TRUE(w.g.ligneVisible(1));
    EXPECT_FALSE(w.g.ligneVisible(4));
    // A code typed as a blank and 5, and a row inserted and left empty.
    w.g.allerA(3, 1);
    // Row 3 holds code 2; it is emptied first because typed characters are added to the cell's
    // text.
    w.cle(46);
    w.taper(" 5");
    w.e.insertionApres();
    // An inserted row takes the key word being edited at once, which keeps it with its group when
    // saved.
    EXPECT_EQ(w.g.texte(4, 0), "THE1");
    EXPECT_EQ(w.e.quitter(), Fin::Enregistre);
    // Saving sorts by key word, then by code as a number, the empty code first. Codes are padded
    // or cut to three characters, so 1234 becomes 123, and key words are put in capitals. The
    // hidden SEX1 record is written too.
    EXPECT_EQ(w.site.table("code.SSS"), compte(5) + champs({"SEX1  ", "1  ", "G"}) + champs({"THE1  ", "   ", ""}) +
                                            champs({"THE1  ", "5  ", "A"}) + champs({"THE1  ", "10 ", "B"}) +
                                            champs({"THE1  ", "123", "C"}));
}

TEST(EditeurCodes, QuitterSansChangementNEcritRien)
{
    Logique w;
    // The lower-case key word, the unpadded code and the blanks around the label would all change
    // in a save, so identical bytes show that nothing was written.
    w.site.ecrireTable("code.SSS", compte(1) + champs({"the1", "1", " X "}));
    const std::string avant = w.site.table("code.SSS");
    w.e.ouvrirCodes("THE1");
    EXPECT_EQ(w.e.quitter(), Fin::Ferme);
    EXPECT_EQ(w.site.table("code.SSS"), avant);
}

TEST(EditeurCodes, PlusDeVingtSectionsRefuse)
{
    Logique w;
    std::string s;
    for (int i = 1; i <= 20; ++i) s += champs({"ANN1  ", std::to_string(i), "S"});
    w.site.ecrireTable("code.SSS", compte(20) + s);
    w.site.ctx.menuCourant = "3";
    w.e.ouvrirCodes("Sections ANN1  ");
    // The empty row counts as the twenty-first section.
    w.e.insertionApres();
    w.site.dialogues->attendMessage("Table des codes non enregistrée : 21 sections (ANN1), le programme n'en prend que 20 au plus"_w);
    EXPECT_EQ(w.e.quitter(), Fin::Refuse);
    // After a refusal the grid stays open and still marked as changed, so the entries are not
    // lost; the file keeps its 20 records.
    EXPECT_TRUE(w.e.etat.marque);
    EXPECT_TRUE(w.e.etat.grilleVisible);
    EXPECT_EQ(w.site.table("code.SSS"), compte(20) + s);
}

TEST(EditeurSignaletique, SectionsEnTropOuEnMoinsEtLignesDuFichier)
{
    struct Cas { int sectionsFichier, lignesFichier, sectionsCode; };
    // In turn: a section too many in the file, one too few, fewer rows than the 14 standard
    // labels, and more rows than labels.
    for (const Cas k : {Cas{3, 14, 2}, Cas{1, 14, 2}, Cas{2, 12, 2}, Cas{2, 16, 2}}) {
        SCOPED_TRACE(std::to_string(k.sectionsFichier) + " " + std::to_string(k.lignesFichier));
        Logique w;
        w.site.ctx.nbSections = k.sectionsCode;
        // This table starts with two counts, rows and then sections.
        std::string s = compte(k.lignesFichier) + compte(k.sectionsFichier);
        for (int r = 1; r <= k.lignesFichier; ++r) {
            std::vector<std::string> v{"L"};
            for (int c = 1; c <= k.sectionsFichier; ++c) v.push_back(std::to_string(r) + "-" + std::to_string(c));
            s += champs(v);
        }
        w.site.ecrireTable("signal1.SSS", s);
        w.e.ouvrirSignaletique();
        // The columns follow the sections of the context, not those of the file, plus one for the
        // labels; the rows include the header.
        EXPECT_EQ(w.g.colonnes(), k.sectionsCode + 1);
        EXPECT_EQ(w.g.lignes(), k.lignesFichier + 1);
        EXPECT_EQ(w.g.texte(1, 1), "1-1");
        // The cursor opens on cell (1, 1), so "1-1" becomes "1-1x"; without a change, nothing
        // would be saved.
        w.taper("x");
        EXPECT_EQ(w.e.quitter(), Fin::Enregistre);
        std::string attendu = compte(k.lignesFichier) + compte(k.sectionsCode);
        for (int r = 1; r <= k.lignesFichier; ++r) {
            // The file's own labels, here "L", are replaced by the standard ones; rows past the
            // fourteenth get an empty label.
            std::vector<std::string> v{r <= 14 ? tables::libellesSignaletique[r - 1] : ""};
            // Sections beyond the context's are dropped, and those the file lacks are written
            // empty, as length 000.
            for (int c = 1; c <= k.sectionsCode; ++c)
                v.push_back(c <= k.sectionsFichier ? std::to_string(r) + "-" + std::to_string(c) + (r == 1 && c == 1 ? "x" : "") : "");
            attendu += champs(v);
        }
        EXPECT_EQ(w.site.table("SIGNAL1.SSS"), attendu);
    }
}

TEST(EditeurTeletrans, MotDePasseIlliblePorteTelQuel)
{
    Logique w;
    // Protected by another installation's key: kept as stored, shown masked.
    std::string l = "290000001\tKRX";
    // Empty fields 2 to 26, which puts the password in field 27.
    for (int i = 2; i < 27; ++i) l += "\t";
    l += "\tQONMDP1:00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF001122";
    w.site.ecrireTable("oxutrans.SSS", l + "\r\n");
    w.e.ouvrirTeletrans();
    EXPECT_EQ(w.g.texte(1, 27), editeur::Masque);
    // Changing another cell forces a save, which rewrites the line with the password in it.
    w.g.allerA(1, 2);
    w.taper("1");
    EXPECT_EQ(w.e.quitter(), Fin::Enregistre);
    std::string attendu = "290000001\tKRX\t1";
    for (int i = 3; i < 27; ++i) attendu += "\t";
    // The last field, with its tab, must come back byte for byte: neither the mask nor a second
    // protection may replace it.
    attendu += l.substr(l.rfind('\t'));
    EXPECT_EQ(w.site.table("oxutrans.SSS"), attendu + "\r\n");
}

TEST(EditeurTeletrans, LesTouchesNAtteignentPasLesParametresCaches)
{
    Logique w;
    std::string l = "A\tKRX";
    for (int i = 2; i < 28; ++i) l += "\t";
    w.site.ecrireTable("oxutrans.SSS", l + "\r\n" + l + "\r\n");
    w.e.ouvrirTeletrans();
    w.g.allerA(1, 20);
    int k = 13;
    w.e.touche(k); // the last shown parameter: on to the next row's first shown one
    EXPECT_EQ(w.g.ligne, 2);
    EXPECT_EQ(w.g.colonne, 2);
    // Column 0 is not shown, so neither a character nor a key-down may alter it or mark the table
    // as changed.
    w.g.allerA(2, 0); // a hidden cell
    w.taper("Z");
    w.cle(46);
    EXPECT_EQ(w.g.texte(2, 0), "A");
    EXPECT_FALSE(w.e.etat.marque);
}

TEST(EditeurTeletrans, MotDePasseLisibleProtegeAuProchainEnregistrement)
{
    Logique w;
    std::string l = "290000001\tKRX";
    for (int i = 2; i < 27; ++i) l += "\t";
    // The password is stored in clear here; the grid masks it, while motDePasse still returns its
    // value.
    w.site.ecrireTable("oxutrans.SSS", l + "\tclair\r\n");
    w.e.ouvrirTeletrans();
    EXPECT_EQ(w.g.texte(1, 27), editeur::Masque);
    EXPECT_EQ(w.e.motDePasse(1), "clair");
    w.g.allerA(1, 2);
    w.taper("1");
    EXPECT_EQ(w.e.quitter(), Fin::Enregistre);
    const std::string o = w.site.table("oxutrans.SSS");
    EXPECT_EQ(o.find("clair"), std::string::npos);
    // The last field without its line end: the 3 removed are the tab before it and the final CR
    // and LF.
    const std::string s = o.substr(o.rfind('\t') + 1, o.size() - o.rfind('\t') - 3);
    EXPECT_EQ(s.rfind(tables::marqueProtection, 0), 0u);
    EXPECT_EQ(tables::motDePasseLisible(w.site.ctx, s), "clair");
}

TEST(EditeurCodes, ApresSuppressionDuDernierLaLigneCouranteResteDuMotCle)
{
    Logique w;
    w.site.ecrireTable("code.SSS", compte(3) + champs({"THE1", "1", "A"}) + champs({"THE1", "2", "B"}) +
                                       champs({"TYP1", "1", "X"}));
    w.e.ouvrirCodes("THE1  ");
    w.g.allerA(2, 2);
    // Once row 2 is gone, the hidden TYP1 row moves up into its place. The cursor must go back to
    // row 1, or the next key would empty a label the user cannot see.
    w.e.suppression();
    EXPECT_EQ(w.g.ligne, 1);
    EXPECT_TRUE(w.g.ligneVisible(w.g.ligne));
    w.cle(46);
    EXPECT_EQ(w.g.texte(1, 2), "");
    EXPECT_EQ(w.g.texte(2, 2), "X");
}

TEST(EditeurEchec, FichierQuiNePeutEtreRemplaceGardeLaTable)
{
    Logique w;
    w.site.ctx.disque->creerDossier("D:\\VBKRXSSS\\tables\\NEWADR.SSS"); // stands where the table goes
    w.e.ouvrirCaisses();
    w.taper("G1");
    // Matches the start of the message only, up to the path and line break.
    w.site.dialogues->attendMessageDebut("Enregistrement impossible : D:\\VBKRXSSS\\tables\\NEWADR.SSS\r\n");
    EXPECT_EQ(w.e.quitter(), Fin::Refuse);
    w.site.dialogues->verifierFin();
    EXPECT_TRUE(w.e.etat.marque);
    EXPECT_TRUE(w.e.etat.grilleVisible);
    EXPECT_EQ(w.g.texte(1, 0), "G1");
    EXPECT_TRUE(w.site.ctx.disque->estDossier("D:\\VBKRXSSS\\tables\\NEWADR.SSS"));
}

TEST(EditeurDemarrage, LeDemarrageRelitCeQueLesEditeursOntEnregistre)
{
    Logique w;
    w.site.ctx.nbSections = 1;
    // Queued before the first call that could show them; verifierFin at the end closes the check.
    w.site.dialogues->attendMessage("Rectifier l'adresse de l'établissement (code postal au bon endroit)"_w);
    w.site.dialogues->attendMessage("Indiquer adresse complète dans fiche signalétique de l'établissement"_w);
    w.e.ouvrirSignaletique();
    // Row 12 holds the maximum number of diagnostics, column 1 being section 1, as the reload
    // below shows.
    w.g.allerA(12, 1);
    w.taper("3");
    ASSERT_EQ(w.e.quitter(), Fin::Enregistre);
    tables::chargerSignaletique(w.site.ctx);
    EXPECT_EQ(w.site.ctx.tabMaxDiagnostics[1], 3);

    w.e.ouvrirPrix();
    w.g.allerA(1, 0);
    // Key 13 after each value moves on to the next cell, so the five values fill one row.
    for (const char* t : {"1", "2024", "0101", "3112", "100.56"}) {
        w.taper(t);
        int k = 13;
        w.e.touche(k);
    }
    ASSERT_EQ(w.e.quitter(), Fin::Enregistre);
    tables::chargerPrixJournee(w.site.ctx);
    // A composed price table ends with empty rows; the loader keeps the filled one alone.
    ASSERT_EQ(w.site.ctx.tabPrixJournee.size(), 1u);
    EXPECT_EQ(w.site.ctx.tabPrixJournee[0][4], "100.56");

    std::string l = "290000001\tKRX\t1\t1\t1";
    for (int i = 5; i < 27; ++i) l += "\t";
    w.site.ecrireTable("oxutrans.SSS", l + "\tpasse\r\n");
    w.e.ouvrirTeletrans();
    // The cursor opens on column 2, the first one shown, so the 0 is added to the 1 already there
    // and gives 10.
    w.taper("0");
    ASSERT_EQ(w.e.quitter(), Fin::Enregistre);
    tables::chargerTeletrans(w.site.ctx);
    ASSERT_EQ(w.site.ctx.nbTeletrans, 1);
    // Saving protects the password, and loading gives it back in clear.
    EXPECT_EQ(w.site.ctx.tabTeletrans[1][27], "passe");
    EXPECT_EQ(w.site.ctx.tabTeletrans[1][2], "10");
    w.site.dialogues->verifierFin();
}
