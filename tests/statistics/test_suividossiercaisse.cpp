// The billing follow-up per case and fund on the fixture of site_suivis.h, without window.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "common/echec.h"
#include "common/textegrille.h"
#include "platform/imprimante.h"
#include "statistics/site_suivis.h"
#include "statistics/suividossiercaisse.h"

using namespace essai;
using namespace suividc;

namespace {

// Year, first month, last month and case number; case 0 asks for all the cases.
Parametres janvierMars(int64_t dossier = 0) { return {2024, 1, 3, dossier}; }

// Turns a result into the text of its grid, with tabs between cells and a line break after each
// row, so that a whole table is compared in one go.
std::string grilleDe(const Resultat& r)
{
    Grille g;
    remplirGrille(r, g);
    return tg::composer(g, true);
}

} // namespace

TEST(SuiviDossierCaisse, RowsAndTotalsOfEveryCaseWorkedOutByHand)
{
    SiteSuivis s;
    // Cases 3 to 6 created on another workstation since the start-up count.
    s.ctx.nbDossiers = 2;
    Resultat r = Calcul2(s.ctx, janvierMars());
    // The run counts the cases again and stores the count in the context; with the stale 2, cases
    // 3 to 6 would be missing from the table.
    EXPECT_EQ(s.ctx.nbDossiers, 6);
    EXPECT_EQ(grilleDe(r), dore("statistics/data/suivi_dossier_caisse.txt"));
    EXPECT_EQ(r.presences, 41);
    // Amounts are in cents: 273500 is 2 735,00.
    EXPECT_EQ(r.montantPresences, 273500);
    EXPECT_EQ(r.montantFactures, 49750);
    // The January days of section 2 have no price: one line names the case and the day.
    EXPECT_EQ(r.prixManquants.lignes,
              std::vector<std::string>{"Dossier 00003 (section 2) : 3 journées, la première le 01/01/2024"_w});
    EXPECT_TRUE(r.nonLus.vide());
    // March has no file: it is read as an empty month and not created.
    EXPECT_FALSE(s.ctx.fs().existe("D:\\VBKRX\\base202\\AD202403.001"));
    // The context is left on the last month of the range, even though March has no file.
    EXPECT_EQ(s.ctx.anneeCourante, "2024");
    EXPECT_EQ(s.ctx.moisCourant, "03");
}

TEST(SuiviDossierCaisse, OneCaseOnly)
{
    SiteSuivis s;
    Resultat r = Calcul2(s.ctx, janvierMars(2));
    // One row for each fund of the case, the first with no fund at all. The totals add them up: 5
    // + 7 + 2 = 14 days and 350 + 490 + 145 = 985,00, of which 70 + 145 = 215,00 is billed and
    // 770,00 remains. Rows drop trailing zeros where the totals keep two decimals, and zeros are
    // left empty, as in the rest of the third row.
    EXPECT_EQ(grilleDe(r), "N°\tNom\tCaisse\tPrésences\tMontant\tFacturés\tMontant\tReste\tMontant\r\n"_w
                           "2\tMARTIN Paul\t\t5\t350\t\t\t5\t350\r\n"
                           "2\tMARTIN Paul\t11-75\t7\t490\t1\t70\t6\t420\r\n"
                           "2\tMARTIN Paul\t01-175\t2\t145\t2\t145\t\t\r\n"
                           "\t\t\t14\t985,00\t3\t215,00\t11\t770,00\r\n");
    EXPECT_TRUE(r.prixManquants.vide());
}

TEST(SuiviDossierCaisse, ReadsTheSameWithoutReadingAhead)
{
    SiteSuivis s;
    // Reading ahead may change only how the files are read: the result is held against the same
    // expected file as the first test, so both modes must give the same text.
    Resultat r = Calcul2(s.ctx, janvierMars(), Options{false});
    EXPECT_EQ(grilleDe(r), dore("statistics/data/suivi_dossier_caisse.txt"));
}

TEST(SuiviDossierCaisse, AYearWithoutMonthFilesGivesAnEmptyTotalsRow)
{
    SiteSuivis s;
    Resultat r = Calcul2(s.ctx, {2019, 1, 12, 0});
    // The totals row is written even when no case has a row; its zeros are empty cells.
    EXPECT_EQ(grilleDe(r), "N°\tNom\tCaisse\tPrésences\tMontant\tFacturés\tMontant\tReste\tMontant\r\n"_w
                           "\t\t\t\t\t\t\t\t\r\n");
    // The folder name carries the first three digits of the year, 201 for 2019; reading must not
    // create it.
    EXPECT_FALSE(s.ctx.fs().existe("D:\\VBKRX\\base201"));
}

