// Scripted sessions on the real month box and month screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

#include "attendance/forms/cadremois.h"
#include "attendance/forms/form14.h"
#include "attendance/site_mois.h"
#include "platform/cp1252.h"
#include "platform/forms/grillevue.h"

using namespace essai;

namespace {
constexpr int J1 = EcranMois::ColJour1;
// Days follow each other from ColJour1, so day 1 adds nothing to it.
int col(int jour) { return J1 + jour - 1; }

// Keys and mouse as the user gives them, sent to the widget under the test.
void touche(QWidget* w, int cle, const QString& texte = {})
{
    // The events go straight to the widget, so the keys reach it whether or not it has the focus.
    QKeyEvent p(QEvent::KeyPress, cle, Qt::NoModifier, texte);
    QApplication::sendEvent(w, &p);
    QKeyEvent r(QEvent::KeyRelease, cle, Qt::NoModifier, texte);
    QApplication::sendEvent(w, &r);
}
void frappe(QWidget* w, const char* texte)
{
    for (const char* t = texte; *t; ++t) {
        char c = *t;
        // Qt numbers its letter keys by their capitals, so "x" is sent as Key_X with the text "x".
        // Digits, capitals and the blank already have the key code of their character.
        int cle = c >= 'a' && c <= 'z' ? Qt::Key_A + (c - 'a') : c;
        touche(w, cle, QString(QChar(c)));
    }
}
void souris(QWidget* w, QEvent::Type type, QPointF p = {-1, -1})
{
    // A negative x, the default, stands for the centre of the widget.
    if (p.x() < 0) p = QPointF(w->width() / 2.0, w->height() / 2.0);
    // The button state describes the moment after the event: on a release the left button is no
    // longer held.
    QMouseEvent e(type, p, w->mapToGlobal(p), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void clic(QWidget* w)
{
    souris(w, QEvent::MouseButtonPress);
    souris(w, QEvent::MouseButtonRelease);
}

// The month box inside a plain window, over the month fixture. form1 must stay declared before
// cadre: it is the parent, and members are destroyed in reverse order, so cadre leaves its parent
// first. The other way round, form1 would delete a child that is itself a member.
struct Session : SiteMois {
    QWidget form1;
    CadreMois cadre{ctx, &form1};
    Session()
    {
        // Two sections keep the section change enabled; with one it is disabled.
        ctx.nbSections = 2;
        form1.resize(800, 600);
        cadre.disposer(QRect(100, 50, 600, 400));
        form1.show();
    }
    void installer(const std::string& mois, const std::string& dore_)
    {
        // The folder is the one of the decade, so only months of 2020 to 2029 belong here.
        racine.ecrire("d/VBKRX/base202/" + mois, dore(dore_));
    }
    // Types the month and the year into the box, then "OK".
    Form14* ouvrir(const char* mois, const char* annee)
    {
        // Stays null when the box refuses the month or the year, which is how the tests recognise
        // a refusal.
        Form14* ouvert = nullptr;
        auto c = QObject::connect(&cadre, &CadreMois::moisOuvert, [&](Form14* f) { ouvert = f; });
        cadre.montrer();
        frappe(cadre.Text2(), mois);
        touche(cadre.Text2(), Qt::Key_Return);
        frappe(cadre.Text88(), annee);
        touche(cadre.Text88(), Qt::Key_Return);
        clic(cadre.Command10());
        // The lambda holds a reference to a local variable, so the connection must not outlive
        // this call.
        QObject::disconnect(c);
        return ouvert;
    }
    // A click on a cell of the grid, scrolled into view first.
    QPointF cellule(Form14* f, int ligne, int colonne)
    {
        GrilleVue* v = f->grille1();
        v->montrerCellule(ligne, colonne);
        v->synchroniser();
        QRect r = v->rectangleCellule(ligne, colonne);
        // An empty rectangle would mean that the cell is still out of view, and the click would
        // land elsewhere.
        EXPECT_FALSE(r.isEmpty()) << ligne << " " << colonne;
        return QPointF(r.center());
    }
    void cliquer(Form14* f, int ligne, int colonne)
    {
        QPointF p = cellule(f, ligne, colonne);
        souris(f->grille1()->viewport(), QEvent::MouseButtonPress, p);
        souris(f->grille1()->viewport(), QEvent::MouseButtonRelease, p);
        EXPECT_EQ(f->ecran().grille1.ligne, ligne);
        EXPECT_EQ(f->ecran().grille1.colonne, colonne);
    }
    void taper(Form14* f, int ligne, int jour, const char* touches)
    {
        cliquer(f, ligne, col(jour));
        frappe(f->grille1(), touches);
    }
    void doubleClic(Form14* f, int ligne, int colonne)
    {
        cliquer(f, ligne, colonne);
        // The position is taken again, in case the first click moved the grid. The whole sequence
        // is press, release, double-click, release, as a real mouse gives it.
        QPointF p = cellule(f, ligne, colonne);
        souris(f->grille1()->viewport(), QEvent::MouseButtonDblClick, p);
        souris(f->grille1()->viewport(), QEvent::MouseButtonRelease, p);
    }
    // "FIN", then the screen is gone.
    void finir(Form14* f)
    {
        // The pointer turns null by itself once the screen is destroyed, which the last check
        // relies on. No event loop runs here, so the deferred deletion has to be carried out by
        // hand.
        QPointer<Form14> p(f);
        int ferme = 0;
        auto c = QObject::connect(&cadre, &CadreMois::moisFerme, [&] { ++ferme; });
        souris(f->Option6(), QEvent::MouseButtonPress);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QObject::disconnect(c);
        EXPECT_EQ(ferme, 1);
        EXPECT_TRUE(p.isNull());
    }
};
}

// Two sittings on the same site: March 2024 in mode "A", then April in mode "P". After each "FIN"
// the month file and the summaries are compared whole with reference files, so a stray byte fails
// the test as surely as a wrong day.
TEST(Form14, SessionInModeA_ThenModeP_LeavesTheExpectedFiles)
{
    Session s;
    s.ctx.moisCourant = "01";
    s.ctx.anneeCourante = "2026";
    s.installer("AD202403.001", "attendance/data/form14_AD202403_avant");
    s.installer("AD202404.001", "attendance/data/form14_AD202404_avant");
    s.racine.ecrire("d/VBKRX/dossier0/fixe.001", dore("attendance/data/form14_fixe_avant"));

    Form14* f = s.ouvrir("3", "2024");
    ASSERT_TRUE(f);
    EXPECT_FALSE(s.cadre.isVisible());
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Saisie 03-2024");
    EXPECT_EQ(f->option(3)->text(), "3-Absences");
    EXPECT_TRUE(f->option(5)->isEnabled());
    Grille& g = f->ecran().grille1;
    EXPECT_EQ(g.texte(4, 2), cp1252::depuisUtf8("BERNARD Léa (pc:31122024)"));

    // 1 March 2024 is a Friday. After the X the cursor passes over the weekend, so the A lands on
    // day 4; the blank then puts "." on day 5 and the cursor waits on day 6.
    s.taper(f, 1, 1, "xa ");
    EXPECT_EQ(g.texte(1, col(1)), "X");
    EXPECT_EQ(g.texte(1, col(4)), "A");
    EXPECT_EQ(g.texte(1, col(5)), ".");
    EXPECT_EQ(g.texte(1, 0), "19");
    EXPECT_EQ(g.texte(1, 1), "1");
    EXPECT_EQ(g.colonne, col(6));

    // The answer is queued before the double-click, because the question is asked while that click
    // is being handled. Lower case is accepted here, and capitals in the questions that follow.
    s.dialogues->attendSaisie("!!!!!!  FERMETURE TOUS DOSSIER POUR CE JOUR : ?  !!!!!  \r\n\r\nV/29", "oui");
    s.doubleClic(f, 1, col(29));
    s.dialogues->attendSaisie("Absence tous les jours ?\r\nDossier MARTIN Paul (pc:)", "OUI");
    s.doubleClic(f, 2, EcranMois::ColDossier);
    EXPECT_EQ(g.texte(2, 1), "20");
    EXPECT_EQ(g.texte(2, 0), "0");
    s.taper(f, 4, 12, "g");
    EXPECT_EQ(g.texte(4, col(12)), "G");
    s.finir(f);
    EXPECT_TRUE(s.dialogues->tousRepondus());
    EXPECT_EQ(s.lireMois("AD202403.001"), dore("attendance/data/form14_AD202403_apres"));
    EXPECT_EQ(s.lireFixe(), dore("attendance/data/form14_fixe_mars"));

    // Another login, in mode "P".
    s.ctx.modeSaisie = "P";
    f = s.ouvrir("4", "2024");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->option(3)->text(), QString::fromUtf8("3-Présences"));
    s.taper(f, 1, 2, "xpa");
    s.taper(f, 2, 30, "p");
    // April has 30 days: after the last one the cursor goes to ColCle, not to a day 31.
    EXPECT_EQ(f->ecran().grille1.colonne, EcranMois::ColCle);
    s.dialogues->attendSaisie("!!!!!!  FERMETURE TOUS DOSSIER POUR CE JOUR : ?  !!!!!  \r\n\r\nM/3", "OUI");
    s.doubleClic(f, 1, col(3));
    s.finir(f);
    s.dialogues->verifierFin();
    EXPECT_EQ(s.lireMois("AD202404.001"), dore("attendance/data/form14_AD202404_apres"));
    EXPECT_EQ(s.lireFixe(), dore("attendance/data/form14_fixe_avril"));
    // March is compared again, to show that the work on April did not touch it.
    EXPECT_EQ(s.lireMois("AD202403.001"), dore("attendance/data/form14_AD202403_apres"));
}

TEST(Form14, MonthBoxRefusesMonthAndYear)
{
    Session s;
    s.ctx.moisCourant = "3";
    s.ctx.anneeCourante = "2024";
    s.cadre.montrer();
    // The month is shown on two digits, although the context held "3".
    EXPECT_EQ(s.cadre.Text2()->text(), "03");
    EXPECT_EQ(s.cadre.Text88()->text(), "2024");
    EXPECT_EQ(s.ouvrir("13", "2024"), nullptr);
    EXPECT_TRUE(s.cadre.isVisible());
    EXPECT_EQ(s.ouvrir("5", "2031"), nullptr);
    EXPECT_TRUE(s.cadre.Text88()->styleSheet().contains("255, 255, 0"));
    // The month entered along with the refused year has been taken, as "05", while the year keeps
    // its earlier value.
    EXPECT_EQ(s.ctx.moisCourant, "05");
    EXPECT_EQ(s.ctx.anneeCourante, "2024");
    // Nothing was created for the refused months.
    EXPECT_FALSE(s.ctx.fs().existe("D:\\VBKRX\\base203\\AD203105.001"));
}

// Goes through the box with the keyboard alone, confirming with Enter on the button where the
// other sessions click it.
TEST(Form14, EnterThroughTheMonthBoxOpensTheMonth)
{
    Session s;
    s.ctx.nbSections = 1;
    Form14* ouvert = nullptr;
    QObject::connect(&s.cadre, &CadreMois::moisOuvert, [&](Form14* f) { ouvert = f; });
    s.cadre.montrer();
    // Selecting everything makes the typed digits replace what the box was filled with.
    s.cadre.Text2()->selectAll();
    frappe(s.cadre.Text2(), "7");
    touche(s.cadre.Text2(), Qt::Key_Return);
    s.cadre.Text88()->selectAll();
    frappe(s.cadre.Text88(), "2024");
    touche(s.cadre.Text88(), Qt::Key_Return);
    touche(s.cadre.Command10(), Qt::Key_Return);
    ASSERT_TRUE(ouvert);
    EXPECT_EQ(ouvert->windowTitle(), "Saisie 07-2024");
    s.finir(ouvert);
}

// On an 800 x 600 screen the option row's captions still show whole.
TEST(Form14, OptionCaptionsFitTheirButtons)
{
    Session s;
    s.ctx.coefHauteur = 1.25;
    s.ctx.coefLargeur = 1.25;
    Form14* f = s.ouvrir("7", "2024");
    ASSERT_TRUE(f);
    for (int i = 1; i <= 7; ++i) {
        QPushButton* b = f->option(i);
        // The caption must leave at least 8 pixels of the button's width free.
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->width() - 8) << b->text().toStdString();
    }
    s.finir(f);
}

TEST(Form14, OneSectionDisablesTheSectionChange)
{
    Session s;
    s.ctx.nbSections = 1;
    Form14* f = s.ouvrir("7", "2024");
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->option(5)->isEnabled());
    // No file was installed for July 2024, so the month opens with its header row alone.
    EXPECT_EQ(f->ecran().grille1.lignes(), 1);
    s.finir(f);
}
