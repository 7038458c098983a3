// Scripted sessions on the real calendar and transfer dialog over the month screen.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>

#include "attendance/forms/form14.h"
#include "attendance/forms/form15.h"
#include "attendance/site_transfert.h"
#include "support/pilote.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"

using namespace essai;
using namespace essai::pilote;

namespace {
constexpr int J1 = EcranMois::ColJour1;
// Day 1 sits in column J1, so col(3) is J1 + 2 and col(8) is J1 + 7.
int col(int jour) { return J1 + jour - 1; }

// Adds a live month screen to the transfer fixture. f belongs to the derived struct, so the form
// is destroyed before the base and the ctx it was built on.
struct Ecran : SiteTransfert {
    std::unique_ptr<Form14> f;
    // Sets the month in ctx before the form is built and loaded from it. f keeps ownership: a
    // second call destroys the first form, and the returned pointer is good only until then.
    Form14* ouvrir(const char* annee, const char* mois)
    {
        ctx.anneeCourante = annee;
        ctx.moisCourant = mois;
        f = std::make_unique<Form14>(ctx);
        EXPECT_TRUE(f->charger());
        return f.get();
    }
    // Presses an option button; the actions run on the modal dialog it opens.
    bool option(int position, std::function<void(Form15*)> actions)
    {
        bool vu = false;
        // The script has to be in place before the press: the modal dialog runs inside that press,
        // which returns only once the dialog has closed. Each script must therefore close the
        // dialog itself. A failed ASSERT leaves the lambda, not the test.
        dansModal([&](QDialog* d) {
            auto* f15 = qobject_cast<Form15*>(d);
            ASSERT_NE(f15, nullptr);
            actions(f15);
        }, &vu);
        souris(f->option(position), QEvent::MouseButtonPress);
        souris(f->option(position), QEvent::MouseButtonRelease);
        return vu;
    }
};
}

TEST(Form15, CalendarMarksAreSavedByQuitterAndReadBack)
{
    Ecran s;
    s.ouvrir("2025", "02");
    std::string chemin = cheminCalendrierCourant(s.ctx);
    EXPECT_TRUE(s.option(1, [&](Form15* d) {
        EXPECT_EQ(d->windowTitle(), "Form15");
        EXPECT_TRUE(d->Frame1()->isVisible());
        EXPECT_FALSE(d->Frame2()->isVisible());
        EXPECT_EQ(d->Frame1()->title(), "Jours de fermeture");
        EXPECT_EQ(d->Command1()->text(), "Quitter");
        // The file exists, empty, from the first opening.
        EXPECT_EQ(s.ctx.fs().longueur(chemin), 0);
        Grille& g = d->calendrierFermeture().grille2;
        EXPECT_EQ(g.ligne, 2);
        EXPECT_EQ(g.colonne, 1);
        // February 2025 has 28 days, so column 29 lies past its end; row 2 already holds a "Z"
        // there while row 3 is blank.
        EXPECT_EQ(g.texte(2, 29), "Z");
        EXPECT_EQ(g.texte(3, 29), "");
        cliquer(d->grille2(), 3, 10);
        frappe(d->grille2(), "c");
        cliquer(d->grille2(), 2, 4);
        frappe(d->grille2(), "zq"); // set, then any key empties
        cliquer(d->grille2(), 2, 5);
        frappe(d->grille2(), "s");
        cliquer(d->grille2(), 2, 6);
        frappe(d->grille2(), "x"); // ignored
        cliquer(d->grille2(), 3, 6);
        frappe(d->grille2(), "Z");
        touche(d->grille2(), Qt::Key_Delete);
        EXPECT_EQ(g.texte(3, 6), " ");
        souris(d->Command1(), QEvent::MouseButtonPress);
        EXPECT_FALSE(d->isVisible());
    }));
    // A separate grid loaded from disk shows what was saved, not what the dialog held. The cell
    // emptied by a second key comes back as "", the one cleared with Delete as a single space, so
    // the file keeps the two apart.
    Grille lue;
    lue.chargerFichier(s.ctx.fs(), chemin);
    ASSERT_EQ(lue.lignes(), 4);
    EXPECT_EQ(lue.lignesFixes(), 2);
    EXPECT_EQ(lue.texte(3, 10), "C");
    EXPECT_EQ(lue.texte(2, 4), "");
    EXPECT_EQ(lue.texte(2, 5), "S");
    EXPECT_EQ(lue.texte(2, 6), "");
    EXPECT_EQ(lue.texte(3, 6), " ");
    EXPECT_EQ(lue.texte(2, 30), "Z");
    EXPECT_EQ(lue.texte(1, 1), "Sa");

    // Closed through the window frame: the marks are not saved.
    std::string avant = s.ctx.fs().lireTout(chemin);
    EXPECT_TRUE(s.option(1, [&](Form15* d) {
        EXPECT_EQ(d->calendrierFermeture().grille2.texte(3, 10), "C");
        cliquer(d->grille2(), 3, 11);
        frappe(d->grille2(), "z");
        d->close();
    }));
    EXPECT_EQ(s.ctx.fs().lireTout(chemin), avant);
}