TEST(SuiviDossierCaisse, UnreadableCaseIsLeftOutAndReported)
{
    SiteSuivis s;
    // Removed after the fixture has written it, so case 4 is still within the count but its file
    // can't be opened.
    s.ctx.fs().supprimer("D:\\VBKRX\\dossier0\\R04\\ZDO00004.001");
    Resultat r = Calcul2(s.ctx, janvierMars());
    std::string g = grilleDe(r);
    EXPECT_EQ(g.find("ARNAUD"), std::string::npos);
    // The totals leave out the case as well: its 4 days and 280,00 are gone from 41 and 2 735,00.
    // It had nothing billed, so 497,50 is unchanged.
    EXPECT_NE(g.find("\t\t\t37\t2 455,00\t7\t497,50\t30\t1 957,50\r\n"), std::string::npos) << g;
    EXPECT_EQ(r.nonLus.lignes,
              std::vector<std::string>{"Dossier 00004 : illisible (erreur 53 Fichier introuvable)"});
}

TEST(SuiviDossierCaisse, MonthHeldByAnotherWorkstationIsReportedWhenGivenUp)
{
    SiteSuivis s;
    // A second disk object on the same root plays the other workstation. Its exclusive lock has to
    // be held for the whole of Calcul2, which is why the handle stays in a variable.
    Disque autrePoste(s.racine.chemin());
    auto verrou = autrePoste.ouvrir("D:\\VBKRX\\base202\\AD202402.001", Acces::LectureEcriture,
                                    Partage::VerrouLectureEcriture);
    // Cancel gives the month up; the run then goes on with the other months instead of failing.
    s.dialogues->attendMessage("Patientez Fichier ou Dossier réservé !!! "_w, vb::Cancel);
    Resultat r = Calcul2(s.ctx, janvierMars());
    s.dialogues->verifierFin();
    EXPECT_EQ(r.nonLus.lignes, std::vector<std::string>{"Mois 02/2024 : réservé par un autre poste, non lu"_w});
    // February's 8 days are missing, which leaves 33.
    EXPECT_EQ(r.presences, 41 - 3 - 2 - 2 - 1);
}

TEST(SuiviDossierCaisse, DamagedMonthEndsTheProgram)
{
    SiteSuivis s;
    // 77 bytes take the place of the month's records, and the expected message ends with the same
    // number.
    s.racine.ecrire("d/VBKRX/base202/AD202402.001", std::string(77, 'P'));
    s.dialogues->attendMessage("Erreur très grave fichier D:\\VBKRX\\base202\\AD202402.001   77"_w);
    // Unlike a missing case file or a locked month, this gives no partial result: the message is
    // shown, then the exception leaves Calcul2.
    EXPECT_THROW(Calcul2(s.ctx, janvierMars()), FinProgramme);
    s.dialogues->verifierFin();
}

