/*
 * Checks the closing calendar, a grid with two heading rows, one row per section and one column
 * per day, saved in the work folder. A fresh grid is checked directly, and then
 * CalendrierFermeture is driven through opening, key entry and saving. Marks live in the grid
 * until sauver writes them, so the tests reopen the calendar or load the saved file to see what
 * was kept. The number of sections in the context decides the row count at opening, and scripted
 * dialogues answer for damaged and busy files.
 */
#include <gtest/gtest.h>

#include "attendance/site_transfert.h"
#include "platform/cp1252.h"

using namespace essai;

namespace {
// Takes the first character of each day cell, with "_" for an empty one. A cell holding a blank
// comes out as a blank, so the two stay distinguishable.
std::string ligneCodes(const Grille& g, int r)
{
    std::string s;
    for (int d = 1; d <= 31; ++d) s += g.texte(r, d).empty() ? '_' : g.texte(r, d)[0];
    return s;
}
// The year and month are set after the base constructor has run, and the path and calendar helpers
// read them from the context when called.
struct Cal : SiteTransfert {
    Cal(const char* annee, const char* mois)
    {
        ctx.anneeCourante = annee;
        ctx.moisCourant = mois;
    }
};
}

TEST(Calendrier, PathMonthBeforeYear)
{
    SiteTransfert s;
    EXPECT_EQ(cheminCalendrier(s.ctx, 2025, 2), "D:\\VBKRX\\travail\\fe022025.001");
}

TEST(Calendrier, FreshCalendarKnowsTheMonthLength)
{
    // Days the month lacks are marked "Z" in the first section's row only: February 2025 gives 28
    // empty days, then "ZZZ" for 29 to 31.
    struct Cas { int annee, mois; std::string section1; } cas[] = {
        {2025, 2, std::string(28, '_') + "ZZZ"},
        {2024, 2, std::string(29, '_') + "ZZ"}, // a leap year has its 29 February
        {2025, 4, std::string(30, '_') + "Z"},
        {2025, 11, std::string(30, '_') + "Z"},
        {2025, 3, std::string(31, '_')},
    };
    for (auto& c : cas) {
        Grille g = calendrierVierge(c.annee, c.mois, 3);
        ASSERT_EQ(g.lignes(), 5);
        EXPECT_EQ(g.colonnes(), 32);
        EXPECT_EQ(g.lignesFixes(), 2);
        EXPECT_EQ(ligneCodes(g, 2), c.section1) << c.annee << "-" << c.mois;
        EXPECT_EQ(ligneCodes(g, 3), std::string(31, '_'));
        EXPECT_EQ(ligneCodes(g, 4), std::string(31, '_'));
    }
    Grille g = calendrierVierge(2025, 2, 2);
    EXPECT_EQ(g.texte(0, 0), "Section(s)");
    EXPECT_EQ(g.texte(0, 1), "1");
    EXPECT_EQ(g.texte(0, 31), "31");
    // 1 February 2025 is a Saturday.
    EXPECT_EQ(g.texte(1, 1), "Sa");
    EXPECT_EQ(g.texte(1, 2), "Di");
    EXPECT_EQ(g.texte(1, 3), "Lu");
    EXPECT_EQ(g.texte(1, 5), "Me");
    // Weekday names run on past the month's end: day 31 of February 2025 falls on Monday 3 March.
    EXPECT_EQ(g.texte(1, 31), "Lu");
    EXPECT_EQ(g.texte(2, 0), "1");
    EXPECT_EQ(g.texte(3, 0), "2");
}

TEST(Calendrier, FirstOpeningCreatesTheFileAndQuitterSavesIt)
{
    Cal s("2025", "02");
    CalendrierFermeture c(s.ctx);
    ASSERT_TRUE(c.ouvrir());
    EXPECT_TRUE(s.ctx.fs().existe(c.chemin));
    // Opening only creates the file; its content waits for sauver.
    EXPECT_EQ(s.ctx.fs().longueur(c.chemin), 0);
    EXPECT_EQ(s.ctx.presences.dateTmp, "01022025");
    EXPECT_EQ(s.ctx.tabJoursSemaine[1], "Dimanche");
    EXPECT_EQ(s.ctx.tabJoursSemaine[7], "Samedi");
    EXPECT_TRUE(c.touche(3, 10, 'c'));
    ASSERT_TRUE(c.sauver());

    CalendrierFermeture d(s.ctx);
    ASSERT_TRUE(d.ouvrir());
    EXPECT_EQ(ligneCodes(d.grille2, 2), std::string(28, '_') + "ZZZ");
    EXPECT_EQ(ligneCodes(d.grille2, 3), std::string(9, '_') + "C" + std::string(21, '_'));
    EXPECT_EQ(d.grille2.texte(1, 1), "Sa");
    EXPECT_EQ(d.grille2.lignesFixes(), 2);
}

