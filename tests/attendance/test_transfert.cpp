/*
 * Exercises the transfer that fills a month from the case files: it keeps the cases present in the
 * month and in the chosen sections, gives each its 31 day codes, sorts them and appends them to
 * the month file and the grid. A run opens the screen, calls preparer(), toggles sections with
 * basculer(), then calls OK(), whose result names the outcome. Messages are queued on the scripted
 * dialogs before OK(), which is where they appear. The remaining tests call the pre-fill, presence
 * and sort-key functions directly, without a screen.
 */
#include <gtest/gtest.h>

#include "attendance/ecranmois.h"
#include "attendance/site_transfert.h"
#include "attendance/transfert.h"
#include "casefiles/verrousite.h"
#include "common/echec.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"

using namespace essai;

namespace {
constexpr int J1 = EcranMois::ColJour1;
int col(int jour) { return J1 + jour - 1; }

// Records what the progress bar was told. The value -1 shows that a call never came, and cachee
// counts the hides so that a doubled one is noticed.
struct AvancementNote : Avancement {
    int maximum = -1, dernier = -1, cachee = 0;
    void montrerBarre(int m) override { maximum = m; }
    void valeurBarre(int v) override { dernier = v; }
    void cacherBarre() override { ++cachee; }
};

// The fixture of the golden file: February 2025, mode "A", two sections, section 2 with a
// forfait journalier.
struct Fevrier : SiteTransfert {
    // Destroyed before the base class, so the screen goes away while the context it was built on
    // still exists.
    std::unique_ptr<EcranMois> ecran;
    // Borrowed from the context, which owns the object once it has been moved there.
    AvancementNote* avancement;
    Fevrier()
    {
        ctx.anneeCourante = "2025";
        ctx.moisCourant = "02";
        // Indexed by section number: 18 at index 2 concerns section 2, and section 1 has zero.
        ctx.tabForfaitJournalier = {0.0f, 0.0f, 18.0f};
        auto a = std::make_unique<AvancementNote>();
        avancement = a.get();
        ctx.avancement = std::move(a);
        // Case numbers follow the order of these calls. Inserting a case in the middle would
        // renumber the later ones and invalidate the golden file and the expected rows.
        ajouterCas("PETITJEAN", "Jules", "01092020", "", "1");   // 1
        ajouterCas("MARTINEZ", "Hugo", "10022025", "20022025", "2"); // 2
        ajouterCas("BERNARD", "Anne", "01092020", "01022025", "1");  // 3: left on the 1st
        ajouterCas("LEFEBVRE", "Luc", "01092023", "02022025", "2");  // 4: left on the 2nd
        ajouterCas("MOREAU", "Inès"_w, "05032025", "", "2");          // 5: after the month
        ajouterCas("", "Sans nom", "01092020", "", "1");              // 6: no name
        ajouterCasAbime();                                             // 7
        ajouterCas("PETIT", "Zoé"_w, "01012024", "", "1");            // 8
        ajouterCas("ROUX", "Paul", "01092020", "31012025", "1");      // 9: left before
        // Each entry is section, day, code. The two sections differ on purpose, so that a calendar
        // row taken from the wrong section changes the result.
        ecrireCalendrier({{1, 1, "Z"}, {1, 2, "Z"}, {1, 14, "C"}, {1, 20, "S"},
                          {2, 8, "Z"}, {2, 9, "Z"}, {2, 20, "S"}, {2, 21, "C"}});
    }
    EcranMois& ouvrir()
    {
        ecran = std::make_unique<EcranMois>(ctx);
        EXPECT_TRUE(ecran->AFFICHE());
        return *ecran;
    }
};
}

