// The editors as the main window opens them: from the "&AUTRES FICHIERS" sub-menu and
// from the code-table list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "platform/cp1252.h"
#include "platform/disposition.h"
#include "platform/forms/grillevue.h"
#include "platform/imprimante.h"
#include "reftables/forms/editeurtables.h"
#include "shell/forms/form1.h"
#include "shell/site_principal.h"

namespace {

std::string t(const QString& s) { return cp1252::depuisUtf8(s.toStdString()); }

struct Principal {
    // Declared before the form, so it is destroyed after it; the form works on this site's
    // context.
    essai::SitePrincipal site;
    std::unique_ptr<Form1> f;
    Principal()
    {
        f = std::make_unique<Form1>(site.ctx);
        EXPECT_NO_THROW(f->charger());
        QApplication::processEvents();
    }
    void taper(const std::string& s)
    {
        for (char ch : s) {
            // No real key code is given, so the grid has to take the character from the event's
            // text. One char per QChar is enough for the plain ASCII typed here.
            QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(ch)));
            QApplication::sendEvent(f->Grid1, &e);
        }
    }
    void entree()
    {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(f->Grid1, &e);
    }
};

} // namespace

TEST(EditeursFenetrePrincipale, CaissesDepuisLeSousMenuPuisMenuSansEnregistrer)
{
    Principal w;
    w.f->Command6_Click(3);
    w.f->Command1[2]->click();
    EXPECT_EQ(w.site.ctx.etatEcran, 14);
    ASSERT_TRUE(w.f->Grid1->isVisible());
    EXPECT_EQ(t(w.f->Frame3->title()), "Caisses");
    EXPECT_EQ(t(w.f->Command12[0]->text()), "QUITTER");
    EXPECT_TRUE(w.f->Option12[0]->isVisible());
    // Typing in the grid is what turns the first button from QUITTER to ENREGISTRER.
    w.taper("G1");
    EXPECT_EQ(t(w.f->Command12[0]->text()), "ENREGISTRER");

    // Another main-menu button closes the editor without saving.
    w.f->Command6_Click(3);
    EXPECT_FALSE(w.f->Grid1->isVisible());
    EXPECT_FALSE(w.f->Command12[0]->isVisible());
    // The typed text must not have reached the disk, so the file must not exist.
    EXPECT_FALSE(w.site.ctx.disque->existe("D:\\VBKRXSSS\\tables\\NEWADR.SSS"));

    // The next editor starts green again.
    w.f->Command1[6]->click();
    EXPECT_EQ(w.site.ctx.etatEcran, 18);
    EXPECT_EQ(t(w.f->Command12[0]->text()), "QUITTER");
    // The unsaved state of the editor closed above must not carry over: caption and colour are
    // back at their starting values.
    EXPECT_EQ(w.f->Command12[0]->property("couleur").toLongLong(), 0x00FF00);
    EXPECT_EQ(w.f->Grid1->grille().texte(1, 0), "1");
    EXPECT_NO_THROW(w.f->Command12[0]->click()); // the program goes on
    EXPECT_TRUE(w.f->Picture4->isVisible());
    EXPECT_FALSE(w.f->Grid1->isVisible());
}

TEST(EditeursFenetrePrincipale, CodesDepuisLaListeEnregistreEtRecharge)
{
    Principal w;
    w.f->Command6_Click(2);
    ASSERT_TRUE(w.f->List1->isVisible());
    QListWidgetItem* the = nullptr;
    for (int i = 0; i < w.f->List1->count(); ++i)
        if (t(w.f->List1->item(i)->text()).ends_with("THE1  ")) the = w.f->List1->item(i);
    ASSERT_NE(the, nullptr);
    w.f->List1->setCurrentItem(the);
    // Choosing the current item in code does not emit itemClicked, so the signal is sent by hand
    // to act as the user's click.
    emit w.f->List1->itemClicked(the);
    EXPECT_EQ(w.site.ctx.etatEcran, 11);
    EXPECT_FALSE(w.f->Frame5->isVisible());
    ASSERT_TRUE(w.f->Grid1->isVisible());
    EXPECT_EQ(t(w.f->Frame3->title()).rfind("Table ", 0), 0u);
    EXPECT_EQ(w.f->editeurs->logique().motCle(), "THE1");
    Grille& g = w.f->Grid1->grille();
    // The editor must open on the row of the chosen code, scrolled into view, and not at the top
    // of the table.
    ASSERT_TRUE(g.ligneVisible(g.ligne));
    EXPECT_EQ(g.texte(g.ligne, 0).substr(0, 4), "THE1");
    w.entree();
    w.taper("DUPONT");
    // After typing, this same button saves; the editor closes and the codes in memory are checked
    // below.
    w.f->Command12[0]->click();
    EXPECT_FALSE(w.f->Grid1->isVisible());
    bool trouve = false;
    for (const auto& e : w.site.ctx.tabCodes)
        if (e.motCle == "THE1" && e.libelle == "DUPONT") trouve = true;
    EXPECT_TRUE(trouve);
    // A save that dropped or doubled an entry would change this count.
    EXPECT_EQ(w.site.ctx.nbCodes, 92);
}

TEST(EditeursFenetrePrincipale, BoutonRetourSelonLEtatDeLEcran)
{
    // Expected outcome for each screen state: 0 brings back the logo, 14 changes nothing, and the
    // other five show the sub-menu.
    struct Cas { int etat; bool logo, sousMenu; };
    for (const Cas k : {Cas{0, true, false}, Cas{13, false, true}, Cas{21, false, true}, Cas{51, false, true},
                        Cas{11, false, true}, Cas{12, false, true}, Cas{14, false, false}}) {
        SCOPED_TRACE(k.etat);
        Principal w;
        w.f->Command6_Click(3);
        // Both are hidden and the button is given its busy colour first, so whatever is visible or
        // reset afterwards was done by Command4_Click.
        w.f->Frame5->hide();
        w.f->Picture4->hide();
        Form1::setCouleur(w.f->Command4, Form1::CouleurOccupe);
        w.site.ctx.etatEcran = k.etat;
        w.f->Command4_Click();
        EXPECT_EQ(w.f->Picture4->isVisible(), k.logo);
        EXPECT_EQ(w.f->Frame5->isVisible(), k.sousMenu);
        // In state 14, the one the Caisses editor sets, the button must keep its busy colour.
        if (k.etat != 14) EXPECT_EQ(Form1::couleur(w.f->Command4), couleur::FaceBouton);
        else EXPECT_EQ(Form1::couleur(w.f->Command4), Form1::CouleurOccupe);
    }
}
