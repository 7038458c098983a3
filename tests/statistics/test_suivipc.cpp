// The follow-up of care authorisations on the fixture of site_suivis.h, without window.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/echec.h"
#include "common/textegrille.h"
#include "platform/imprimante.h"
#include "statistics/site_suivis.h"
#include "statistics/suivipc.h"

using namespace essai;

namespace {

// Tests the list of open care authorisations built by suivipc::charger and its printing by
// suivipc::imprimer. Each test builds its own SiteSuivis, may change its files or cases, then
// loads a Grille from s.ctx and compares cells, report or recorded printer output. The printing
// tests load the grid first, since imprimer works on the grid it is given. Row 0 holds this
// header, so cases start at row 1.
const char* const entete = "N°\tNom\tCaisse\tDate FIN PC\r\n";

} // namespace

TEST(SuiviPC, OpenCasesWithTheirLastAuthorisationSortedByName)
{
    SiteSuivis s;
    s.ctx.nbDossiers = 0; // counted again from auxil
    Grille g;
    suivis::Rapport r = suivipc::charger(s.ctx, g);
    EXPECT_TRUE(r.vide());
    EXPECT_TRUE(g.visible());
    EXPECT_EQ(g.lignesFixes(), 1);
    EXPECT_EQ(g.colonnesFixes(), 0);
    // 4 is closed; 6's exit date of zeros leaves it open, without authorisation; 3's
    // authorisation has no end; 5's last one ends before its first; upper case sorts first.
    EXPECT_EQ(tg::composer(g, true), cp1252::depuisUtf8(std::string(entete) +
                                                        "3\tBERNARD Léa\t1-751\t\r\n"
                                                        "6\tCARON Marc\t-\t\r\n"
                                                        "1\tDUPONT Jean\t2-123\t31/12/2024\r\n"
                                                        "2\tMARTIN Paul\t1-175\t31/12/2024\r\n"
                                                        "5\tmartin Alice\t2-999\t29/02/2024\r\n"));
    for (int c = 0; c < g.colonnes(); ++c) EXPECT_EQ(g.largeurColonne(c), Grille::LargeurAuto);
}

// The added case gets number 7 and sorts after case 2, which has the same name: header, BERNARD,
// CARON, DUPONT, then 2 at row 4 and 7 at row 5. Regime "01" keeps its zero, while the trailing
// blank of "751 " is dropped, giving "01-751".
TEST(SuiviPC, EqualNamesInCaseOrderAndRegimeAsStored)
{
    SiteSuivis s;
    s.dossier("MARTIN", "Paul", "", "1", {{"01012024", "01", "751 ", "", "3112202"}});
    Grille g;
    suivipc::charger(s.ctx, g);
    ASSERT_EQ(g.lignes(), 7);
    EXPECT_EQ(g.texte(4, 0), "2");
    EXPECT_EQ(g.texte(5, 0), "7");
    EXPECT_EQ(g.texte(5, 2), "01-751");
    EXPECT_EQ(g.texte(5, 3), "3112202"); // not a date: shown as stored
}

TEST(SuiviPC, NoOpenCaseGivesTheHeaderRowAlone)
{
    SiteSuivis s;
    // Emptying auxil leaves no case to list, though the case files themselves stay on disk.
    s.ctx.fs().ecrireTout("D:\\VBKRX\\dossier0\\auxil.001", "");
    Grille g;
    suivipc::charger(s.ctx, g);
    EXPECT_EQ(tg::composer(g, true), cp1252::depuisUtf8(entete));
}

TEST(SuiviPC, UnreadableCaseIsReported)
{
    SiteSuivis s;
    s.ctx.fs().supprimer("D:\\VBKRX\\dossier0\\R02\\ZDO00002.001");
    Grille g;
    suivis::Rapport r = suivipc::charger(s.ctx, g);
    // The header plus four of the five open cases: the one that fails is left out without stopping
    // the load.
    EXPECT_EQ(g.lignes(), 5);
    EXPECT_EQ(r.texte(), "Dossiers non lus, absents de la liste :\r\nDossier 00002 : illisible (erreur 53 Fichier introuvable)");
}

TEST(SuiviPC, PrintWithTheDialogUnderItsTitle)
{
    SiteSuivis s;
    ImprimanteEnregistree imp;
    s.ctx.imprimante = &imp;
    Grille g;
    suivipc::charger(s.ctx, g);
    suivipc::imprimer(s.ctx, g);
    ASSERT_EQ(imp.documents().size(), 1u);
    EXPECT_EQ(imp.dialoguesMontres(), 1);
    // The title ends with the context clock's time, which is fixed, so the text can be compared
    // exactly.
    EXPECT_EQ(imp.documents()[0].titre, "suivi pc 15/03/2026 10:00:00");
    EXPECT_EQ(imp.documents()[0].pages[0].orientation, Orientation::Portrait);
    auto t = imp.textes(0, 0);
    EXPECT_NE(std::find(t.begin(), t.end(), "29/02/2024"), t.end());

    // The print dialog cancelled: nothing printed.
    imp.setReponseDialogue(false);
    // The count stays at 1, the document of the first call.
    suivipc::imprimer(s.ctx, g);
    EXPECT_EQ(imp.documents().size(), 1u);
}

TEST(SuiviPC, PrinterFailureFollowsThePrinterConvention)
{
    SiteSuivis s;
    ImprimanteEnregistree imp;
    s.ctx.imprimante = &imp;
    Grille g;
    suivipc::charger(s.ctx, g);
    imp.simulerPanne(true);
    // The message and the answer are scripted before the call because imprimer asks for them while
    // it runs; answering "*" gives up and ends in FinProgramme. verifierFin then checks the
    // script.
    s.dialogues->attendMessageDebut("Imprimante !!!! ");
    s.dialogues->attendSaisie("Pour ABANDONNER appuyer sur * ", "*");
    EXPECT_THROW(suivipc::imprimer(s.ctx, g), FinProgramme);
    s.dialogues->verifierFin();
}