TEST(Calendrier, KeysSetAndEmptyTheMarks)
{
    Cal s("2025", "03");
    CalendrierFermeture c(s.ctx);
    ASSERT_TRUE(c.ouvrir());
    // Each step starts from the cell the previous one left. An empty cell accepts only a mark
    // letter, while a marked cell is emptied by whichever key is tried here, so "z" on "C" clears
    // it and a second "z" is needed to set "Z".
    struct Pas { char touche; bool change; const char* apres; } pas[] = {
        {'x', false, ""}, {'c', true, "C"}, {'z', true, ""}, {'z', true, "Z"}, {'q', true, ""},
        {'S', true, "S"}, {'1', true, ""},
    };
    for (auto& p : pas) {
        EXPECT_EQ(c.touche(2, 5, p.touche), p.change) << p.touche;
        EXPECT_EQ(c.grille2.texte(2, 5), p.apres) << p.touche;
    }
    EXPECT_TRUE(c.supprimer(2, 5));
    EXPECT_EQ(c.grille2.texte(2, 5), " ");
    // Only section rows and day columns take marks.
    EXPECT_FALSE(c.touche(1, 5, 'z'));
    EXPECT_FALSE(c.touche(2, 0, 'z'));
    EXPECT_FALSE(c.supprimer(0, 3));
    EXPECT_EQ(c.grille2.texte(1, 5), "Me");
}

TEST(Calendrier, FollowsTheNumberOfSections)
{
    Cal s("2025", "04");
    s.ctx.nbSections = 2;
    // Section 2 sits in grid row 3, below the two heading rows.
    s.ecrireCalendrier({{2, 3, "Z"}});
    s.ctx.nbSections = 3;
    CalendrierFermeture c(s.ctx);
    ASSERT_TRUE(c.ouvrir());
    ASSERT_EQ(c.grille2.lignes(), 5);
    EXPECT_EQ(c.grille2.texte(4, 0), "3");
    EXPECT_EQ(ligneCodes(c.grille2, 4), std::string(31, '_'));
    EXPECT_EQ(c.grille2.texte(3, 3), "Z");

    s.ctx.nbSections = 1;
    CalendrierFermeture d(s.ctx);
    ASSERT_TRUE(d.ouvrir());
    EXPECT_EQ(d.grille2.lignes(), 3);
    ASSERT_TRUE(d.sauver());
    Grille lue;
    lue.chargerFichier(s.ctx.fs(), d.chemin);
    EXPECT_EQ(lue.lignes(), 3);
}

TEST(Calendrier, DamagedFileIsReportedAndKept)
{
    Cal s("2025", "04");
    std::string chemin = cheminCalendrierCourant(s.ctx);
    s.ctx.fs().ecrireTout(chemin, "abimé"_w);
    s.dialogues->attendMessageDebut("Erreur n° 62 "_w);
    CalendrierFermeture c(s.ctx);
    EXPECT_FALSE(c.ouvrir());
    EXPECT_EQ(s.ctx.fs().lireTout(chemin), "abimé"_w);
}

TEST(Calendrier, BusyFileIsWaitedForOrLeftUnchanged)
{
    Cal s("2025", "04");
    CalendrierFermeture c(s.ctx);
    ASSERT_TRUE(c.ouvrir());
    c.touche(2, 3, 'z');
    {
        // The handle lives only in this block, so the second save finds the file free and still
        // has the mark in its grid.
        auto autre = s.ctx.fs().ouvrir(c.chemin, Acces::LectureEcriture, Partage::VerrouEcriture);
        s.dialogues->attendMessage("Patientez Fichier ou Dossier réservé !!! "_w, vb::Cancel);
        EXPECT_FALSE(c.sauver());
    }
    EXPECT_EQ(s.ctx.fs().longueur(c.chemin), 0);
    ASSERT_TRUE(c.sauver());
    Grille lue;
    lue.chargerFichier(s.ctx.fs(), c.chemin);
    EXPECT_EQ(lue.texte(2, 3), "Z");
}
