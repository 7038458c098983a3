/*
 * Checks how code.SSS is loaded, searched and counted, with tables written by hand on the test
 * site's disk. lectcode reads the records into the context, where affichage and choix then look
 * them up by key word, while compterSections works from the file alone. Tests of failures queue
 * the expected message first, because lectcode shows it before it throws FinProgramme. The file is
 * compared after the call to tell a table that was filled in from one left as it was.
 */
#include <gtest/gtest.h>

#include "common/echec.h"
#include "platform/cp1252.h"
#include "reftables/codes.h"
#include "site_tables.h"

using essai::champs;
using essai::compte;

namespace {

// One record as the file holds it: enreg("SEX1  ", "1  ", "X") gives "006SEX1  0031  001X", so
// padding blanks count in the lengths.
std::string enreg(const std::string& mot, const std::string& code, const std::string& lib)
{
    return champs({mot, code, lib});
}

} // namespace

TEST(TableCodes, FichierAbsentRecoitLaTableParDefaut)
{
    essai::SiteTables s;
    codes::lectcode(s.ctx);
    EXPECT_EQ(s.table("code.SSS"), essai::dore("reftables/data/code_defaut.SSS"));
    EXPECT_EQ(s.ctx.nbCodes, 92);
    EXPECT_EQ(s.ctx.nbSections, 1);
    // Sections are numbered from 1, so a single section needs a vector of two.
    ASSERT_EQ(s.ctx.tabLibSections.size(), 2u);
    EXPECT_EQ(s.ctx.tabLibSections[1], "");
    // A regime's code is its index, so the table has gaps and the filled entries have to be
    // counted.
    int regimes = 0;
    for (const auto& r : s.ctx.tabRegimes) regimes += !r.empty();
    EXPECT_EQ(regimes, 25);
    EXPECT_EQ(s.ctx.tabRegimes[1], "CPAM REGIME GENERAL");
    EXPECT_EQ(s.ctx.tabRegimes[17], "FRANCAIS DE L'ETRANGER");
    EXPECT_EQ(s.ctx.tabRegimes[99], "AUTRES MUTUELLES");
    EXPECT_EQ(s.ctx.tabCodes[91].libelle, "Cinquième du mois"_w);
    EXPECT_EQ(s.ctx.tabCodes[2].motCle, "ANA1"); // trimmed in memory
    EXPECT_EQ(s.ctx.tabCodes[2].libelle, "1981");
    EXPECT_TRUE(s.dialogues->vus().empty());
}

TEST(TableCodes, FichierVideAvecSonSeulCompteResteVide)
{
    essai::SiteTables s;
    // A count of zero is a valid table: unlike a missing file, it is not given the default one.
    s.ecrireTable("code.SSS", "0    ");
    codes::lectcode(s.ctx);
    EXPECT_EQ(s.table("code.SSS"), "0    ");
    EXPECT_EQ(s.ctx.nbCodes, 0);
    EXPECT_EQ(s.ctx.nbSections, 0);
}

TEST(TableCodes, DossierTablesAbsentTermineLeProgramme)
{
    // A plain Site, because the SiteTables constructor would create the tables folder that must be
    // missing here.
    essai::Site s;
    s.ctx.cheminDonnees = "D:\\VBKRXSSS";
    s.ctx.disque->creerDossiers("D:\\VBKRXSSS");
    s.dialogues->attendMessage("D:\\VBKRXSSS\\tables\\code.SSS  absent");
    EXPECT_THROW(codes::lectcode(s.ctx), FinProgramme);
    s.dialogues->verifierFin();
}