TEST(SuiviDossierCaisse, ParametersOfTheDialog)
{
    // The four texts as typed and what they must give: the parameters in attendu when refus is
    // null, otherwise that message.
    struct Cas {
        const char *annee, *debut, *fin, *dossier;
        Parametres attendu;
        const char* refus;
    };
    // Both messages are named strings because the cases keep only their c_str() pointers, which
    // must stay valid until the loop ends.
    const std::string mois = "Veuillez vérifier les mois (de 1 à 12, le début avant la fin) ! \r\n\r\nVeuillez corriger.";
    // Empty or 0 takes the clock's year, month 1, the clock's month and all cases. So a start of 4
    // with no end is refused: the end becomes 3. A two-digit year is refused too, not completed.
    const std::string annee = "Veuillez vérifier l'année (de 1980 à 2099) ! \r\n\r\nVeuillez corriger.";
    // The clock says 15 March 2026; the fixture has six cases.
    const std::vector<Cas> cas = {
        {"2024", "1", "3", "", {2024, 1, 3, 0}, nullptr},
        {"", "", "", "", {2026, 1, 3, 0}, nullptr},
        {"0", "0", "0", "0", {2026, 1, 3, 0}, nullptr},
        {" 2023 ", "02", "12", "6", {2023, 2, 12, 6}, nullptr},
        {"2024", "4", "", "", {}, mois.c_str()},
        {"2024", "13", "12", "", {}, mois.c_str()},
        {"2024", "1", "13", "", {}, mois.c_str()},
        {"2024", "x", "3", "", {}, mois.c_str()},
        {"1979", "1", "3", "", {}, annee.c_str()},
        {"24", "1", "3", "", {}, annee.c_str()},
        {"2024", "1", "3", "7", {}, "Le dossier 7 n'existe pas (dernier dossier : 6) ! \r\n\r\nVeuillez corriger."},
        {"2024", "1", "3", "-1", {}, "Le dossier -1 n'existe pas (dernier dossier : 6) ! \r\n\r\nVeuillez corriger."},
        {"2024", "1", "3", "2A", {}, "Le dossier 2A n'existe pas (dernier dossier : 6) ! \r\n\r\nVeuillez corriger."},
    };
    SiteSuivis s;
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.annee) + "|" + c.debut + "|" + c.fin + "|" + c.dossier);
        // Set too low on purpose: case 6 is accepted and case 7 refused against a last case of 6,
        // which holds only if the cases are counted anew.
        s.ctx.nbDossiers = 1; // counted again
        s.ctx.tabParamEdition[5].valeur = c.annee;
        s.ctx.tabParamEdition[6].valeur = c.debut;
        s.ctx.tabParamEdition[7].valeur = c.fin;
        s.ctx.tabParamEdition[8].valeur = c.dossier;
        auto r = lireParametres(s.ctx);
        if (c.refus) {
            ASSERT_TRUE(std::holds_alternative<std::string>(r));
            EXPECT_EQ(std::get<std::string>(r), cp1252::depuisUtf8(c.refus));
            continue;
        }
        // The text after << is evaluated only when the assertion fails, so std::get is not called
        // on a variant that holds parameters.
        ASSERT_TRUE(std::holds_alternative<Parametres>(r)) << std::get<std::string>(r);
        const Parametres& p = std::get<Parametres>(r);
        EXPECT_EQ(p.annee, c.attendu.annee);
        EXPECT_EQ(p.moisDebut, c.attendu.moisDebut);
        EXPECT_EQ(p.moisFin, c.attendu.moisFin);
        EXPECT_EQ(p.dossier, c.attendu.dossier);
    }
}

TEST(SuiviDossierCaisse, DailyPriceOfTheSectionComparedAsDates)
{
    TablePJ t;
    // Each row gives section, year, first and last day as day and month, and price. The price may
    // have a comma, a point or no decimals: "72,50" is 7250 and "60.5" is 6050.
    t.charger({{"1", "2024", "0101", "3006", "70.00"},
               {"1", "2024", "0107", "3112", "72,50"},
               {"2", "2024", "0101", "3112", "100"},
               {"1", "95", "0101", "3112", "50"},
               {"1", "0", "0101", "3112", "60.5"},
               {"3", "2024", "0101", "3112", ""},   // no price: holds nothing
               {"3", "2024", "0101", "3112", "0"},  // a price of 0: holds its days without a price
               {"4", "2024", "3102", "0101", "10"}, // no day of a year
               {"4", "2024", "0101", "3112", "11"}});
    struct Cas {
        int64_t section;
        Date jour;
        // In cents; nullopt when no price holds for the day, be it for want of a row (section 5),
        // for another year (section 2 in 2023) or for a price of 0 (section 3).
        std::optional<int64_t> prix;
    };
    const std::vector<Cas> cas = {
        {1, {2024, 1, 1}, 7000},
        {1, {2024, 6, 30}, 7000},
        // As text "15/07/2024" would lie between "01/01/2024" and "30/06/2024".
        {1, {2024, 7, 15}, 7250},
        {1, {2024, 12, 31}, 7250},
        {2, {2024, 7, 15}, 10000},
        {1, {1995, 3, 1}, 5000},
        {1, {2000, 3, 1}, 6050},
        {2, {2023, 3, 1}, std::nullopt},
        {5, {2024, 3, 1}, std::nullopt},
        {3, {2024, 3, 1}, std::nullopt},
        {4, {2024, 3, 1}, 1100},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::to_string(c.section) + " " + dates::ecran(c.jour));
        EXPECT_EQ(t.GetPJ(c.section, c.jour), c.prix);
    }
    // Loading completes short years in the table itself, 95 to 1995 and 0 to 2000. Rows count from
    // 1 here, so the fourth row given is tabPJ[4].
    EXPECT_EQ(t.tabPJ[4][1], "1995");
    EXPECT_EQ(t.tabPJ[5][1], "2000");
}

