// The month controls' logic: counts, the daily-price lookup and the authorisation in force.
#include <gtest/gtest.h>

#include "attendance/controles.h"
#include "attendance/ecranmois.h"
#include "attendance/site_utilitaires.h"
#include "casefiles/lecture.h"

using namespace essai;

TEST(Controles, CountsShowASectionBeyondTheSectionCount)
{
    Grille g(1, EcranMois::NbColonnes);
    auto ligne = [&](const char* p, const char* a, const char* n, const char* s) {
        std::vector<std::string> c(EcranMois::NbColonnes);
        c[0] = p, c[1] = a, c[3] = n, c[4] = s;
        g.ajouterLigne(c);
    };
    ligne("20", "", "1", "3");
    ligne("", "", "", "");      // a removed case
    ligne("0", "", "2", "1");   // nothing counted
    ligne("4", "1", "5", "1");
    EXPECT_EQ(decompteMois(g), cp1252::depuisUtf8("Section  1 =  5 jours\r\nPrésents  4\r\nAbsents 1\r\n"
                                                     "Section  3 =  20 jours\r\nPrésents  20\r\nAbsents 0\r\n"
                                                     "\r\nNombre de dossiers = 2"));
    EXPECT_EQ(decompteMois(Grille(1, EcranMois::NbColonnes)), "\r\nNombre de dossiers = 0");
}

TEST(Controles, DailyPricesYearsAndLookup)
{
    SiteUtilitaires s;
    s.racine.ecrire("d/VBKRX/tables/nsignal2.SSS",
                    "1\t0\t0101\t3112\t10\t0\r\n1\t95\t0101\t3112\t20\r\n2\t 2024 \t0103\t3103\t30.5\t0\r\n"
                    "1\t2024\t0101\t3112\t\t0\r\n1\t2024\t0101\t3112\t40\t0\r\n");
    ValorisationAbsences v(s.ctx);
    v.LirePJ();
    EXPECT_EQ(v.tabPJ[1][1], "2000");
    EXPECT_EQ(v.tabPJ[2][1], "1995");
    EXPECT_EQ(v.tabPJ[3][1], "2024");
    EXPECT_EQ(v.GetPJ("15/06/2000"), "10");
    EXPECT_EQ(v.GetPJ("31/03/2024"), "30,5");
    EXPECT_EQ(v.tabPJ[3][4], "30,5");
    // The scan ends at the row without a price: the fifth row is never reached.
    EXPECT_EQ(v.GetPJ("01/04/2024"), "");
    // A missing table leaves the one loaded before.
    s.ctx.fs().supprimer("D:\\VBKRX\\tables\\nsignal2.SSS");
    v.LirePJ();
    EXPECT_EQ(v.tabPJ[3][4], "30,5");
    // A period that makes no date: the lookup's own message, and no price.
    s.racine.ecrire("d/VBKRX/tables/nsignal2.SSS", "1\t2024\t3102\t3112\t10\t0\r\n");
    v.LirePJ();
    s.dialogues->attendMessage("Erreur PJ13\r\nb");
    EXPECT_EQ(v.GetPJ("01/03/2024"), "");
    s.dialogues->verifierFin();
}

TEST(Controles, AuthorisationInForce)
{
    SiteUtilitaires s;
    ValorisationAbsences v(s.ctx);
    s.ctx.numDossier = "00001";
    s.ctx.dossiers.typeArret = 53;
    lireDossier(s.ctx);
    ASSERT_EQ(s.ctx.dossiers.nbPC, 2);
    EXPECT_EQ(v.PCEnVigueur("14/03/2024"), 1);
    EXPECT_EQ(v.PCEnVigueur("15/03/2024"), 2);
    EXPECT_EQ(v.PCEnVigueur("31/12/2022"), 0);
    s.ctx.dossiers.tabPriseEnCharge[15][2] = "";
    s.dialogues->attendMessage("13        deb :   /  /    ");
    EXPECT_EQ(v.PCEnVigueur("15/03/2024"), 0);
    s.ctx.dossiers.nbPC = 0;
    EXPECT_EQ(v.PCEnVigueur("15/03/2024"), 0);
    s.dialogues->verifierFin();
}