TEST(Transfert, EmptyMonthGivesTheGoldenFileAndSkipsTheDamagedCase)
{
    Fevrier s;
    EcranMois& e = s.ouvrir();
    TransfertMois t(s.ctx, e);
    t.preparer();
    t.basculer(1);
    t.basculer(2);
    s.dialogues->attendMessage("Dossiers illisibles, non transférés :\r\n00007 : Erreur n° 62 "_w +
                               descriptionErreur(62));
    EXPECT_EQ(t.OK(), TransfertMois::Issue::Fait);
    EXPECT_EQ(s.lireMois("AD202502.001"), dore("attendance/data/transfert_AD202502"));
    // Nine cases less 3 (left on the 1st), 6 (no name), 7 (damaged) and 9 (left before the month)
    // leave 1, 2, 4, 5 and 8.
    EXPECT_EQ(t.nbTransferes(), 5);
    EXPECT_EQ(s.ctx.nbDossiers, 9);
    EXPECT_EQ(s.ctx.numDossier, "00008"); // the last case read
    EXPECT_EQ(s.avancement->maximum, 9);
    EXPECT_EQ(s.avancement->dernier, 9);
    EXPECT_EQ(s.avancement->cachee, 1);

    Grille& g = e.grille1;
    ASSERT_EQ(g.lignes(), 6);
    EXPECT_EQ(g.lignesFixes(), 1);
    EXPECT_TRUE(g.visible());
    EXPECT_EQ(g.texte(1, EcranMois::ColDossier), "LEFEBVRE Luc");
    EXPECT_EQ(g.texte(3, EcranMois::ColDossier), "MOREAU Inès"_w);
    // Rows are sorted on five letters of the name and then the case number, across sections.
    // PETITJEAN, case 1, gives PETIT00001 and so comes before PETIT, case 8, with PETIT00008. The
    // caption itself is shortened to eight and four letters.
    EXPECT_EQ(g.texte(4, EcranMois::ColDossier), "PETITJEA Jule");
    EXPECT_EQ(g.texte(2, EcranMois::ColNumero), "2");
    EXPECT_EQ(g.texte(2, EcranMois::ColS), "2");
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(g.texte(r, EcranMois::ColCle), std::to_string(r));
    // Counts: X, S, E, R, P present (zero shown), A and C absent.
    EXPECT_EQ(g.texte(2, EcranMois::ColP), "11");
    EXPECT_EQ(g.texte(2, EcranMois::ColA), "1");
    // Admitted after the month, this case still receives the calendar's S on the 20th, which
    // counts as a presence.
    EXPECT_EQ(g.texte(3, EcranMois::ColP), "1");
    // February has 28 days; two closed days and one C leave 25. The S of the 20th is ignored in
    // section 1, which has no forfait, and the day stays P.
    EXPECT_EQ(g.texte(4, EcranMois::ColP), "25");
    // Pink calendar days, cream odd rows, white even rows.
    EXPECT_EQ(g.cellule(1, col(8)).fond, couleurAD::rose);
    EXPECT_EQ(g.cellule(1, col(21)).fond, couleurAD::rose);
    EXPECT_EQ(g.cellule(1, col(3)).fond, couleurAD::creme);
    EXPECT_EQ(g.cellule(2, col(3)).fond, couleurAD::blanc);
    // S is a calendar code too, but it leaves the ordinary row shading; the pink goes to Z and C.
    EXPECT_EQ(g.cellule(2, col(20)).fond, couleurAD::blanc);
    EXPECT_EQ(g.cellule(3, col(20)).fond, couleurAD::creme);
    // Day columns whose first row is "." are hidden; the others stay.
    for (int d : {8, 9, 29, 30, 31}) EXPECT_EQ(g.largeurColonne(col(d)), 0) << d;
    // Days 1 and 2 are closed for section 1, whose cases come lower down. The first row belongs to
    // section 2 and has no "." there, so the columns stay visible.
    for (int d : {1, 2, 14, 20}) EXPECT_NE(g.largeurColonne(col(d)), 0) << d;
    EXPECT_EQ(g.ligne, 1);
    EXPECT_EQ(g.colonne, EcranMois::ColDossier);
}

