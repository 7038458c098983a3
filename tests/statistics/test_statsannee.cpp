/*
 * Runs stats::StatsAnnee over a fixture year and compares the grid it fills, row by row, with sums
 * worked out by hand. Two tests go below the grid: one to compterMois for the day codes, one to
 * PrixAnnee for the daily prices. The year and the last month travel as text in edition parameters
 * 5 and 6, which parametresStats takes from the context. Amounts are counted in cents, and a zero
 * is shown as an empty cell. Days that needed special treatment are named in the returned report.
 */
#include <gtest/gtest.h>

#include "common/nombres.h"
#include "platform/grille.h"
#include "statistics/site_stats.h"
#include "statistics/statsannee.h"

using essai::enregistrement;
using essai::repete;

namespace {

using Ligne = std::vector<std::string>;

// Starts the fixture and keeps the grid as a member, so that a test can read its rows after lancer
// has returned.
struct Annee : essai::AnneeStat {
    Grille g;
    Annee() { demarrer(); }
    stats::ResultatStats lancer(const std::string& annee, const std::string& limite = "")
    {
        ctx.tabParamEdition[5].valeur = annee;
        // Written on each call, so a run without a limit clears the one left by an earlier run;
        // empty means the whole year.
        ctx.tabParamEdition[6].valeur = limite;
        return stats::StatsAnnee(ctx, stats::parametresStats(ctx), g);
    }
    Ligne ligne(int r) const
    {
        Ligne l;
        for (int c = 0; c < g.colonnes(); ++c) l.push_back(g.texte(r, c));
        return l;
    }
    // Row of month m (13: the subtotal) of section s.
    static int rang(int s, int m) { return 2 + (s - 1) * 14 + (m - 1); }
};

// A month without days keeps its row, with the section and the month filled in and the other seven
// cells empty.
const Ligne vide(const std::string& s, const std::string& m) { return {s, m, "", "", "", "", "", "", ""}; }

} // namespace

TEST(StatsAnnee, AnneeCompteeCommeALaMain)
{
    Annee a;
    const auto r = a.lancer("2024");
    // Two title rows, thirteen rows and a blank one for section 1, thirteen rows and two blank
    // ones for section 2, then the general total: 2 + 14 + 15 + 1 = 32.
    ASSERT_EQ(a.g.lignes(), 32);
    ASSERT_EQ(a.g.colonnes(), 9);
    EXPECT_EQ(a.ligne(0), Ligne(9, "Stats 2024"));
    EXPECT_EQ(a.ligne(1), (Ligne{"S°"_w, "Mois", "Présences"_w, "Montant", "Facturés"_w, "Montant", "Reste", "Montant",
                                 "Prix"}));
    // Section 1: 100.50 a day to June, 110.00 from July; October holds the days of the
    // record of the unknown section 5.
    const std::vector<Ligne> s1 = {
        {"01", "01", "38", "3 819,00", "2", "201,00", "36", "3 618,00", "100,5"},
        {"01", "02", "44", "4 422,00", "", "", "44", "4 422,00", ""},
        {"01", "03", "58", "5 829,00", "", "", "58", "5 829,00", ""},
        {"01", "04", "30", "3 015,00", "", "", "30", "3 015,00", ""},
        vide("01", "05"),
        {"01", "06", "15", "1 507,50", "10", "1 005,00", "5", "502,50", "100,5"},
        {"01", "07", "10", "1 100,00", "5", "550,00", "5", "550,00", "110"},
        vide("01", "08"),
        vide("01", "09"),
        {"01", "10", "2", "220,00", "", "", "2", "220,00", ""},
        vide("01", "11"),
        vide("01", "12"),
        {"01", "s/total", "197", "19 912,50", "17", "1 756,00", "180", "18 156,50", ""},
    };
    // Among the months, the price is filled only where days were billed: January has 201,00 for 2
    // days and shows 100,5, February has none billed and shows nothing. The subtotal leaves it
    // empty even with 17 billed days.
    for (int m = 1; m <= 13; ++m) EXPECT_EQ(a.ligne(Annee::rang(1, m)), s1[size_t(m - 1)]) << m;
    EXPECT_EQ(a.ligne(15), Ligne(9, ""));
    // Section 2: September at both of its prices, day by day.
    for (int m = 1; m <= 12; ++m) {
        Ligne attendue = vide("02", zeros(m, 2));
        if (m == 2) attendue = {"02", "02", "5", "401,25", "", "", "5", "401,25", ""};
        // 15 days at 80.25, the rate of February's 401,25 for 5 days, and 15 at 90.00, the rate of
        // November, make 1 203,75 + 1 350,00 = 2 553,75.
        if (m == 9) attendue = {"02", "09", "30", "2 553,75", "", "", "30", "2 553,75", ""};
        if (m == 11) attendue = {"02", "11", "8", "720,00", "", "", "8", "720,00", ""};
        EXPECT_EQ(a.ligne(Annee::rang(2, m)), attendue) << m;
    }
    EXPECT_EQ(a.ligne(Annee::rang(2, 13)), (Ligne{"02", "s/total", "43", "3 675,00", "", "", "43", "3 675,00", ""}));
    EXPECT_EQ(a.ligne(29), Ligne(9, ""));
    EXPECT_EQ(a.ligne(30), Ligne(9, ""));
    // The sum of the two subtotals: 197 + 43 = 240 days and 19 912,50 + 3 675,00 = 23 587,50.
    EXPECT_EQ(a.ligne(31), (Ligne{"GENERAL", "", "240", "23 587,50", "17", "1 756,00", "223", "21 831,50", ""}));

    EXPECT_EQ(r.rapport.lignes(),
              (std::vector<std::string>{
                  "Dossier n° 99 (mois 02/2024) : ce numéro n'est pas dans le fichier des dossiers, ses jours sont ignorés"_w,
                  "Fichier D:\\VBKRXSSS\\base202\\AD202410.KRX : section 5 du dossier n° 6 inconnue, ses jours sont "
                  "comptés en section 1"_w}));

    // The look of the table.
    EXPECT_EQ(a.g.lignesFixes(), 2);
    EXPECT_EQ(a.g.colonnesFixes(), 0);
    EXPECT_EQ(a.g.fond, couleur::Blanc);
    EXPECT_TRUE(a.g.fusionColonne(0));
    EXPECT_TRUE(a.g.fusionLigne(0));
    EXPECT_EQ(a.g.blocFusion(3, 0), (Grille::Bloc{2, 0, 14, 0})); // "01" over its thirteen rows
    EXPECT_EQ(a.g.alignementColonne(3), aligne::DroiteCentre);
    EXPECT_EQ(a.g.alignementColonne(4), aligne::CentreCentre);
    EXPECT_EQ(a.g.largeurColonne(1), Grille::LargeurAuto);
    EXPECT_TRUE(a.g.visible());
}

