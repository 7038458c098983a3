/*
 * Tests the panel that finds a case by its number, its name, the insured's name or the
 * registration number, on cases made by the program's own creation and save code. The panel
 * reports through callbacks, which the fixture turns into two counters and a list of opened cases,
 * so no main window is needed. A number opens its case directly, while the other keys fill a list
 * next to the panel, where Return or a mouse press opens the hit.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>

#include "casefiles/creation.h"
#include "casefiles/enregistrement.h"
#include "casefiles/exemple.h"
#include "casefiles/forms/panneaurecherche.h"
#include "casefiles/outils.h"
#include "platform/cp1252.h"

namespace {

// The tests hold text in code page 1252, while fromStdString expects UTF-8.
QString q(const std::string& s) { return QString::fromStdString(cp1252::versUtf8(s)); }

void touche(QWidget* w, int k)
{
    QKeyEvent p(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &p);
    QKeyEvent r(QEvent::KeyRelease, k, Qt::NoModifier);
    QApplication::sendEvent(w, &r);
}

// setText replaces what the box held; the Return that follows starts the search.
void taper(QLineEdit* t, const std::string& texte)
{
    t->setFocus();
    t->setText(q(texte));
    touche(t, Qt::Key_Return);
}

// Member order matters: p comes last and so is destroyed first, while the frame, the list and the
// counters its callbacks capture still exist. The list belongs to frame3, which deletes it.
struct Panneau : ::testing::Test {
    essai::SiteDossiers site;
    Contexte& ctx = site.ctx;
    QWidget frame3;
    QListWidget* list3 = new QListWidget(&frame3);
    int zeros = 0, echaps = 0;
    std::vector<std::string> ouverts;
    std::unique_ptr<PanneauRecherche> p;

    void SetUp() override
    {
        // Integer division gives a frame of 483 by 353 pixels.
        frame3.resize(7250 / 15, 5300 / 15);
        // A child widget counts as visible only when its parent is shown, so the isVisible checks
        // depend on this.
        frame3.show();
        p = std::make_unique<PanneauRecherche>(
            ctx, &frame3, list3,
            PanneauRecherche::Actions{[&] { ++zeros; },
                                      [&] { ouverts.push_back(ctx.numDossier + " " + ctx.dossiers.tabFiche[1]); },
                                      [&] { ++echaps; }});
    }
    // A case created as "&NOUVEAU DOSSIER" does, then saved as the card does.
    void creer(const std::string& nom, const std::string& assure, const std::string& nir)
    {
        site.dialogues->attendSaisie("Confirmez la création (OUI/NON) "_w, "oui");
        std::string statut;
        bool fiche = false;
        // The first two callbacks stay empty because a confirmed creation does not need them;
        // RefusDeLaCreationOuvreLaRecherche covers them.
        nouveauDossier(ctx, ActionsCreation{{}, {}, [&](const std::string& s) { statut = s; },
                                            [&] { fiche = true; }});
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(fiche);
        EXPECT_EQ(statut, "Dossier numéro "_w + std::to_string(ctx.nbDossiers));
        // Starts from the example content and changes just the values the searches use, with a
        // single page in pc so that no other insured is left in it.
        ContenuDossier c = essai::exempleDossier();
        c.fiche[0] = nom;
        c.pc.resize(1);
        c.pc[0][0] = assure;
        c.pc[0][6] = nir;
        enregistrerDossier(ctx, c);
    }
};

} // namespace

TEST_F(Panneau, DispositionEtCompte)
{
    creer("Martin", "Martin", "1850000000001");
    p->direct();
    EXPECT_EQ(zeros, 1);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->title().toStdString(), " 1 Dossiers");
    EXPECT_EQ(p->Label3->text().toStdString(), "Numéro ou Nom");
    EXPECT_EQ(p->Label4->text().toStdString(), "Nom assuré");
    EXPECT_EQ(p->Label5->text().toStdString(), "Numéro matricule");
    EXPECT_TRUE(p->Label6->text().startsWith("Version : "));
    EXPECT_TRUE(p->Label6->text().endsWith(" Ko"));
    EXPECT_FALSE(list3->isVisible());
    EXPECT_EQ(p->width(), 307); // 4600 twips at 15 per pixel, rounded
    EXPECT_EQ(p->height(), 200);
    // With the frame at 483 by 353 and the panel at 307 by 200, the corner falls at 88, 76.
    EXPECT_EQ(p->x(), (frame3.width() - p->width()) / 2);
    EXPECT_EQ(p->y(), (frame3.height() - p->height()) / 2);
    // Having no focus widget at all is accepted too, as happens when the window was never
    // activated.
    EXPECT_TRUE(p->Text3->hasFocus() || !QApplication::focusWidget());
}

// On a 640 x 480 screen the labels are 100 pixels wide: their whole text shows.
TEST_F(Panneau, EtiquettesEntieresSurPetitEcran)
{
    p->direct();
    for (QLabel* l : {p->Label3, p->Label4, p->Label5})
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width()) << l->text().toStdString();
}

TEST_F(Panneau, UnDossierCreeSeRetrouveParLesQuatreCles)
{
    creer("Le Gall", "Kervella", "2 85 07 75 123 456");
    creer("Dupont", "Durand", "1850775123450");
    p->direct();
    EXPECT_EQ(p->title().toStdString(), " 2 Dossiers");

    // Blanks around a number are ignored, and the list plays no part.
    taper(p->Text3, " 1 ");
    ASSERT_EQ(ouverts.size(), 1u);
    EXPECT_EQ(ouverts.back(), "00001 Le Gall");

    // Names are compared in capitals and without blanks, so "le gall" and "Le Gall" meet as
    // LEGALL.
    taper(p->Text3, "le gall");
    ASSERT_TRUE(list3->isVisible());
    ASSERT_EQ(list3->count(), 1);
    EXPECT_TRUE(list3->item(0)->text().startsWith("LEGALL "));
    EXPECT_EQ(list3->currentRow(), 0);
    touche(list3, Qt::Key_Return);
    EXPECT_EQ(ouverts.back(), "00001 Le Gall");
    EXPECT_FALSE(list3->isVisible());

    // Durand is the insured of the case named Dupont, so this hit must open 00002 Dupont.
    taper(p->Text4, "durand");
    ASSERT_EQ(list3->count(), 1);
    EXPECT_TRUE(list3->item(0)->text().startsWith("DURAND "));
    // A mouse press on a hit opens it.
    QRect r = list3->visualItemRect(list3->item(0));
    QMouseEvent m(QEvent::MouseButtonPress, QPointF(r.center()), QPointF(list3->viewport()->mapToGlobal(r.center())),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list3->viewport(), &m);
    EXPECT_EQ(ouverts.back(), "00002 Dupont");

    // The end of the number is enough, and the blanks it was saved with do not count: 123456 finds
    // "2 85 07 75 123 456" and not 1850775123450.
    taper(p->Text5, "123456");
    ASSERT_EQ(list3->count(), 1);
    // The case number stands at characters 29 to 33 of a list line.
    EXPECT_EQ(list3->item(0)->text().mid(29, 5).toStdString(), "00001");
    touche(list3, Qt::Key_Return);
    EXPECT_EQ(ouverts.back(), "00001 Le Gall");
    EXPECT_EQ(ouverts.size(), 4u);
}

TEST_F(Panneau, ToucheEchapEtBoitesVides)
{
    creer("Dupont", "Dupont", "1850000000001");
    p->direct();
    p->Text4->setText("abc");
    p->Text5->setText("def");
    taper(p->Text3, "dup");
    ASSERT_TRUE(list3->isVisible());
    touche(list3, Qt::Key_Escape);
    EXPECT_FALSE(list3->isVisible());
    EXPECT_EQ(list3->count(), 0);
    // The box that was searched keeps its text; "abc" and "def" are gone from the other two.
    EXPECT_EQ(p->Text3->text().toStdString(), "dup");
    EXPECT_EQ(p->Text4->text().toStdString(), "");
    EXPECT_EQ(p->Text5->text().toStdString(), "");

    // A number above the count does nothing; an empty insured box moves on without a search.
    taper(p->Text3, "99999");
    EXPECT_TRUE(ouverts.empty());
    taper(p->Text5, "");
    EXPECT_FALSE(list3->isVisible());

    // Escape in a box closes the panel and reports it. The earlier Escape on the list closed just
    // the list, which is why the count is 1.
    touche(p->Text4, Qt::Key_Escape);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(echaps, 1);
}

// An empty answer to the prompt is a refusal: the search and image callbacks run once each, the
// card does not open and no case is written.
TEST_F(Panneau, RefusDeLaCreationOuvreLaRecherche)
{
    site.dialogues->attendSaisie("Confirmez la création (OUI/NON) "_w, "");
    int recherche = 0, images = 0;
    bool fiche = false;
    nouveauDossier(ctx, ActionsCreation{[&] { ++recherche; p->direct(); }, [&] { ++images; }, {}, [&] { fiche = true; }});
    EXPECT_FALSE(fiche);
    EXPECT_EQ(recherche, 1);
    EXPECT_EQ(images, 1);
    EXPECT_TRUE(p->isVisible());
    EXPECT_FALSE(site.existe("dossier0\\fixe.ABC"));
    EXPECT_EQ(site.lire("dossier0\\auxil.ABC"), "");
}

// Text left in the three boxes before the panel was hidden must not come back with it.
TEST_F(Panneau, RetourDeLaFiche)
{
    p->direct();
    p->Text3->setText("1");
    p->Text4->setText("a");
    p->Text5->setText("b");
    p->hide();
    p->reprendre();
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(p->Text3->text().isEmpty());
    EXPECT_TRUE(p->Text4->text().isEmpty());
    EXPECT_TRUE(p->Text5->text().isEmpty());
}
