/*
 * Checks how the table of caisses is loaded from disk, searched by regime and caisse number, and
 * extended with a caisse it lacks. Each test writes NEWADR.SSS, a tab-separated text, or the older
 * adresses.sss, made of length-prefixed values, then calls prepa to fill the context. plus works
 * on the loaded table, so prepa has to run first. plus adds the new row at the end in memory but
 * rewrites NEWADR.SSS sorted, so a row's index can change at the next prepa.
 */
#include <gtest/gtest.h>

#include "billing/prepa.h"
#include "common/echec.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "support/support.h"

namespace {

struct SiteFacturation : essai::Site {
    SiteFacturation()
    {
        ctx.cheminDonnees = "D:\\DORURIVU";
        ctx.extCible = "DRV";
        // Writing a file makes the tables folder exist, so a test can leave out both tables and
        // still have a valid site.
        racine.ecrire("d/DORURIVU/tables/.garde", "");
    }
    void newadr(const std::string& t) const { racine.ecrire("d/DORURIVU/tables/NEWADR.SSS", t); }
    void adresses(const std::string& t) const { racine.ecrire("d/DORURIVU/tables/adresses.sss", t); }
};

// Joins the columns with tabs and ends the row with CR LF. Empty columns keep their tabs, so ten
// values give nine tabs whatever they hold.
std::string ligne(std::vector<std::string> c)
{
    std::string r;
    for (size_t i = 0; i < c.size(); ++i) r += (i ? "\t" : "") + c[i];
    return r + "\r\n";
}

// Values from NEWADR lose their outer blanks, so " 1 " can be found as regime 1. Rows, columns and
// letters count from 1, which lets chercheCaisse return 0 for a caisse that is not there.
TEST(Prepa, LettresEtCaissesDeNewadr)
{
    SiteFacturation s;
    s.newadr(ligne({"G1", " 1 ", "13", " CPAM DE LYON ", "rue A", "", "", "69000 LYON", "BANQUE", "123"}) +
             ligne({"", "2", "5", "MSA", "", "", "", "", "", ""}));
    facturation::prepa(s.ctx);
    EXPECT_EQ(s.ctx.tabLettres[1], "A");
    EXPECT_EQ(s.ctx.tabLettres[26], "Z");
    ASSERT_EQ(s.ctx.nbCaisses, 2);
    EXPECT_EQ(s.ctx.tabCaisses[1][1], "G1");
    EXPECT_EQ(s.ctx.tabCaisses[1][2], "1");
    EXPECT_EQ(s.ctx.tabCaisses[1][4], "CPAM DE LYON");
    EXPECT_EQ(s.ctx.tabCaisses[1][10], "123");
    EXPECT_EQ(s.ctx.tabCaisses[2][4], "MSA");
    EXPECT_EQ(facturation::chercheCaisse(s.ctx, 2, 5), 2);
    EXPECT_EQ(facturation::chercheCaisse(s.ctx, 1, 13), 1);
    EXPECT_EQ(facturation::chercheCaisse(s.ctx, 1, 14), 0);
    EXPECT_EQ(s.ctx.facturation.nbChampsB2[2], 28);
}

// An empty NEWADR counts as absent. The old file starts with the number of records on five
// characters, then each value follows its length on three digits: "003381" is the value 381 and
// "000" an empty one. Blanks are kept, and with eight values per record columns 9 and 10 stay
// empty.
TEST(Prepa, NewadrVideDonneLAncienneTable)
{
    SiteFacturation s;
    s.newadr("");
    // two rows of eight values, stored as they are
    s.adresses("2    002G1001 003381005 CPAM000000000000002G2001200205005MSA  000000000000");
    facturation::prepa(s.ctx);
    ASSERT_EQ(s.ctx.nbCaisses, 2);
    EXPECT_EQ(s.ctx.tabCaisses[1][1], "G1");
    EXPECT_EQ(s.ctx.tabCaisses[1][2], " ");
    EXPECT_EQ(s.ctx.tabCaisses[1][3], "381");
    EXPECT_EQ(s.ctx.tabCaisses[1][4], " CPAM");
    EXPECT_EQ(s.ctx.tabCaisses[2][3], "05");
    EXPECT_EQ(s.ctx.tabCaisses[2][4], "MSA  ");
    EXPECT_EQ(s.ctx.tabCaisses[2][9], "");
}

// Having neither file is no error: the table is empty, every search gives 0 and the letters are
// still filled.
TEST(Prepa, SansTableDeCaisses)
{
    SiteFacturation s;
    facturation::prepa(s.ctx);
    EXPECT_EQ(s.ctx.nbCaisses, 0);
    EXPECT_EQ(facturation::chercheCaisse(s.ctx, 1, 1), 0);
    EXPECT_EQ(s.ctx.tabLettres[3], "C");
}

TEST(Prepa, TableIllisibleArreteLeProgramme)
{
    struct Cas { std::string adresses; int numero; };
    // The first file ends after one value and the third announces 301 records without any, and
    // both give 62. In the second the count is not a number, which gives 13.
    for (const Cas& c : std::vector<Cas>{{"2    002G1", 62}, {"A2   ", 13}, {"301  ", 62}}) {
        SiteFacturation s;
        s.adresses(c.adresses);
        s.dialogues->attendMessage("D:\\DORURIVU\\tables\\adresses.sss Module prépa Erreur no "_w +
                                   " " + std::to_string(c.numero));
        EXPECT_THROW(facturation::prepa(s.ctx), FinProgramme) << c.adresses;
        s.dialogues->verifierFin();
    }
}

// Caisse numbers start from 0 here, so caisse 300 sits in row 301.
TEST(Prepa, PlusDeTroisCentsCaissesDansNewadr)
{
    SiteFacturation s;
    std::string t;
    for (int i = 0; i < 301; ++i) t += ligne({"", "1", std::to_string(i), "X", "", "", "", "", "", ""});
    s.newadr(t);
    facturation::prepa(s.ctx);
    EXPECT_EQ(s.ctx.nbCaisses, 301);
    EXPECT_EQ(facturation::chercheCaisse(s.ctx, 1, 300), 301);
}

TEST(Prepa, PlusAjouteEtTrieLeFichier)
{
    SiteFacturation s;
    s.newadr(ligne({"", "2", "5", "MSA", "", "", "", "", "", ""}) +
             ligne({"G", "1", "13", "CPAM", "", "", "", "", "B", "C"}));
    facturation::prepa(s.ctx);
    // Regime 1, caisse 912 goes to row 3 in memory. In the file it comes second, since rows are
    // ordered by regime and then by caisse: 1/13, 1/912, 2/5. The name and the two columns after
    // it get "?" because nothing is known about them.
    facturation::plus(s.ctx, 1, 912);
    EXPECT_EQ(s.racine.lire("d/DORURIVU/tables/NEWADR.SSS"),
              "G\t1\t13\tCPAM\t\t\t\t\tB\tC\r\n"
              "\t1\t912\t?\t?\t?\t\t\t\t\r\n"
              "\t2\t5\tMSA\t\t\t\t\t\t\r\n");
    ASSERT_EQ(s.ctx.nbCaisses, 3);
    EXPECT_EQ(s.ctx.tabCaisses[3][2], "1");
    EXPECT_EQ(s.ctx.tabCaisses[3][3], "912");
    EXPECT_EQ(facturation::chercheCaisse(s.ctx, 1, 912), 3);
    // the next start-up reads the sorted file back
    facturation::prepa(s.ctx);
    EXPECT_EQ(facturation::chercheCaisse(s.ctx, 1, 912), 2);
}

TEST(Prepa, PlusDepuisLAncienneTableRendRegimeEtCaisseSansBlancs)
{
    // adresses: 2 records of 8 values; regime and caisse stored with blanks around them.
    SiteFacturation s;
    // Builds one value of the old format: "CPAM" becomes "004CPAM" and an empty text "000". It
    // holds for texts of up to 999 characters.
    auto v = [](const std::string& t) {
        std::string l = std::to_string(t.size());
        return std::string(3 - l.size(), '0') + l + t;
    };
    s.adresses("2    " + v("G") + v(" 2") + v("5 ") + v("MSA") + v(" rue ") + v("") + v("") + v("") +
               v("") + v("1 ") + v(" 13") + v("CPAM") + v("") + v("") + v("") + v(""));
    facturation::prepa(s.ctx);
    ASSERT_EQ(s.ctx.nbCaisses, 2);
    EXPECT_EQ(s.ctx.tabCaisses[1][2], " 2"); // as stored
    facturation::plus(s.ctx, 1, 912);
    // Regime and caisse are written without their blanks, and the order follows the trimmed
    // values. Other values keep theirs, as " rue " shows, and the eight old columns are filled up
    // to ten.
    EXPECT_EQ(s.racine.lire("d/DORURIVU/tables/NEWADR.SSS"),
              "\t1\t13\tCPAM\t\t\t\t\t\t\r\n"
              "\t1\t912\t?\t?\t?\t\t\t\t\r\n"
              "G\t2\t5\tMSA\t rue \t\t\t\t\t\r\n");
}

TEST(Prepa, LaTableDesCaissesNAPasDeLimiteQueLaFacturationAtteigne)
{
    SiteFacturation s;
    std::string t;
    for (int i = 0; i < 300; ++i) t += ligne({"", "1", std::to_string(i), "X", "", "", "", "", "", ""});
    s.newadr(t);
    facturation::prepa(s.ctx);
    ASSERT_EQ(s.ctx.nbCaisses, 300);
    facturation::plus(s.ctx, 9, 9);
    EXPECT_EQ(s.ctx.nbCaisses, 301);
    // The first 300 rows must come back in the same order. They run 0, 1, 2 up to 299, so a sort
    // on the text of the caisse, which puts 10 before 2, would fail here.
    EXPECT_EQ(s.racine.lire("d/DORURIVU/tables/NEWADR.SSS"), t + ligne({"", "9", "9", "?", "?", "?", "", "", "", ""}));
    // The next start-up loads it back whole.
    facturation::prepa(s.ctx);
    EXPECT_EQ(s.ctx.nbCaisses, 301);
    EXPECT_EQ(facturation::chercheCaisse(s.ctx, 9, 9), 301);
}

} // namespace