TEST(Transfert, WhileARebuildRunsElsewhereItSaysSoAndWritesNothing)
{
    Fevrier s;
    EcranMois& e = s.ouvrir();
    const std::string avant = s.lireMois("AD202502.001");
    // The handle must live until the end of the test: it stands for the rebuild in progress and
    // denies every other opening of the lock file.
    auto refection = s.ctx.fs().ouvrir(verrousite::chemin(s.ctx), Acces::LectureEcriture,
                                       Partage::VerrouLectureEcriture);
    TransfertMois t(s.ctx, e);
    t.preparer();
    t.basculer(1);
    s.dialogues->attendMessage(verrousite::messageRefection(), vb::Cancel);
    EXPECT_EQ(t.OK(), TransfertMois::Issue::Abandon);
    EXPECT_EQ(s.lireMois("AD202502.001"), avant);
    // One line is the header alone, so no case reached the grid either.
    EXPECT_EQ(e.grille1.lignes(), 1);
    EXPECT_TRUE(e.grille1.visible());
}

TEST(Transfert, OnlyTheChosenSections)
{
    Fevrier s;
    EcranMois& e = s.ouvrir();
    TransfertMois t(s.ctx, e);
    t.preparer();
    EXPECT_EQ(t.grille3.texte(0, 0), "Sections");
    EXPECT_EQ(t.grille3.texte(0, 1), "Click(X)");
    EXPECT_EQ(t.grille3.texte(1, 1), "");
    t.basculer(1);
    t.basculer(2);
    // A second toggle cancels the first, leaving section 1 as the sole choice.
    t.basculer(2);
    s.dialogues->attendMessageDebut("Dossiers illisibles");
    EXPECT_EQ(t.OK(), TransfertMois::Issue::Fait);
    std::string m = s.lireMois("AD202502.001");
    // Cases 1 and 8 are the ones of section 1 that remain in the month; the second record starts
    // at byte 38.
    ASSERT_EQ(m.size(), 2 * 38u);
    EXPECT_EQ(m.substr(0, 7), "1    1 ");
    EXPECT_EQ(m.substr(38, 7), "8    1 ");
}

TEST(Transfert, NothingChosenStaysInTheChoice)
{
    Fevrier s;
    EcranMois& e = s.ouvrir();
    TransfertMois t(s.ctx, e);
    t.preparer();
    // No message is queued, since this outcome is reported through the result alone.
    EXPECT_EQ(t.OK(), TransfertMois::Issue::RienChoisi);
    EXPECT_EQ(s.lireMois("AD202502.001"), "");
}

TEST(Transfert, WithoutCalendarAsksForIt)
{
    // A calendar file that is absent and one of zero length must lead to the same message and the
    // same result.
    for (bool vide : {false, true}) {
        Fevrier s;
        std::string cal = cheminCalendrierCourant(s.ctx);
        if (vide) s.ctx.fs().ecrireTout(cal, "");
        else s.ctx.fs().supprimer(cal);
        EcranMois& e = s.ouvrir();
        TransfertMois t(s.ctx, e);
        t.preparer();
        t.basculer(1);
        s.dialogues->attendMessage("Activer Fermeture");
        EXPECT_EQ(t.OK(), TransfertMois::Issue::CalendrierVide);
        EXPECT_EQ(s.lireMois("AD202502.001"), "");
        // The opening creates the calendar file, empty.
        EXPECT_TRUE(s.ctx.fs().existe(cal));
        EXPECT_EQ(s.ctx.fs().longueur(cal), 0);
    }
}

