/*
 * Drives a real Form10 with simulated clicks and keys over a test site, then checks the widgets,
 * the grids behind them, the shared context and the files written. The fixture seeds the "before"
 * files and builds the form; ouvrir() reads the case and shows it, and must come before a test
 * touches the card, except where subload10() opens it. Expected dialogs are queued on the site
 * before the action that raises them. Edits go to the form's logic grids, and the case file
 * changes only when "Quitter" is answered with Yes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>

#include "casefiles/fiche.h"
#include "casefiles/forms/form10.h"
#include "casefiles/lecture.h"
#include "casefiles/outils.h"
#include "platform/cp1252.h"
#include "platform/forms/attentemodale.h"
#include "platform/forms/grillevue.h"
#include "platform/forms/qtexte.h"
#include "support/pilote.h"

using namespace fiche;

namespace {

using essai::pilote::clic;
using essai::pilote::cliquer;
using essai::pilote::souris;
using essai::pilote::touche;

// Typed characters, Windows-1252.
void frappe(QWidget* w, const std::string& texte)
{
    // The loop variable is unsigned so that a byte such as 0xE9 stays above 127 and gets
    // Key_unknown; as a signed char it would pass the c < 128 test. Both cases of a letter give
    // the same key, 'd' and 'D' being Key_D, and the text sent with it carries the case.
    for (unsigned char c : texte) {
        QString t = qt::texte(std::string(1, char(c)));
        int cle = c >= 'a' && c <= 'z' ? Qt::Key_A + (c - 'a') : c >= 'A' && c <= 'Z' ? Qt::Key_A + (c - 'A')
                  : c < 128 ? int(c) : int(Qt::Key_unknown);
        touche(w, cle, t);
    }
}
// Widget texts are compared as Windows-1252 bytes, which is why expected strings hold escapes such
// as \xE9.
std::string o(const QString& s) { return qt::octets(s); }

// Members are destroyed in reverse order, so the form goes before the frame and the site it was
// built on. Keep f declared after both.
struct Carte : ::testing::Test {
    essai::SiteDossiers site;
    Contexte& ctx = site.ctx;
    QWidget frame3;
    std::unique_ptr<Form10> f;
    std::string statut;
    bool rouge = false;
    int fermetures = 0;

    void SetUp() override
    {
        // The two SEX1 rows are what gives the sex popup its two entries, each shown as the number
        // in angle brackets and then the label.
        ctx.tabCodes = {{"SEX1", "1", "Masculin"}, {"SEX1", "2", "F\xE9minin"}, {"THE1", "4", "Dr Kervella"},
                        {"ANN1", "1", "Section A"}, {"MED2", "3", "Bilan"}, {"TPA1", "1", "R\xE9gime g\xE9n\xE9ral"},
                        {"C011", "12", "Douze"}};
        // The note passwords accepted in these tests begin with these letters, in upper or lower
        // case.
        fixerPrefixeNote(ctx, "ABC");
        ctx.disque->creerDossiers("D:\\SITE\\dossier0\\R01");
        site.ecrire("dossier0\\R01\\ZDO00001.ABC", essai::dore("casefiles/data/fiche_avant.ABC"));
        site.ecrire("dossier0\\fixe.ABC", essai::dore("casefiles/data/fiche_fixe_avant.ABC"));
        site.ecrire("dossier0\\auxil.ABC", essai::dore("casefiles/data/fiche_auxil_avant.ABC"));
        // Only the L name index is seeded. Renaming Le Gall to Durand must also produce a D index,
        // which the full session compares.
        site.ecrire("dossier0\\invnomen\\L.ABC", essai::dore("casefiles/data/fiche_invnomen_L_avant.ABC"));
        site.ecrire("dossier0\\invnomas\\L.ABC", essai::dore("casefiles/data/fiche_invnomas_L_avant.ABC"));
        // The same holds for the number index: F6 is seeded, and F0 appears once an entry with a
        // NIR ending in 0 is saved.
        site.ecrire("dossier0\\invnumss\\F6.ABC", essai::dore("casefiles/data/fiche_invnumss_F6_avant.ABC"));
        ctx.nbDossiers = 1;
        // The frame gets its size before the form is built, since the card takes its place and
        // width from it.
        frame3.resize(640, 400);
        frame3.show();
        f = std::make_unique<Form10>(ctx, &frame3);
        // Only the last status text and its colour flag are kept, so a test sees the state after
        // its latest action.
        f->statut = [&](const std::string& t, bool r) {
            statut = t;
            rouge = r;
        };
        f->apresFermeture = [&] { ++fermetures; };
    }
    // As the search panel opens a case: read whole, then the card filled and shown.
    void ouvrir()
    {
        // The case number and the read mode must be set before lecture(), which uses the context
        // to find the case. The change mark is cleared before the card is filled, so a freshly
        // opened card has nothing to save.
        ctx.numDossier = "00001";
        ctx.dossiers.typeArret = arretTout;
        lecture(ctx);
        // A case with no care authorisation still gets one entry, so the count is never below 1
        // when the card is filled.
        if (ctx.dossiers.nbPC < 1) ctx.dossiers.nbPC = 1;
        ctx.dossiers.majFiche.clear();
        f->remplir();
        f->show();
        QApplication::processEvents();
    }
    // This is the logic grid, not the widget of the same name in the form. It is returned by
    // reference, so setTexte() on it changes the card's own data.
    Grille& g(int p) { return f->logique().grille1[size_t(p)]; }
    // QColor::rgb() puts the alpha in the top byte, so plain green reads 0xFF00FF00; the mask
    // leaves 0x00FF00 to compare.
    int64_t couleurQuitter() { return int64_t(f->Command9->palette().color(QPalette::Button).rgb() & 0xFFFFFF); }
};

} // namespace

TEST_F(Carte, OuvertureSurLaPremierePage)
{
    ouvrir();
    EXPECT_EQ(statut, "Dossier num\xE9ro 1  Le Gall \xC9lise");
    EXPECT_FALSE(rouge);
    EXPECT_TRUE(f->grille1[0]->isVisible());
    for (int p = 1; p < 6; ++p) EXPECT_FALSE(f->grille1[size_t(p)]->isVisible()) << p;
    EXPECT_TRUE(f->Command1->isVisible());
    EXPECT_FALSE(f->Command3->isVisible());
    EXPECT_FALSE(f->Command4->isVisible());
    EXPECT_FALSE(f->curHorizontal->isVisible());
    EXPECT_FALSE(f->Text1->isVisible());
    // Qt takes a single ampersand as a shortcut mark, so the label holds two to show one.
    EXPECT_EQ(o(f->Command3->text()), "Imprimer && valoriser");
    EXPECT_EQ(g(0).texte(5, 2), "<2> F\xE9minin");
    EXPECT_EQ(g(0).ligne, 0);
    EXPECT_EQ(g(0).colonne, 2);
    // Green means nothing to save.
    EXPECT_EQ(couleurQuitter(), 0x00FF00);
    // The card is a window of its own, so its x is a screen position and the frame's corner is
    // mapped to the screen before comparing.
    EXPECT_EQ(f->x(), frame3.mapToGlobal(QPoint()).x());
    EXPECT_EQ(f->width(), frame3.width());
    // At 15 twips to the pixel, 300 twips are 20 pixels: 400 + 20 = 420.
    EXPECT_EQ(f->height(), 420); // the work frame's height + 300 twips
    EXPECT_EQ(f->grille9->grille().texte(0, 6), "7-Actes");
    // "7-Actes" opens the act view (its own tests are in test_form10_actes.cpp).
    cliquer(f->grille9, 0, 6);
    // Heading and page numbers differ here: column 6 of the heading grid leads to page index 5.
    EXPECT_EQ(ctx.dossiers.pageFiche, 5);
    EXPECT_TRUE(f->grille1[5]->isVisible());
    EXPECT_FALSE(f->grille1[0]->isVisible());
}

// The scripted session of a whole card: every file it leaves is compared with the golden
// files written from the byte layouts.
TEST_F(Carte, SessionComplete)
{
    // The steps below build on one another and end in a single save, so changing any value typed
    // here also changes the golden files.
    ouvrir();
    GrilleVue* v0 = f->grille1[0];
    // The child's name through the in-place editor.
    cliquer(v0, 0, 1);
    // Clicking column 1 of a row opens the editor on the value held in column 2. Later steps click
    // column 2 instead and send keys to the grid itself.
    ASSERT_TRUE(f->Text3->isVisible());
    EXPECT_EQ(o(f->Text3->text()), "Le Gall");
    EXPECT_EQ(f->Text3->palette().color(QPalette::Base), QColor(255, 255, 0));
    // The editor opens with the old text in it; selecting all makes the typing replace it.
    f->Text3->selectAll();
    frappe(f->Text3, "Durand");
    touche(f->Text3, Qt::Key_Return);
    EXPECT_FALSE(f->Text3->isVisible());
    EXPECT_EQ(g(0).texte(0, 2), "Durand");
    EXPECT_EQ(couleurQuitter(), 0xFF8080); // light red once changed
    // The first name: Esc leaves it, Enter writes it.
    cliquer(v0, 1, 1);
    frappe(f->Text3, "xyz");
    touche(f->Text3, Qt::Key_Escape);
    EXPECT_EQ(g(0).texte(1, 2), "\xC9lise");
    cliquer(v0, 1, 1);
    f->Text3->selectAll();
    frappe(f->Text3, "Anne");
    touche(f->Text3, Qt::Key_Return);
    // Sex from the code popup: down one entry, Enter.
    cliquer(v0, 5, 1);
    ASSERT_TRUE(f->List2->isVisible());
    ASSERT_EQ(f->List2->count(), 2);
    EXPECT_EQ(o(f->List2->item(0)->text()), "<1> Masculin");
    // The list starts on its first row even though the card holds entry 2.
    EXPECT_EQ(f->List2->currentRow(), 0);
    // Down then Up comes back to row 0, so Enter takes "<1> Masculin" and both arrow keys are
    // exercised.
    touche(f->List2, Qt::Key_Down);
    touche(f->List2, Qt::Key_Up);
    touche(f->List2, Qt::Key_Return);
    EXPECT_FALSE(f->List2->isVisible());
    EXPECT_EQ(g(0).texte(5, 2), "<1> Masculin");
    // Choosing an entry moves the cursor on to the next row, from 5 to 6.
    EXPECT_EQ(g(0).ligne, 6);
    // The second address line deleted, the telephone typed with the keyboard.
    cliquer(v0, 7, 2);
    touche(v0, Qt::Key_Delete);
    EXPECT_EQ(g(0).texte(7, 2), "");
    cliquer(v0, 9, 2);
    // The tilde is refused: "0298" is stored, and one Backspace leaves "029". Had it been
    // accepted, the Backspace would only have removed the tilde.
    frappe(v0, "0298~");
    touche(v0, Qt::Key_Backspace);
    EXPECT_EQ(g(0).texte(9, 2), "029");
    // Typing on a coded value changes nothing.
    cliquer(v0, 5, 2);
    frappe(v0, "2");
    EXPECT_EQ(g(0).texte(5, 2), "<1> Masculin");

    // Care authorisations.
    cliquer(f->grille9, 0, 3);
    EXPECT_EQ(ctx.dossiers.pageFiche, PagePC);
    GrilleVue* v3 = f->grille1[3];
    EXPECT_TRUE(v3->isVisible());
    EXPECT_TRUE(f->Command4->isVisible());
    EXPECT_TRUE(f->Command5->isVisible());
    EXPECT_TRUE(f->curHorizontal->isVisible());
    EXPECT_TRUE(f->Label1->isVisible());
    EXPECT_FALSE(f->Command1->isVisible());
    EXPECT_FALSE(v0->isVisible());
    EXPECT_EQ(o(f->Label1->text()), "1");
    EXPECT_EQ(g(3).texte(2, 2), "3 rue des Lilas"); // the child's address, filled in
    EXPECT_EQ(g(3).texte(6, 2), "1 85 07 75 123 456");
    // Command4 adds an entry and puts the cursor on it. Each entry takes two columns, so the
    // second one has its values in column 4. The scheme is carried over from the first entry,
    // while the start date is left blank.
    clic(f->Command4);
    EXPECT_EQ(f->logique().nbPC(), 2);
    EXPECT_EQ(o(f->Label1->text()), "2");
    EXPECT_EQ(g(3).ligne, LigneDemande);
    EXPECT_EQ(g(3).colonne, 4);
    EXPECT_EQ(g(3).texte(16, 4), "<1> R\xE9gime g\xE9n\xE9ral");
    EXPECT_EQ(g(3).texte(14, 4), "");
    clic(f->Command4);
    EXPECT_EQ(f->logique().nbPC(), 3);
    // Command5 takes the added third entry away again, so the save sees two.
    clic(f->Command5);
    EXPECT_EQ(f->logique().nbPC(), 2);
    // Start date and NIR of the new one.
    cliquer(v3, 14, 3);
    ASSERT_TRUE(f->Text3->isVisible());
    // Row 14 of the new entry was checked empty above, so there is no old text to select first.
    frappe(f->Text3, "01092026");
    touche(f->Text3, Qt::Key_Return);
    cliquer(v3, 6, 3);
    f->Text3->selectAll();
    frappe(f->Text3, "2 85 07 75 123 450");
    touche(f->Text3, Qt::Key_Return);
    // The note: a wrong password first.
    site.dialogues->attendMotDePasse("Mot de passe ?", "abc2");
    site.dialogues->attendMessage("Mot de passe incorrect !");
    cliquer(v3, LigneNote, 3);
    EXPECT_FALSE(f->Frame1->isVisible());
    site.dialogues->attendMotDePasse("Mot de passe ?", "abc1");
    cliquer(v3, LigneNote, 3);
    ASSERT_TRUE(f->Frame1->isVisible());
    EXPECT_EQ(f->Text2->toPlainText(), "");
    frappe(f->Text2, "Suivi confidentiel");
    clic(f->Command10);
    EXPECT_FALSE(f->Frame1->isVisible());
    // Closing the frame also empties the text box, so the note does not stay readable in a hidden
    // widget; the grid shows only an X.
    EXPECT_EQ(f->Text2->toPlainText(), "");
    EXPECT_EQ(g(3).texte(LigneNote, 4), "X");

    // Quitter, and the save.
    site.dialogues->attendMessage("Souhaitez-vous enregistrer les changements ?", vb::Yes);
    clic(f->Command9);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(fermetures, 1);
    EXPECT_EQ(ctx.dossiers.majFiche, "");
    EXPECT_EQ(couleurQuitter(), 0x00FF00);
    // Fails if a queued dialog never came up, which a file comparison alone would not tell.
    EXPECT_TRUE(site.dialogues->tousRepondus());
    EXPECT_EQ(site.lire("dossier0\\R01\\ZDO00001.ABC"), essai::dore("casefiles/data/fiche_apres.ABC"));
    EXPECT_EQ(site.lire("dossier0\\fixe.ABC"), essai::dore("casefiles/data/fiche_fixe_apres.ABC"));
    EXPECT_EQ(site.lire("dossier0\\auxil.ABC"), essai::dore("casefiles/data/fiche_auxil_apres.ABC"));
    EXPECT_EQ(site.lire("dossier0\\invnomen\\L.ABC"), essai::dore("casefiles/data/fiche_invnomen_L_apres.ABC"));
    EXPECT_EQ(site.lire("dossier0\\invnomen\\D.ABC"), essai::dore("casefiles/data/fiche_invnomen_D_apres.ABC"));
    // Compared with its "before" file on purpose: the save must leave this index as it was.
    EXPECT_EQ(site.lire("dossier0\\invnomas\\L.ABC"), essai::dore("casefiles/data/fiche_invnomas_L_avant.ABC"));
    EXPECT_EQ(site.lire("dossier0\\invnumss\\F6.ABC"), essai::dore("casefiles/data/fiche_invnumss_F6_apres.ABC"));
    EXPECT_EQ(site.lire("dossier0\\invnumss\\F0.ABC"), essai::dore("casefiles/data/fiche_invnumss_F0_apres.ABC"));

    // Opened again: the first page, the note hidden behind its marker.
    ouvrir();
    EXPECT_EQ(ctx.dossiers.pageFiche, 0);
    EXPECT_TRUE(f->grille1[0]->isVisible());
    EXPECT_FALSE(f->grille1[3]->isVisible());
    EXPECT_EQ(g(3).texte(LigneNote, 4), "X");
    EXPECT_EQ(statut, "Dossier num\xE9ro 1  Durand Anne");
}

TEST_F(Carte, FauteMontreeSurSaPage)
{
    // "Quitter" checks the card before it offers to save. No save question is queued for the first
    // two presses, because a fault must stop the closing before it is asked.
    ouvrir();
    GrilleVue* v0 = f->grille1[0];
    cliquer(v0, 2, 1);
    f->Text3->selectAll();
    // 31 April does not exist, so the date has the right length but fails the check.
    frappe(f->Text3, "31042026");
    touche(f->Text3, Qt::Key_Return);
    site.dialogues->attendMessage("Erreur Page  1 Date d'admission");
    clic(f->Command9);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(v0->isVisible());
    // The fault puts the cursor on the faulty value. The message counts pages from 1, so its page
    // 1 is index 0.
    EXPECT_EQ(g(0).ligne, 2);
    EXPECT_EQ(g(0).colonne, 2);
    EXPECT_EQ(fermetures, 0);
    // A page reached only through a fault: the codes page.
    cliquer(v0, 2, 1);
    f->Text3->selectAll();
    frappe(f->Text3, "01092025");
    touche(f->Text3, Qt::Key_Return);
    // Written straight into the grid because no heading leads to this page. Row 1 is reported as
    // "Code 2", again counted from 1.
    g(1).setTexte(1, 2, "5");
    site.dialogues->attendMessage("Erreur Page  2 Code 2");
    clic(f->Command9);
    EXPECT_TRUE(f->grille1[1]->isVisible());
    EXPECT_FALSE(v0->isVisible());
    EXPECT_EQ(ctx.dossiers.pageFiche, 1);
    // Delete on it goes to its own grid.
    touche(f->grille1[1], Qt::Key_Delete);
    EXPECT_EQ(g(1).texte(1, 2), "");
    site.dialogues->attendMessage("Souhaitez-vous enregistrer les changements ?", vb::No);
    // The bytes are read before the click, so the comparison proves that answering No leaves the
    // case file untouched.
    std::string avant = site.lire("dossier0\\R01\\ZDO00001.ABC");
    clic(f->Command9);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(site.lire("dossier0\\R01\\ZDO00001.ABC"), avant);
}

TEST_F(Carte, CurseurDeLaPagePC)
{
    ouvrir();
    cliquer(f->grille9, 0, 3);
    EXPECT_EQ(f->curHorizontal->minimum(), 400);
    EXPECT_EQ(f->curHorizontal->maximum(), 4500);
    EXPECT_EQ(f->curHorizontal->value(), 4500);
    // Moving the slider resizes the value column only, column 0 staying at 1200, and stores the
    // position in the settings at once.
    f->curHorizontal->setValue(1000);
    EXPECT_EQ(g(3).largeurColonne(2), 1000);
    EXPECT_EQ(g(3).largeurColonne(0), 1200);
    EXPECT_EQ(ctx.reglages->lire("KRX", "qon", "curHorizontal"), "1000");
    // A page change closes the note frame without writing.
    site.dialogues->attendMotDePasse("Mot de passe ?", "ABC1");
    cliquer(f->grille1[3], LigneNote, 1);
    ASSERT_TRUE(f->Frame1->isVisible());
    frappe(f->Text2, "rien");
    cliquer(f->grille9, 0, 0);
    EXPECT_FALSE(f->Frame1->isVisible());
    EXPECT_EQ(f->Text2->toPlainText(), "");
    // Text typed in the note frame is kept only through Command10. Leaving the page drops it and
    // does not mark the card as changed.
    EXPECT_EQ(f->logique().notes[0], "");
    EXPECT_FALSE(f->curHorizontal->isVisible());
    EXPECT_TRUE(f->Command1->isVisible());
    EXPECT_EQ(ctx.dossiers.majFiche, "");
}

TEST_F(Carte, AfficheeModalementJusquaQuitter)
{
    ctx.numDossier = "00001";
    ctx.dossiers.typeArret = arretTout;
    lecture(ctx);
    bool vu = false;
    // The hook must be set before subload10(), which returns only once the card is closed; the
    // click inside it is what ends the wait. With nothing changed, "Quitter" asks no question.
    surProchainModal([&](QWidget* w) {
        vu = w == f.get() && f->grille1[0]->isVisible();
        clic(f->Command9);
    });
    f->subload10();
    EXPECT_TRUE(vu);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(fermetures, 1);
}

// The window below the card has the keyboard again once "Quitter" has hidden the card, so
// the search panel's number box shows its focus and takes the typing.
TEST_F(Carte, LaFenetreDessousRetrouveLeClavierApresQuitter)
{
    QApplication::setActiveWindow(&frame3);
    QApplication::processEvents();
    // Some platforms give no window activation at all, so a first try decides whether the test
    // means anything there.
    if (QApplication::activeWindow() != &frame3) GTEST_SKIP() << "no window activation on this platform";
    // As after the creation's confirmation box: no window active when the card opens.
    QApplication::setActiveWindow(nullptr);
    QApplication::processEvents();
    ctx.numDossier = "00001";
    ctx.dossiers.typeArret = arretTout;
    lecture(ctx);
    // Closing the card from inside its modal wait is the moment when the keyboard must go back to
    // the frame.
    surProchainModal([&](QWidget*) { clic(f->Command9); });
    f->subload10();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &frame3);
}
