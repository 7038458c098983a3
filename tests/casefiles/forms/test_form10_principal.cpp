/*
 * Drives the main window and its case card through Qt events: a case is created, filled in and
 * saved on quitting, then reopened by typing its number in the search box. The card is modal, so
 * the work done on it sits in a callback queued with surProchainModal before the call that opens
 * it; the checks after that call see what the closed card left behind. One site serves both
 * passes, so the second reads back what the first saved.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "casefiles/fiche.h"
#include "casefiles/forms/form10.h"
#include "casefiles/forms/panneaurecherche.h"
#include "platform/cp1252.h"
#include "platform/forms/attentemodale.h"
#include "platform/forms/grillevue.h"
#include "platform/forms/qtexte.h"
#include "shell/forms/form1.h"
#include "shell/site_principal.h"

namespace {

std::string o(const QString& s) { return qt::octets(s); }

void touche(QWidget* w, int cle, const QString& texte = {})
{
    QKeyEvent p(QEvent::KeyPress, cle, Qt::NoModifier, texte);
    QApplication::sendEvent(w, &p);
    QKeyEvent r(QEvent::KeyRelease, cle, Qt::NoModifier, texte);
    QApplication::sendEvent(w, &r);
}
// On release the button state is NoButton, because Qt reports the buttons still held after the
// event.
void clic(QWidget* w)
{
    QPointF p(w->width() / 2.0, w->height() / 2.0);
    for (auto t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(t, p, w->mapToGlobal(p), Qt::LeftButton,
                      t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
}

} // namespace

TEST(CarteDeLaFenetrePrincipale, CreationPuisRecherche)
{
    essai::SitePrincipal site;
    for (const char* d : {"invnomen", "invnomas", "invnumss"})
        site.ctx.disque->creerDossiers(std::string("D:\\VBKRXSSS\\dossier0\\") + d);
    Form1 f(site.ctx);
    ASSERT_NO_THROW(f.charger());

    // "&NOUVEAU DOSSIER": the card opens on the new case; its name typed, then "Quitter".
    site.dialogues->attendSaisie("Confirmez la cr\xE9" "ation (OUI/NON) ", "oui");
    std::string statut;
    bool carte = false;
    // The status label is read in here because closing the card puts the case count back: "Dossier
    // numéro 101" while it is open, "Nombre de dossiers  101" afterwards.
    surProchainModal([&](QWidget* w) {
        Form10* c = f.carte();
        carte = w == c && c->grille1[0]->isVisible();
        statut = o(f.Label1->text());
        EXPECT_EQ(site.ctx.dossiers.majFiche, "maj");
        Fiche& l = c->logique();
        l.sourisBas(0, 1);
        l.validerEditeur("Martin");
        l.grille1[0].setTexte(2, 2, "01012026");
        l.grille1[0].setTexte(15, 2, "<1> Section A");
        l.grille1[fiche::PagePC].setTexte(8, 2, "O");
        // Queued before the click, since leaving the changed card is what raises the question.
        site.dialogues->attendMessage("Souhaitez-vous enregistrer les changements ?", vb::Yes);
        clic(c->Command9);
    });
    // Returns once the callback has closed the card.
    f.Command6_Click(0);
    EXPECT_TRUE(carte);
    EXPECT_EQ(statut, "Dossier num\xE9ro 101");
    EXPECT_EQ(o(f.Label1->text()), "Nombre de dossiers  101");
    EXPECT_TRUE(f.Frame7->isVisible());
    EXPECT_TRUE(f.Text3->text().isEmpty());
    // An index entry is the five-digit case number and the first five letters of the name in
    // capitals, in the file of its initial.
    EXPECT_EQ(site.lire("dossier0\\invnomen\\M.KRX"), "00101MARTI");
    // Records of auxil take 11 bytes, so the 100 earlier cases fill 1100 and case 101 starts
    // there.
    EXPECT_EQ(site.lire("dossier0\\auxil.KRX").substr(1100), "1 15032026X");

    // The search panel opens it again; leaving without a change asks nothing.
    surProchainModal([&](QWidget*) {
        Form10* c = f.carte();
        statut = o(f.Label1->text());
        EXPECT_EQ(c->logique().grille1[0].texte(0, 2), "Martin");
        EXPECT_EQ(c->logique().grille1[fiche::PagePC].texte(8, 2), "O");
        clic(c->Command9);
    });
    f.Text3->setFocus();
    f.Text3->setText("101");
    touche(f.Text3, Qt::Key_Return);
    EXPECT_EQ(statut, "Dossier num\xE9ro 101  Martin ");
    EXPECT_EQ(o(f.Label1->text()), "Nombre de dossiers  101");
    EXPECT_TRUE(site.dialogues->tousRepondus());
}