TEST(Transfert, ExistingRowsAskFirstAndAppendAfterDeletedSlots)
{
    for (int reponse : {vb::No, vb::Yes}) {
        Fevrier s;
        // One occupied record and one free slot, 76 bytes in all. The new records must go after
        // the slot and not into it.
        std::string avant = ad("3", "1", "PPPP") + ad("0", "0", "");
        s.ecrireMois("AD202502.001", {avant});
        EcranMois& e = s.ouvrir();
        TransfertMois t(s.ctx, e);
        t.preparer();
        t.basculer(2);
        s.dialogues->attendMessage("Il y a déjà des dossiers saisis ! Voulez-vous continuer ?\r\n\r\n"
                                   "Cela risque de doubler tous les dossiers !!!!"_w, reponse);
        if (reponse == vb::Yes) s.dialogues->attendMessageDebut("Dossiers illisibles");
        auto issue = t.OK();
        std::string m = s.lireMois("AD202502.001");
        if (reponse == vb::No) {
            EXPECT_EQ(issue, TransfertMois::Issue::Abandon);
            EXPECT_EQ(m, avant);
            // Header, old case and free slot: refusing leaves the grid as it was opened.
            EXPECT_EQ(e.grille1.lignes(), 3);
            continue;
        }
        EXPECT_EQ(issue, TransfertMois::Issue::Fait);
        std::string dore_ = dore("attendance/data/transfert_AD202502");
        // The three cases of section 2 sort first, so they are the first three records of the
        // golden file.
        EXPECT_EQ(m, avant + dore_.substr(0, 3 * 38));
        // One header, two old rows and three new ones.
        ASSERT_EQ(e.grille1.lignes(), 6);
        EXPECT_EQ(e.grille1.texte(3, EcranMois::ColCle), "3");
        // The old rows are neither rewritten nor recounted, but odd rows are shaded.
        EXPECT_EQ(e.grille1.texte(1, EcranMois::ColP), "4");
        EXPECT_EQ(e.grille1.cellule(1, col(10)).fond, couleurAD::creme);
    }
}

TEST(Transfert, OneSectionNeedsNoChoiceAndSectionZeroIsOne)
{
    SiteTransfert s;
    // With a single section preparer() marks it by itself, which is why basculer() is not called
    // here.
    s.ctx.nbSections = 1;
    s.ctx.anneeCourante = "2025";
    s.ctx.moisCourant = "04";
    // The blank section is stored as 1, as the first expected record shows. With several sections
    // a blank one ends the program instead.
    s.ajouterCas("DUPONT", "Marie", "01012020", "", "");
    s.ajouterCas("DURAND", "Eve", "01012020", "", "1");
    s.ecrireCalendrier({});
    EcranMois e(s.ctx);
    ASSERT_TRUE(e.AFFICHE());
    TransfertMois t(s.ctx, e);
    t.preparer();
    EXPECT_EQ(t.grille3.texte(1, 1), "X");
    EXPECT_EQ(t.OK(), TransfertMois::Issue::Fait);
    // April: day 31 is closed for section 1 by the fresh calendar.
    std::string jours = std::string(30, 'P') + ".";
    EXPECT_EQ(s.lireMois("AD202504.001"), ad("1", "1", jours) + ad("2", "1", jours));
}

TEST(Transfert, CaseWithoutSectionStopsTheProgram)
{
    SiteTransfert s;
    s.ctx.anneeCourante = "2025";
    s.ctx.moisCourant = "04";
    s.ajouterCas("DUPONT", "Marie", "01012020", "", "1");
    s.ajouterCas("DURAND", "Eve", "01012020", "", "");
    s.ecrireCalendrier({});
    EcranMois e(s.ctx);
    ASSERT_TRUE(e.AFFICHE());
    TransfertMois t(s.ctx, e);
    t.preparer();
    t.basculer(1);
    s.dialogues->attendMessage("Dossier No  2  Code Section-Annexe non renseigné"_w);
    // The first case was valid, but nothing of it may remain: the month is still empty when the
    // exception leaves OK().
    EXPECT_THROW(t.OK(), FinProgramme);
    EXPECT_EQ(s.lireMois("AD202504.001"), "");
}