TEST(SuiviDossierCaisse, FundsKeptApartAsText)
{
    struct Cas {
        const char *regime, *caisse, *texte;
    };
    // Blanks around both parts are dropped and the first part is brought to two characters, filled
    // with zeros or cut: "1" gives 01, nothing gives 00, "123" gives 12. The second part keeps its
    // length.
    for (const Cas& c : std::vector<Cas>{{"1", "751", "01-751"},
                                         {"", "751", "00-751"},
                                         {" 11 ", " 75 ", "11-75"},
                                         {"01", "175", "01-175"},
                                         {"123", "4", "12-4"}}) {
        EXPECT_EQ(texteFonds(fondsDe(c.regime, c.caisse)), c.texte);
    }
    // Without a separator both pairs would read 1175, and the days of two funds would be added
    // together.
    EXPECT_FALSE(fondsDe("11", "75") == fondsDe("1", "175"));
}

TEST(SuiviDossierCaisse, AmountsAsTheGridWritesThem)
{
    for (auto [c, ligne, total] : std::vector<std::tuple<int64_t, const char*, const char*>>{
             {7250, "72,5", "72,50"},
             {145000, "1450", "1 450,00"},
             {5, "0,05", ",05"},
             {123456789, "1234567,89", "1 234 567,89"}}) {
        // The two forms differ on the same cents: 145000 is 1450 in a row but 1 450,00 in the
        // totals, and 5 is 0,05 in a row but ,05 in the totals, with no zero before the comma.
        EXPECT_EQ(montantLigne(c), ligne);
        EXPECT_EQ(montantTotal(c), total);
    }
}

TEST(SuiviDossierCaisse, ExportReplacesTheFileAndOpensTheSpreadsheet)
{
    SiteSuivis s;
    // The old content would show up in the comparison below if the export kept or extended it.
    s.racine.ecrire("c/QON/suiviDossierCaisse.txt", std::string(5000, 'x'));
    Grille g;
    remplirGrille(Calcul2(s.ctx, janvierMars()), g);
    ASSERT_TRUE(exporter(s.ctx, g));
    // The exported file is the same text as the grid's, so a change of layout touches this test
    // and the first one together.
    EXPECT_EQ(s.racine.lire("c/QON/suiviDossierCaisse.txt"), dore("statistics/data/suivi_dossier_caisse.txt"));
    ASSERT_EQ(s.programmes->appels.size(), 1u);
    EXPECT_EQ(s.programmes->appels[0].nom, "volen_excel");
    // The spreadsheet is started without waiting for it to close.
    EXPECT_FALSE(s.programmes->appels[0].attendu);
    // The program receives the real path on the disk, under the fixture's root, not the drive path
    // of the application.
    EXPECT_EQ(s.programmes->appels[0].arguments,
              std::vector<std::string>{(s.racine.chemin() / "c/QON/suiviDossierCaisse.txt").string()});
}

TEST(SuiviDossierCaisse, PrintInLandscapeUnderItsTitle)
{
    SiteSuivis s;
    ImprimanteEnregistree imp;
    s.ctx.imprimante = &imp;
    Grille g;
    remplirGrille(Calcul2(s.ctx, janvierMars()), g);
    imprimer(s.ctx, g);
    ASSERT_EQ(imp.documents().size(), 1u);
    EXPECT_EQ(imp.dialoguesMontres(), 1);
    const auto& d = imp.documents()[0];
    // The date and time of the clock follow the title with no space between.
    EXPECT_EQ(d.titre, "suivi dossier/pc15/03/2026 10:00:00");
    ASSERT_EQ(d.pages.size(), 1u);
    EXPECT_EQ(d.pages[0].orientation, Orientation::Paysage);
    auto t = imp.textes(0, 0);
    // The case with three funds shows its number and name once.
    EXPECT_EQ(std::count(t.begin(), t.end(), "MARTIN Paul"), 1);
    EXPECT_EQ(std::count(t.begin(), t.end(), "DUPONT Jean"), 1);
    // The general total of what remains to be billed: 2 735,00 - 497,50.
    EXPECT_EQ(std::count(t.begin(), t.end(), "2 237,50"), 1);
    EXPECT_EQ(std::count(t.begin(), t.end(), "01-175"), 1);
}
