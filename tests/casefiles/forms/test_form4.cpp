/*
 * Exercises the dialog that renames rubrics with key and mouse events, on a dictionary file put in
 * place from test data and compared with expected copies afterwards. The dialog runs modally
 * inside executer(), so its input is queued with surProchainModal beforehand. Saving ends the
 * program, seen here as FinProgramme leaving executer(); cancelling returns normally with the file
 * as it was. A missing dictionary also ends the program, before the dialog shows.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include "casefiles/forms/form4.h"
#include "common/echec.h"
#include "platform/cp1252.h"
#include "platform/disposition.h"
#include "platform/forms/attentemodale.h"
#include "platform/forms/grillevue.h"
#include "../outils.h"

namespace {

using renommage::ColonneRemplacee;

std::string d(const std::string& nom) { return essai::dore("casefiles/data/renommage_" + nom); }

// The base is built without the shipped files, so the dictionary written here is the one the form
// reads.
struct SiteForm4 : essai::SiteDossiers {
    SiteForm4() : essai::SiteDossiers(false)
    {
        ctx.disque->ecrireTout("D:\\VBkodlaf\\masque.SSS", d("masque_avant.SSS"));
    }
    std::string masque() { return ctx.disque->lireTout("D:\\VBkodlaf\\masque.SSS"); }
};

// The key code is 0: the character travels in the event's text alone.
void taper(QWidget* w, const QString& texte)
{
    for (QChar c : texte) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &e);
    }
}

// Return and Backspace carry their control character as text; Delete has empty text, so it can be
// known by its key code only.
void touche(QWidget* w, int cle)
{
    QKeyEvent e(QEvent::KeyPress, cle, Qt::NoModifier,
                cle == Qt::Key_Return ? QStringLiteral("\r") : cle == Qt::Key_Backspace ? QStringLiteral("\b") : QString());
    QApplication::sendEvent(w, &e);
}

// A press without a release: the tests rely on Command1 acting on the press, with either mouse
// button.
void appui(QWidget* w, Qt::MouseButton b)
{
    QPointF p(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent e(QEvent::MouseButtonPress, p, w->mapToGlobal(p), b, b, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The form is never run here: building it is enough to size it, place its controls and load its
// rows.
TEST(Form4, DispositionEtLignes)
{
    SiteForm4 site;
    Form4 f(site.ctx);
    QRect ecran = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(f.size(), ecran.size());
    EXPECT_EQ(f.windowTitle().toStdString(), "Renommer les rubriques");
    EXPECT_EQ(f.Command1()->text().toStdString(), "Enregistrer");
    EXPECT_EQ(f.Command2()->text().toStdString(), "Annuler");
    EXPECT_EQ(f.grille1()->x(), disposition::pixels(200));
    EXPECT_GT(f.Command1()->y(), f.grille1()->y() + f.grille1()->height());
    // Compares centres; the tolerance of one pixel absorbs the rounding of halved widths.
    EXPECT_NEAR(f.Command1()->x() + f.Command1()->width() / 2.0, f.width() / 2.0, 1);
    EXPECT_GT(f.Command2()->x(), f.Command1()->x() + f.Command1()->width());
    const Grille& g = f.logique().grille();
    EXPECT_EQ(g.lignes(), 5);
    EXPECT_EQ(g.texte(3, 15), "Nom de l'assuré"_w);
}

TEST(Form4, EnregistrerEcritLesNouveauxLibellesEtTermine)
{
    SiteForm4 site;
    Form4 f(site.ctx);
    // Each Return goes down a row, from row 1 to row 4. Row 3 gets "Assurx", loses the x to
    // Backspace and gains "é", which makes "Assuré".
    surProchainModal([&](QWidget* w) {
        ASSERT_EQ(w, &f);
        QWidget* g = f.grille1();
        taper(g, "Nom~");
        touche(g, Qt::Key_Return);
        taper(g, "   ");
        touche(g, Qt::Key_Return);
        taper(g, "Assurx");
        touche(g, Qt::Key_Backspace);
        taper(g, QString::fromUtf8("é"));
        touche(g, Qt::Key_Return);
        taper(g, "abc");
        touche(g, Qt::Key_Delete);
        touche(g, Qt::Key_Return); // the last row: nothing
        EXPECT_EQ(f.logique().grille().ligne, 4);
        // Typing stays in the grid; the file must not change before Command1 is pressed.
        EXPECT_EQ(site.masque(), d("masque_avant.SSS"));
        appui(f.Command1(), Qt::RightButton);
    });
    EXPECT_THROW(f.executer(), FinProgramme);
    EXPECT_EQ(site.masque(), d("masque_apres.SSS"));
    EXPECT_TRUE(site.dialogues->vus().empty());
}

TEST(Form4, TaperDansLaColonneDesLibellesNeChangeRien)
{
    SiteForm4 site;
    Form4 f(site.ctx);
    surProchainModal([&](QWidget*) {
        // Column 15 holds the existing labels; keys sent there must leave them alone, though
        // saving still goes through.
        f.logique().grille().allerA(1, 15);
        taper(f.grille1(), "xyz");
        touche(f.grille1(), Qt::Key_Delete);
        appui(f.Command1(), Qt::LeftButton);
    });
    EXPECT_THROW(f.executer(), FinProgramme);
    EXPECT_EQ(site.masque(), d("masque_identique.SSS"));
}

TEST(Form4, AnnulerLaisseLeMasque)
{
    SiteForm4 site;
    Form4 f(site.ctx);
    surProchainModal([&](QWidget*) {
        taper(f.grille1(), "Nouveau");
        f.Command2()->click();
    });
    EXPECT_NO_THROW(f.executer());
    EXPECT_EQ(site.masque(), d("masque_avant.SSS"));
}

TEST(Form4, MasqueAbsentTermineSansMontrerLeDialogue)
{
    essai::SiteDossiers site(false);
    // Queued before the form exists, so the message finds its answer whether the constructor or
    // executer() raises it.
    site.dialogues->attendMessage("Fichier ou répertoire D:\\VBkodlaf\\masque.SSS absent.\r\n"
                                  "- Programme : qon.exe\r\n- Procedure : Form4 Form_Load"_w);
    Form4 f(site.ctx);
    EXPECT_THROW(f.executer(), FinProgramme);
    EXPECT_FALSE(f.isVisible());
}

} // namespace