TEST(TableCodes, FichiersAbimesDonnentLeMessageDeLectcodeSansRienEcrire)
{
    struct Cas { std::string nom, octets, message; };
    std::string mille;
    // 1001 real records agree with the count, so the failure comes from the limit and not from the
    // end of the file.
    for (int i = 0; i < 1001; ++i) mille += enreg("SEX1  ", "1  ", "X");
    const std::vector<Cas> cas = {
        {"compte trop grand", compte(3) + enreg("SEX1  ", "1  ", "GARCONS"),
         "erreur lectcode  62  L'entrée dépasse la fin de fichier"_w},
        {"plus de 1000", compte(1001) + mille,
         "erreur lectcode  9  L'indice n'appartient pas à la sélection"_w},
        {"régime 101", compte(1) + enreg("TPA1  ", "101", "X"),
         "erreur lectcode  9  L'indice n'appartient pas à la sélection"_w},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        essai::SiteTables s;
        s.ecrireTable("code.SSS", c.octets);
        s.dialogues->attendMessage(c.message);
        EXPECT_THROW(codes::lectcode(s.ctx), FinProgramme);
        s.dialogues->verifierFin();
        EXPECT_EQ(s.table("code.SSS"), c.octets);
    }
}

TEST(TableCodes, SectionsRegimesEtRecherche)
{
    essai::SiteTables s;
    s.ecrireTable("code.SSS", compte(8) + enreg("ANN1  ", "1  ", " CMPP ") + enreg("ANN1", "2", "HJ") +
                                  enreg("TPA1  ", "2  ", "MSA") + enreg("TPA1  ", "2  ", "MSA BIS") +
                                  enreg("THE1  ", "1  ", "DUPONT") + enreg("THE1  ", "01 ", "DURAND") +
                                  enreg("SPE1  ", "0  ", "ZERO") + enreg("SPE1  ", "171", "ABSENCE"));
    s.ctx.tabRegimes[50] = "ANCIEN"; // from an earlier load: never cleared
    codes::lectcode(s.ctx);
    EXPECT_EQ(s.ctx.nbSections, 2);
    EXPECT_EQ(s.ctx.tabLibSections[1], "CMPP");
    EXPECT_EQ(s.ctx.tabLibSections[2], "HJ");
    // Two records share regime 2: the later one overwrites the entry, whereas affichage keeps the
    // first match.
    EXPECT_EQ(s.ctx.tabRegimes[2], "MSA BIS");
    EXPECT_EQ(s.ctx.tabRegimes[50], "ANCIEN");

    struct Cas { const char* mot; const char* valeur; const char* affiche; };
    const Cas cas[] = {
        {"THE1", "1", "<1> DUPONT"},          // the first of two equal codes
        {"THE1", "01", "<1> DUPONT"},         // compared as numbers
        {"THE1", "<1> ANCIEN LIBELLE", "<1> DUPONT"},
        {"SPE1", "ABC", "<0> ZERO"},          // no digits: code 0
        {"SPE1", " 171", "<171> ABSENCE"},
        {"THE1", "7", "<7> ???"},
        {"THE1", "<7> PARTI", "<7> ???"},
        {"SEX1", "1", "<1> ???"},
    };
    for (const auto& c : cas) EXPECT_EQ(codes::affichage(s.ctx, c.mot, c.valeur), c.affiche) << c.valeur;
    // choix keeps both records whose code equals 1, in file order.
    auto ch = codes::choix(s.ctx, "THE1");
    ASSERT_EQ(ch.size(), 2u);
    EXPECT_EQ(ch[1]->libelle, "DURAND");
}

TEST(TableCodes, RecomptageDesSectionsDuFichier)
{
    essai::SiteTables s;
    // Blanks around the key word are ignored, so ANN1 counts twice; ANN2 is another key word and
    // does not count.
    s.ecrireTable("code.SSS", compte(3) + enreg("ANN1  ", "1", "A") + enreg(" ANN1 ", "2", "B") +
                                  enreg("ANN2  ", "3", "C"));
    EXPECT_EQ(codes::compterSections(*s.ctx.disque, codes::cheminCode(s.ctx)), 2);
    // An absent file is created empty and counts none.
    s.ctx.disque->supprimer("D:\\VBKRXSSS\\tables\\code.SSS");
    EXPECT_EQ(codes::compterSections(*s.ctx.disque, codes::cheminCode(s.ctx)), 0);
    EXPECT_EQ(s.table("code.SSS"), "");
}