TEST(Form15, TransferIntoAnEmptyMonthGivesTheGoldenFile)
{
    Ecran s;
    s.ctx.tabForfaitJournalier = {0.0f, 0.0f, 18.0f};
    // Dates are day, month, year and fall around February 2025: 31012025 is the day before it
    // begins, 01022025 its first day, 05032025 after its end. An empty second date gives no end.
    s.ajouterCas("PETITJEAN", "Jules", "01092020", "", "1");
    s.ajouterCas("MARTINEZ", "Hugo", "10022025", "20022025", "2");
    s.ajouterCas("BERNARD", "Anne", "01092020", "01022025", "1");
    s.ajouterCas("LEFEBVRE", "Luc", "01092023", "02022025", "2");
    s.ajouterCas("MOREAU", "Inès"_w, "05032025", "", "2");
    s.ajouterCas("", "Sans nom", "01092020", "", "1");
    s.ajouterCasAbime();
    s.ajouterCas("PETIT", "Zoé"_w, "01012024", "", "1");
    s.ajouterCas("ROUX", "Paul", "01092020", "31012025", "1");
    // The calendar is written before ouvrir runs, and its path is worked out from ctx, so the
    // month has to be set here as well.
    s.ctx.anneeCourante = "2025";
    s.ctx.moisCourant = "02";
    s.ecrireCalendrier({{1, 1, "Z"}, {1, 2, "Z"}, {1, 14, "C"}, {1, 20, "S"},
                        {2, 8, "Z"}, {2, 9, "Z"}, {2, 20, "S"}, {2, 21, "C"}});
    Form14* f = s.ouvrir("2025", "02");
    // Queued ahead of the transfer that shows it; 00007 is the damaged case, the seventh one
    // added. tousRepondus below checks that the message did come.
    s.dialogues->attendMessage("Dossiers illisibles, non transférés :\r\n00007 : Erreur n° 62 "_w +
                               descriptionErreur(62));
    EXPECT_TRUE(s.option(2, [&](Form15* d) {
        EXPECT_TRUE(d->Frame2()->isVisible());
        EXPECT_FALSE(d->Frame1()->isVisible());
        EXPECT_EQ(d->Frame2()->title(), QString::fromUtf8("Sélection section "));
        Grille& g = d->transfertMois().grille3;
        ASSERT_EQ(g.lignes(), 3);
        // A press in "Click(X)" marks, a second one unmarks; a key too.
        cliquer(d->grille3(), 1, 1);
        EXPECT_EQ(g.texte(1, 1), "X");
        cliquer(d->grille3(), 2, 1);
        cliquer(d->grille3(), 2, 1);
        EXPECT_EQ(g.texte(2, 1), "");
        frappe(d->grille3(), "x");
        EXPECT_EQ(g.texte(2, 1), "X");
        souris(d->Command2(), QEvent::MouseButtonPress);
        EXPECT_FALSE(d->isVisible());
        EXPECT_FALSE(d->barre()->isVisible());
    }));
    EXPECT_TRUE(s.dialogues->tousRepondus());
    EXPECT_EQ(s.lireMois("AD202502.001"), dore("attendance/data/transfert_AD202502"));
    Grille& g = f->ecran().grille1;
    ASSERT_EQ(g.lignes(), 6);
    EXPECT_TRUE(g.visible());
    EXPECT_EQ(g.texte(5, EcranMois::ColDossier), "PETIT Zoé"_w);
    EXPECT_EQ(g.largeurColonne(col(8)), 0);
    // The rows added are entered as any other: a typed "A" goes into its record.
    cliquer(f->grille1(), 4, col(3));
    frappe(f->grille1(), "a");
    // The days begin at offset 7 of a record, so these four characters are days 1 to 4: two closed
    // days, the typed "a" stored as a capital on day 3, then day 4 untouched. The adjacent
    // literals join into "..AP".
    EXPECT_EQ(s.enreg("AD202502.001", 4).substr(7, 4), "..A" "P");
}

TEST(Form15, TransferWithoutCalendarAndEscape)
{
    Ecran s;
    s.ajouterCas("PETITJEAN", "Jules", "01092020", "", "1");
    s.ouvrir("2025", "05");
    s.dialogues->attendMessage("Activer Fermeture");
    EXPECT_TRUE(s.option(2, [&](Form15* d) {
        cliquer(d->grille3(), 1, 1);
        // No section chosen yet, then one: the calendar is missing.
        souris(d->Command2(), QEvent::MouseButtonPress);
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(d->Frame2()->isVisible());
        // The refusal hides the section frame but leaves the dialog open, so the script must close
        // it or the press in option would not return.
        d->close();
    }));
    EXPECT_EQ(s.lireMois("AD202505.001"), "");
    EXPECT_TRUE(s.option(2, [&](Form15* d) {
        touche(d->grille3(), Qt::Key_Escape, QString(QChar(27)));
        EXPECT_FALSE(d->isVisible());
    }));
    EXPECT_TRUE(s.dialogues->tousRepondus());
}

// The calendar opens on the button's press and takes the release: once it has closed, the
// button is drawn up again, whether the release came back to it or not.
TEST(Form15, OptionButtonIsUpAgainAfterTheDialog)
{
    Ecran s;
    s.ouvrir("2025", "02");
    EXPECT_TRUE(s.option(1, [&](Form15* d) { d->close(); }));
    EXPECT_FALSE(s.f->option(1)->isDown());
    EXPECT_FALSE(s.f->option(1)->isChecked());
    bool vu = false;
    dansModal([&](QDialog* d) { d->close(); }, &vu);
    // Only the press is sent here: no release can raise the button, so it has to be raised once
    // the dialog closes.
    souris(s.f->option(2), QEvent::MouseButtonPress);
    EXPECT_TRUE(vu);
    EXPECT_FALSE(s.f->option(2)->isDown());
}