TEST(Transfert, OtherFailuresNameTheStageAndWriteNothing)
{
    {
        Fevrier s;
        EcranMois& e = s.ouvrir();
        // Damaged after the screen has opened, so the failure arises in the transfer and not in
        // AFFICHE().
        s.ctx.fs().ecrireTout(cheminCalendrierCourant(s.ctx), "pas une grille");
        TransfertMois t(s.ctx, e);
        t.preparer();
        t.basculer(1);
        s.dialogues->attendMessageDebut("Erreur n° 13 "_w);
        EXPECT_EQ(t.OK(), TransfertMois::Issue::Erreur);
        // The recorded message starts with the window title and a bar, then the text. "Piege = B"
        // is the stage marker that must survive in it.
        EXPECT_NE(s.dialogues->vus().back().find("\r\nPiege = B"), std::string::npos) << s.dialogues->vus().back();
        EXPECT_EQ(s.dialogues->vus().back().substr(0, 7), "Form15|");
        EXPECT_TRUE(e.grille1.visible());
    }
    {
        // A month file torn by another writer after the opening: nothing is appended after it.
        Fevrier s;
        EcranMois& e = s.ouvrir();
        // 40 bytes is one record plus two, so the file has no valid end to append to.
        s.ecrireMois("AD202502.001", {std::string(40, 'x')});
        TransfertMois t(s.ctx, e);
        t.preparer();
        t.basculer(1);
        s.dialogues->attendMessageDebut("Erreur très grave fichier "_w);
        EXPECT_EQ(t.OK(), TransfertMois::Issue::Erreur);
        EXPECT_EQ(s.lireMois("AD202502.001"), std::string(40, 'x'));
        EXPECT_EQ(e.grille1.lignes(), 1);
        EXPECT_TRUE(e.grille1.visible());
    }
}

// ---------------------------------------------------------------- the pre-fill

namespace {
// Flattens the 31 days into one string for comparison. An empty code becomes "_", so it cannot be
// mistaken for a stored blank.
std::string codesDe(const std::array<JourTransfere, 31>& j)
{
    std::string s;
    for (auto& x : j) s += x.code.empty() ? '_' : x.code[0];
    return s;
}
}

TEST(PreRemplissage, ByCalendarModeAndDates)
{
    // Section 1 is on row 2 of this calendar and the column is the day, so days 5, 6 and 7 of
    // section 1 get Z, C and S while section 2 stays open.
    Grille cal = calendrierVierge(2024, 3, 2);
    cal.setTexte(2, 5, "Z");
    cal.setTexte(2, 6, "C");
    cal.setTexte(2, 7, "S");
    // In the first case days 1 to 4 are before admission, then the calendar gives ".", C and S
    // even there. Days 8 and 9 are "<" again, 10 to 19 are P, and ">" starts on the departure day
    // itself, the 20th.
    struct Cas {
        const char* quoi; int section; bool forfait; bool modeA; int annee, mois;
        const char* admission; const char* sortie; std::string attendu;
    } cas[] = {
        {"admitted 10th, left 20th", 1, true, true, 2024, 3, "10032024", "20032024",
         "<<<<.CS<<PPPPPPPPPP>>>>>>>>>>>>"},
        {"no forfait ignores S", 1, false, true, 2024, 3, "01012024", "", "PPPP.CPPPPPPPPPPPPPPPPPPPPPPPPP"},
        {"left on the 2nd", 2, false, true, 2024, 3, "01012024", "02032024", "P" + std::string(30, '>')},
        {"admitted after the month", 2, false, true, 2024, 3, "05042024", "", std::string(31, '<')},
        {"mode P: only Z and C", 1, true, false, 2024, 3, "10032024", "20032024",
         "____.C_________________________"},
        {"April lacks the 31st", 2, false, true, 2025, 4, "", "", std::string(30, 'P') + "."},
        {"February 2025 lacks 29-31", 2, false, true, 2025, 2, "", "", std::string(28, 'P') + "..."},
        {"February 2024 has its 29th", 2, false, true, 2024, 2, "", "", std::string(29, 'P') + ".."},
        {"a section without a calendar row", 5, false, true, 2024, 3, "", "", std::string(31, 'P')},
    };
    for (auto& c : cas) {
        CasPreRemplissage p;
        p.calendrier = &cal;
        p.section = c.section;
        p.forfait = c.forfait;
        p.modeA = c.modeA;
        p.annee = c.annee;
        p.mois = c.mois;
        p.admission = c.admission;
        p.sortie = c.sortie;
        auto j = preRemplir(p);
        EXPECT_EQ(codesDe(j), c.attendu) << c.quoi;
        // The pink flag follows Z and C whatever the mode or the forfait, and S on day 7 does not
        // set it.
        if (c.section == 1) {
            EXPECT_TRUE(j[4].rose) << c.quoi;
            EXPECT_TRUE(j[5].rose) << c.quoi;
            EXPECT_FALSE(j[6].rose) << c.quoi;
        }
    }
}