TEST(StatsAnnee, JusquAuMois)
{
    // A limit of 6 keeps January to June: 38 + 44 + 58 + 30 + 15 = 185 in section 1, and 5 more
    // from section 2 in February give 190. Limits of 0, 13 or nothing count all twelve months.
    struct Cas { const char* limite; const char* presencesS1; const char* general; };
    const Cas cas[] = {{"6", "185", "190"}, {"0", "197", "240"}, {"13", "197", "240"}, {"", "197", "240"},
                       {"1", "38", "38"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.limite);
        Annee a;
        a.lancer("2024", c.limite);
        EXPECT_EQ(a.g.texte(Annee::rang(1, 13), 2), c.presencesS1);
        EXPECT_EQ(a.g.texte(31, 2), c.general);
    }
    Annee a;
    a.lancer("2024", "6");
    EXPECT_EQ(a.ligne(Annee::rang(1, 13)), (Ligne{"01", "s/total", "185", "18 592,50", "12", "1 206,00", "173",
                                                  "17 386,50", ""}));
    // The months after the limit keep their rows, emptied, so the row numbers given by rang hold
    // for every limit.
    EXPECT_EQ(a.ligne(Annee::rang(1, 7)), vide("01", "07"));
    EXPECT_EQ(a.ligne(31), (Ligne{"GENERAL", "", "190", "18 993,75", "12", "1 206,00", "178", "17 787,75", ""}));
}

TEST(StatsAnnee, JoursSansPrixComptesAZeroEtSignales)
{
    Annee a;
    const auto r = a.lancer("2023");
    // The 41 days stay in the presences and in the rest although they have no price; their amount
    // is zero, hence the empty cells. The report is the one place that tells this from a month
    // without days.
    EXPECT_EQ(a.ligne(Annee::rang(1, 12)), (Ligne{"01", "12", "41", "", "", "", "41", "", ""}));
    EXPECT_EQ(a.ligne(Annee::rang(2, 12)), (Ligne{"02", "12", "31", "2 325,00", "", "", "31", "2 325,00", ""}));
    EXPECT_EQ(r.rapport.lignes(),
              std::vector<std::string>{"Section 1, mois 12/2023 : des jours sans prix de journée sont comptés à 0"_w});
}