TEST(PreRemplissage, CasesOfTheMonthAndSortKeys)
{
    EXPECT_TRUE(presentDansMois("", 2025, 2));
    // Eight zeros count as no departure date, like an empty text.
    EXPECT_TRUE(presentDansMois("00000000", 2025, 2));
    // The departure day is not a day of presence, so leaving on the 1st gives no day in the month,
    // while leaving on the 2nd gives one.
    EXPECT_FALSE(presentDansMois("01022025", 2025, 2));
    EXPECT_TRUE(presentDansMois("02022025", 2025, 2));
    EXPECT_FALSE(presentDansMois("31012025", 2025, 2));
    // The name is trimmed, cut or padded to five characters, then followed by the number on five
    // digits.
    EXPECT_EQ(cleTri("  Le Gall ", 12), "Le Ga00012");
    EXPECT_EQ(cleTri("Roux", 7), "Roux 00007");
    // Both names reduce to DURAN, so 00007 against 00012 decides and the longer name comes first.
    EXPECT_LT(cleTri("DURANDEAU", 7), cleTri("DURAN", 12));
}

TEST(Transfert, ModePStoresBlanksAndHidesTheBlankColumns)
{
    SiteTransfert s;
    s.ctx.modeSaisie = "P";
    s.ctx.anneeCourante = "2025";
    s.ctx.moisCourant = "04";
    // Section 1 has a forfait here, to show that mode P leaves the S of day 7 out all the same.
    s.ctx.tabForfaitJournalier = {0.0f, 12.0f, 0.0f};
    s.ajouterCas("DUPONT", "Marie", "10042025", "20042025", "1");
    s.ecrireCalendrier({{1, 5, "Z"}, {1, 6, "C"}, {1, 7, "S"}});
    EcranMois e(s.ctx);
    ASSERT_TRUE(e.AFFICHE());
    TransfertMois t(s.ctx, e);
    t.preparer();
    t.basculer(1);
    EXPECT_EQ(t.OK(), TransfertMois::Issue::Fait);
    // Day 5 is closed, day 6 has its C and April has no 31st. The admission and departure dates
    // leave no "<" or ">" in this mode.
    std::string jours(31, ' ');
    jours[4] = '.';
    jours[5] = 'C';
    jours[30] = '.';
    EXPECT_EQ(s.lireMois("AD202504.001"), ad("1", "1", jours));
    Grille& g = e.grille1;
    // Blank days count neither as present nor as absent, so the C alone gives a total.
    EXPECT_EQ(g.texte(1, EcranMois::ColP), "0");
    EXPECT_EQ(g.texte(1, EcranMois::ColA), "1");
    // Columns whose first row is blank are hidden like those with ".", which leaves day 6.
    for (int d = 1; d <= 31; ++d) EXPECT_EQ(g.largeurColonne(col(d)) != 0, d == 6) << d;
}

TEST(Transfert, RecordsGoAfterWhatAnotherWorkstationAppended)
{
    SiteTransfert s;
    s.ctx.anneeCourante = "2025";
    s.ctx.moisCourant = "04";
    s.ajouterCas("DUPONT", "Marie", "01012020", "", "1");
    s.ecrireCalendrier({});
    EcranMois e(s.ctx);
    ASSERT_TRUE(e.AFFICHE());
    // Appended elsewhere after this screen was opened.
    std::string autre = ad("9", "2", "PPP");
    // The screen still has no rows, so no question about existing cases is expected, although the
    // file now holds a record.
    s.ecrireMois("AD202504.001", {autre});
    TransfertMois t(s.ctx, e);
    t.preparer();
    t.basculer(1);
    EXPECT_EQ(t.OK(), TransfertMois::Issue::Fait);
    EXPECT_EQ(s.lireMois("AD202504.001"), autre + ad("1", "1", std::string(30, 'P') + "."));
    ASSERT_EQ(e.grille1.lignes(), 2);
    // The key is the record's position in the file and not its grid row. The single row shown is
    // record 2, and later writes rely on that difference.
    EXPECT_EQ(e.grille1.texte(1, EcranMois::ColCle), "2");
}