TEST(StatsAnnee, CodesComptes)
{
    // Counted: every code but blank, ".", "A", "C" (either case), "<" and ">"; billed: "F"
    // and "f"; the days a month lacks are not counted.
    struct Cas { std::string jours; int mois; int presences, factures; };
    const Cas cas[] = {
        {"PXERGNWSTFf" + repete(' ', 20), 1, 11, 2},
        {"AaCc.<> " + repete(' ', 23), 1, 0, 0},
        {repete('F', 31), 2, 29, 29},
        {repete('P', 31), 4, 30, 0},
        {repete('P', 31), 5, 31, 0},
    };
    essai::SiteStats s;
    s.demarrer();
    s.ctx.nbSections = 2;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.jours);
        // A new table for each case: with one month counted into it, the subtotal in slot 13 and
        // the general total must both equal that month.
        stats::TableStats t(2);
        stats::Rapport r;
        const stats::PrixAnnee prix(s.ctx, 2024);
        stats::compterMois(enregistrement(1, 0, c.jours), "AD", 2024, c.mois, 1, prix, t, r);
        EXPECT_EQ(t.sections[1][size_t(c.mois)].presences, c.presences);
        EXPECT_EQ(t.sections[1][size_t(c.mois)].factures, c.factures);
        EXPECT_EQ(t.sections[1][13], t.sections[1][size_t(c.mois)]);
        EXPECT_EQ(t.general, t.sections[1][size_t(c.mois)]);
        // SitePrincipal's one price: 100.50 for section 1 all year.
        EXPECT_EQ(t.general.montant, c.presences * 10050);
        EXPECT_TRUE(r.vide());
    }
}

TEST(StatsAnnee, PrixDeLaSectionDuJour)
{
    essai::SiteStats s;
    s.ecrire("tables\\nsignal2.SSS", "1\t2024\t0101\t3112\t50.00\t\r\n1\t2024\t0101\t3112\t60.00\t\r\n"
                                      "2\t2024\t0101\t3112\t70.00\t\r\n2\t2024\t0103\t3103\t0\t\r\n\r\n");
    s.demarrer();
    const stats::PrixAnnee p(s.ctx, 2024);
    EXPECT_EQ(p.prix(1, 5, 10), 6000); // the later row of the table
    EXPECT_EQ(p.prix(2, 5, 10), 7000); // its own section's row, not the last one of the table
    // The row with price 0 runs from 1 to 31 March and covers this day, yet the 70.00 of the
    // year-long row before it must remain.
    EXPECT_EQ(p.prix(2, 3, 10), 7000); // a price of 0 is no price
    // The table has no row for 2025; -1 stands for a missing price.
    EXPECT_EQ(stats::PrixAnnee(s.ctx, 2025).prix(1, 5, 10), -1);
}

TEST(StatsAnnee, AnneeParDefautEtMoisAbsents)
{
    Annee a;
    // An empty year falls back on the clock's, 2026.
    a.lancer("");
    EXPECT_EQ(a.g.texte(0, 0), "Stats 2026");
    EXPECT_EQ(a.g.texte(31, 2), "");
    // Reading a month that has no file must leave the disk as it was, down to the folder of the
    // decade.
    EXPECT_FALSE(std::filesystem::exists(a.racine.chemin() / "d/VBKRXSSS/base202/AD202601.KRX"));
    a.lancer("2031");
    EXPECT_FALSE(std::filesystem::exists(a.racine.chemin() / "d/VBKRXSSS/base203"));
}

TEST(StatsAnnee, MontantSousUnEuroAffiche)
{
    essai::SiteStats s;
    s.ecrire("tables\\nsignal2.SSS", "1\t2024\t0101\t3112\t0.40\t\r\n\r\n");
    s.ajouter({"KERVELLA", "Noé"_w, "01012023", "", "01012018", "1", "Kervella", "Yves", "1850629000111", "22", "", "1",
               "291", "MAL"});
    // One billed day, the first of May; the 30 dots are not counted.
    s.mois(2024, 5, {enregistrement(1, 1, "F" + repete('.', 30))});
    s.demarrer();
    s.ctx.tabParamEdition[5].valeur = "2024";
    Grille g;
    stats::StatsAnnee(s.ctx, stats::parametresStats(s.ctx), g);
    // Row 6 is rang(1, 5) = 2 + 0 + 4.
    EXPECT_EQ(g.texte(6, 1), "05");
    EXPECT_EQ(g.texte(6, 2), "1");
    EXPECT_EQ(g.texte(6, 3), "0,40"); // only a true zero is left empty
    EXPECT_EQ(g.texte(6, 5), "0,40");
    // The only day is billed, so the rest is 1 - 1 = 0 days and 40 - 40 = 0 cents, both left
    // empty.
    EXPECT_EQ(g.texte(6, 6), "");
    EXPECT_EQ(g.texte(6, 7), "");
    // The price drops its trailing zero, while the amounts keep two decimals.
    EXPECT_EQ(g.texte(6, 8), "0,4");
}
