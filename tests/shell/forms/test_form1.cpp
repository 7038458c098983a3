/*
 * Drives the main window through its buttons and checks what a user would see, plus the files,
 * programs and dialog answers it exchanges with a simulated site. Each case builds a Fenetre,
 * adjusts the site's context or files, then calls charger(), because the start-up already reads
 * part of them. Expected prompts are queued before the click that raises them, and verifierFin or
 * tousRepondus then checks the queue. Screen choices travel through the shared context
 * (menuCourant, etatEcran, cycleCourant, jeuParam, retourParam), which the cases both set and
 * inspect. Hooks such as services, form95 and editeurCodes are replaced by lambdas that count or
 * record calls.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <map>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "common/echec.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/disposition.h"
#include "platform/forms/grillevue.h"
#include "reftables/tables.h"
#include "casefiles/forms/panneaurecherche.h"
#include "attendance/forms/cadremois.h"
#include "shell/forms/form1.h"
#include "shell/sauvegarde.h"
#include "shell/site_principal.h"
#include "support/fins.h"
#include "support/pilote.h"

using essai::champs;
using essai::compte;
using essai::pilote::clic;

namespace {

// Converts Qt text to cp1252 bytes so that accented captions compare equal to the byte strings the
// cases expect.
std::string t(const QString& s) { return cp1252::depuisUtf8(s.toStdString()); }

// Member order matters: site is built first and destroyed last, so its context outlives the form
// and the end-of-program counter that both use it.
struct Fenetre {
    essai::SitePrincipal site;
    std::unique_ptr<Form1> f;
    essai::FinsComptees fins{site.ctx};
    Fenetre() = default;
    // False when the load ended the program (its report shown).
    bool charger()
    {
        // The form is built here and not in the constructor, which leaves a case time to change
        // coefficients, files or settings beforehand. It is stored before the load starts, so f
        // stays usable even when charger() returns false.
        f = std::make_unique<Form1>(site.ctx);
        try {
            f->charger();
            return true;
        } catch (const FinProgramme&) {
            return false;
        }
    }
    std::vector<std::string> sousMenuVisible() const
    {
        // The result follows the index order in Command1, not the position on screen. Buttons
        // shown with an empty caption are kept as empty strings, and a button inside a hidden
        // frame is left out because isVisible() also depends on the parents.
        std::vector<std::string> r;
        for (auto* b : f->Command1)
            if (b->isVisible()) r.push_back(t(b->text()));
        return r;
    }
};

} // namespace

TEST(Form1, DemarrageMontreMenuNombreDeDossiersEtSauvegarde)
{
    Fenetre w;
    ASSERT_TRUE(w.charger());
    EXPECT_EQ(w.fins.fins(), 0);
    EXPECT_TRUE(w.f->isVisible());
    const char* attendues[10] = {"&NOUVEAU DOSSIER", "DOSSIER &EXISTANT", "TABLES-&CODES", "&AUTRES FICHIERS",
                                 "&SAISIE", "&FACTURATION", "&STATISTIQUES", "&UTILITAIRES", "&SAUVEGARDE",
                                 "&QUITTER"};
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(t(w.f->Command6[size_t(k)]->text()), attendues[k]);
        EXPECT_TRUE(w.f->Command6[size_t(k)]->isVisible());
        // Each button must sit lower than the one before it; the first has no predecessor to
        // compare with.
        if (k > 0) {
            EXPECT_GT(w.f->Command6[size_t(k)]->y(), w.f->Command6[size_t(k - 1)]->y());
        }
    }
    EXPECT_EQ(Form1::couleur(w.f->Command6[8]), couleur::FaceBouton);
    EXPECT_EQ(t(w.f->Label1->text()), "Nombre de dossiers  100");
    EXPECT_TRUE(w.f->Label1->isVisible());
    EXPECT_TRUE(w.f->Frame6->isVisible());
    EXPECT_NE(t(w.f->Frame6->title()).find("!!!!!!!!!!!!!!!!!!!!!!!!!!   CONTACT PAR MAIL  "), std::string::npos);
    EXPECT_EQ(t(w.f->Frame2->title()), "D:\\VBKRXSSS KRX (1)");
    EXPECT_FALSE(w.f->Command4->isVisible());
    EXPECT_TRUE(w.f->Frame7->isVisible()); // the start-up ends on the search panel
    EXPECT_FALSE(w.f->Picture4->isVisible());
    EXPECT_EQ(w.site.ctx.menuCourant, "2");
    // The second half accepts platforms that give no widget the focus; where there is focus, it
    // must be on the second button.
    EXPECT_TRUE(w.f->Command6[1]->hasFocus() || !QApplication::focusWidget());
}

TEST(Form1, RappelDeSauvegardeSurLeBouton)
{
    Fenetre w;
    w.site.ctx.installation->ecrire("support/contact", "support@example.org");
    // The date is written as day, month, year without separators: 05032026 is 5 March 2026, and 15
    // - 5 gives the "10 jours" on the button's second line.
    w.site.ecrire("sauvegarde.txt", "05032026\r\n"); // ten days before the clock's 15 March
    ASSERT_TRUE(w.charger());
    EXPECT_EQ(t(w.f->Command6[8]->text()), "&SAUVEGARDE\n 10 jours");
    EXPECT_EQ(Form1::couleur(w.f->Command6[8]), Form1::CouleurOccupe);
    EXPECT_NE(t(w.f->Frame6->title()).find("CONTACT PAR MAIL  support@example.org "), std::string::npos);
}

TEST(Form1, SauvegardeDepuisLeMenu)
{
    const std::string invite = "Quelle est la lettre qui désigne le support"_w + "\r\nA---> Disquette\r\n";
    // Runs the same backup twice, once given up at the drive prompt and once carried out, each
    // time with a fresh window and site.
    for (bool abandon : {true, false}) {
        SCOPED_TRACE(abandon ? "abandon" : "copie");
        Fenetre w;
        ASSERT_TRUE(w.charger());
        // The year and the folder go together: base198 carries the first three digits of 1981, and
        // the file looked up below is AD198112.KRX in that folder.
        w.site.ctx.derniereAnnee = 1981;
        w.site.ctx.disque->creerDossiers("D:\\VBKRXSSS\\base198");
        std::vector<int> valeurs;
        int maxi = 0;
        // The maximum is read again at each signal, so maxi ends with the one in force at the last
        // change. The position and visibility checks have to run here because the bar is hidden
        // again once the click returns.
        QObject::connect(w.f->Bar1, &QProgressBar::valueChanged, [&](int v) {
            valeurs.push_back(v);
            maxi = w.f->Bar1->maximum();
            EXPECT_EQ(w.f->Bar1->minimum(), 1);
            EXPECT_TRUE(w.f->Bar1->isVisible());
            // placeBarre works in twips, so the frame's size is converted on the way in and the
            // resulting top is converted back to pixels.
            EXPECT_EQ(w.f->Bar1->y(), disposition::pixels(sauvegarde::placeBarre(disposition::twips(w.f->Frame3->width()),
                                                                                 disposition::twips(w.f->Frame3->height()),
                                                                                 w.site.ctx.coefLargeur,
                                                                                 w.site.ctx.coefHauteur).haut));
        });
        // An empty answer gives up the backup. The lower-case "e" of the other branch must come
        // out as drive E: in the copy command shown to the user.
        if (abandon) {
            w.site.dialogues->attendSaisie(invite + "---> pour ZIP (ou autre lettre)", "");
        } else {
            w.site.dialogues->attendSaisie(invite + "---> pour ZIP (ou autre lettre)", "e")
                .attendMessage("Insérer le support dans le lecteur\r\n\r\nxcopy D:\\VBKRXSSS\\*.* E:\\VBKRXSSS\\*.*/s"_w);
        }
        clic(w.f->Command6[8]);
        w.site.dialogues->verifierFin();
        EXPECT_EQ(w.fins.fins(), 0);
        // The bar runs to its end, 2, whether or not the copy goes ahead, so a full bar does not
        // show that anything was copied.
        EXPECT_EQ(maxi, 2);
        EXPECT_EQ(valeurs.back(), 2);
        EXPECT_FALSE(w.f->Bar1->isVisible());
        EXPECT_TRUE(w.f->Image4->isVisible());
        EXPECT_EQ(w.f->Picture4->isVisible(), !abandon);
        EXPECT_EQ(w.f->Frame3->title(), "");
        EXPECT_EQ(w.site.lire("base198\\AD198112.KRX"), "");
        // The backup date is written when the copy is made, with the clock's 15 March 2026, and
        // stays unwritten when the user gives up. The same goes for the launch of the copy
        // program.
        EXPECT_EQ(w.site.lire("sauvegarde.txt"), abandon ? "" : "15032026\r\n");
        EXPECT_EQ(w.site.programmes->appels.size(), abandon ? 0u : 1u);
        EXPECT_EQ(t(w.f->Command6[8]->text()), "&SAUVEGARDE");
    }
}

TEST(Form1, SousMenusEtRetourAuLogo)
{
    Fenetre w;
    ASSERT_TRUE(w.charger());
    // The argument is the zero-based button index while menuCourant holds the index plus one as
    // text: button 3 gives "4", just as the start-up's search panel, button 1, gives "2".
    w.f->Command6_Click(3);
    EXPECT_EQ(w.site.ctx.menuCourant, "4");
    EXPECT_EQ(w.sousMenuVisible(), (std::vector<std::string>{"Etablissement", "Caisses", "Transmissions",
                                                             "Prix de journée"_w, "Quitter"}));
    EXPECT_TRUE(w.f->Frame5->isVisible());
    EXPECT_FALSE(w.f->Picture4->isVisible());
    // One step is the distance between buttons 2 and 3. Button 6 must lie about two steps or more
    // below button 3, less 2 pixels for rounding: with a step of 40 it has to be over 78 pixels
    // lower.
    EXPECT_GT(w.f->Command1[6]->y(), w.f->Command1[3]->y() + 2 * (w.f->Command1[3]->y() - w.f->Command1[2]->y()) - 2);

    // The way back to the logo is index 7 in this sub-menu but index 5 in the billing one, so the
    // index has a meaning only together with the current menu.
    w.f->Command1[7]->click();
    EXPECT_FALSE(w.f->Frame5->isVisible());
    EXPECT_TRUE(w.f->Picture4->isVisible());
    EXPECT_EQ(w.f->Frame3->title(), "");

    w.f->Command6_Click(6);
    EXPECT_EQ(w.sousMenuVisible().size(), 6u);
    EXPECT_EQ(w.sousMenuVisible().back(), "Indicateurs");
    w.f->Command6_Click(7);
    // Five buttons are visible here although three have no caption, so the count of visible
    // buttons is not the count of named entries.
    EXPECT_EQ(w.sousMenuVisible(), (std::vector<std::string>{"Réfection technique"_w, "", "export", "", ""}));
    w.f->Command1[2]->click();
    EXPECT_EQ(t(w.f->Frame3->title()), "export");
    EXPECT_FALSE(w.f->Frame5->isVisible());
    EXPECT_FALSE(w.f->Picture4->isVisible());
}

TEST(Form1, BoutonRetourOccupeBloqueLeMenu)
{
    Fenetre w;
    ASSERT_TRUE(w.charger());
    w.f->Command6_Click(3);
    // The colour of Command4 acts as a lock: while it is CouleurOccupe, a main-menu click is
    // ignored and both menuCourant and the open sub-menu stay as they were.
    Form1::setCouleur(w.f->Command4, Form1::CouleurOccupe);
    w.f->Command6_Click(6);
    EXPECT_EQ(w.site.ctx.menuCourant, "4");
    EXPECT_TRUE(w.f->Frame5->isVisible());
    EXPECT_EQ(w.sousMenuVisible().size(), 5u);

    w.site.ctx.etatEcran = 21;
    // Shown by hand first, so that the hidden state checked after the click is the click's own
    // effect.
    w.f->Command4->show();
    w.f->Command4->click();
    EXPECT_EQ(Form1::couleur(w.f->Command4), couleur::FaceBouton);
    EXPECT_FALSE(w.f->Command4->isVisible());
    EXPECT_TRUE(w.f->Frame5->isVisible());
}

TEST(Form1, ListeDesCodesEtBoiteDuMois)
{
    Fenetre w;
    ASSERT_TRUE(w.charger());
    std::string ouvert;
    // Stands in for the code editor and keeps the code it is handed, which must be six characters
    // long.
    w.f->editeurCodes = [&](const std::string& c) { ouvert = c; };
    w.f->Command6_Click(2);
    ASSERT_TRUE(w.f->List1->isVisible());
    ASSERT_EQ(w.f->List1->count(), 36);
    w.f->List1->setCurrentRow(0);
    // Selecting a row does not count as a click on the list, so the handler is called directly
    // after it.
    w.f->List1_Click();
    EXPECT_EQ(ouvert.size(), 6u);

    w.f->Command6_Click(4);
    EXPECT_TRUE(w.f->Frame1->isVisible());
    EXPECT_FALSE(w.f->List1->isVisible());
    EXPECT_EQ(t(w.f->Frame1->title()), "Mois Année"_w);
    // The month box is filled from the simulated clock, 15 March 2026, with the month padded to
    // two digits.
    EXPECT_EQ(w.f->Text2->text(), "03");
    EXPECT_EQ(w.f->Text88->text(), "2026");
}

TEST(Form1, FacturationAilleursLanceLeProgrammeVoisinEtTermine)
{
    Fenetre w;
    ASSERT_TRUE(w.charger());
    // With no billing root set, the button writes the local file, starts the neighbouring program
    // and ends this one once with code 0.
    clic(w.f->Command6[5]);
    EXPECT_EQ(w.fins.codes, std::vector<int>{0});
    ASSERT_EQ(w.site.programmes->appels.size(), 1u);
    EXPECT_EQ(w.site.programmes->appels[0].nom, "QDX");
    EXPECT_EQ(w.site.ctx.disque->lireTout("C:\\QON\\local"), "fromoxu");
}

TEST(Form1, FacturationIntegreeEtCycle)
{
    Fenetre w;
    // Setting this root to the site's own folder selects the built-in billing. It is written in
    // lower case here and in upper case in other cases, and both open the sub-menu.
    w.site.ctx.installation->ecrire("facturation/racine", "d:\\vbkrxsss");
    ASSERT_TRUE(w.charger());
    w.site.dialogues->attendSaisie("New   Old", "");
    w.f->Command6_Click(5);
    EXPECT_EQ(w.sousMenuVisible().size(), 6u);
    int editions = 0;
    w.f->services[dispatcher::Action::Edition] = [&] { ++editions; };
    w.site.ctx.cycleCourant = "501";
    // The answer 499 is refused while the current cycle is 501: the edition does not run and the
    // cycle keeps its value.
    w.site.dialogues->attendSaisie("Quel cycle ", "499");
    w.f->Command1[2]->click();
    EXPECT_EQ(editions, 0);
    EXPECT_EQ(w.site.ctx.etatEcran, 34);
    EXPECT_EQ(w.site.ctx.cycleCourant, "501");

    // Two prompts are queued for two clicks: the first is raised on opening the billing menu, the
    // second by the edition button. The accepted cycle is stored as typed, leading zero included.
    w.site.dialogues->attendSaisie("New   Old", "NEW");
    w.site.dialogues->attendSaisie("Quel cycle ", "0502");
    w.f->Command6_Click(5);
    w.f->Command1[2]->click();
    EXPECT_EQ(editions, 1);
    EXPECT_EQ(w.site.ctx.cycleCourant, "0502");

    // Pre-billing cancelled in its dialog: nothing runs.
    int prefac = 0;
    w.f->services[dispatcher::Action::Prefacturation] = [&] { ++prefac; };
    // The parameter set's name must be in jeuParam before the dialog opens, and retourParam is
    // read after it closes: 0 cancels, while 1 lets the action run, as in the Lots B2 case.
    w.f->form95 = [&] { EXPECT_EQ(w.site.ctx.jeuParam, "file95-3"); w.site.ctx.retourParam = 0; };
    w.site.dialogues->attendSaisie("New   Old", "");
    w.f->Command6_Click(5);
    w.f->Command1[0]->click();
    EXPECT_EQ(prefac, 0);
    w.site.dialogues->verifierFin();
}

TEST(Form1, LePanneauDeRechercheEntierApresLesEntreesDeFacturation)
{
    // "Edition" hides the panel's first field for its screen: the panel opened next, from
    // the invoice edition or the teletransmission screen, has all its fields.
    for (int entree : {2, 3}) {
        SCOPED_TRACE(entree);
        Fenetre w;
        w.site.ctx.installation->ecrire("facturation/racine", "D:\\VBKRXSSS");
        ASSERT_TRUE(w.charger());
        w.f->show();
        // Both entries of the loop raise the same two prompts, so one queue serves the edition and
        // the teletransmission alike.
        w.site.dialogues->attendSaisie("New   Old", "").attendSaisie("Quel cycle ", "501");
        clic(w.f->Command6[5]);
        clic(w.f->Command1[size_t(entree)]);
        w.site.dialogues->verifierFin();
        clic(w.f->Command6[1]);
        EXPECT_TRUE(w.f->Frame7->isVisible());
        EXPECT_TRUE(w.f->Label3->isVisible());
        EXPECT_TRUE(w.f->Text3->isVisible());
        EXPECT_TRUE(w.f->Text4->isVisible());
    }
}

TEST(Form1, SousMenuDeFacturationPrologueEtSuites)
{
    Fenetre w;
    w.site.ctx.installation->ecrire("facturation/racine", "d:\\vbkrxsss");
    ASSERT_TRUE(w.charger());
    // Looking up an action that was never called creates it with a count of 0, so the checks for
    // "not run" need no special case.
    std::map<dispatcher::Action, int> appels;
    for (auto a : {dispatcher::Action::LotsB2, dispatcher::Action::Edition, dispatcher::Action::Teletransmission})
        w.f->services[a] = [&appels, a] { ++appels[a]; };
    // Reopens the billing sub-menu before each choice, queuing the empty answer its opening prompt
    // needs.
    auto sousMenu = [&] {
        w.site.dialogues->attendSaisie("New   Old", "");
        w.f->Command6_Click(5);
    };

    // Télétransmission given up at the cycle: the work area stays empty.
    sousMenu();
    w.site.dialogues->attendSaisie("Quel cycle ", "");
    w.f->Command1[3]->click();
    EXPECT_EQ(t(w.f->Frame3->title()), "Télétransmission"_w);
    EXPECT_FALSE(w.f->Picture4->isVisible());
    EXPECT_FALSE(w.f->Frame5->isVisible());
    EXPECT_EQ(appels[dispatcher::Action::Teletransmission], 0);

    // Lots B2 validated in its dialog: the dialog placed by the work frame, then the builder.
    sousMenu();
    w.f->form95 = [&] {
        EXPECT_EQ(w.site.ctx.jeuParam, "file95-4");
        // The dialog's corner is the work frame's corner in twips plus 100 scaled twips. With the
        // frame 50 pixels down, 15 twips to the pixel and a coefficient of 1, that is 750 + 100 =
        // 850.
        EXPECT_EQ(w.site.ctx.hautParam,
                  int(arrondi(disposition::twips(w.f->Frame3->y()) + 100 * w.site.ctx.coefHauteur)));
        EXPECT_EQ(w.site.ctx.gaucheParam,
                  int(arrondi(disposition::twips(w.f->Frame3->x()) + 100 * w.site.ctx.coefLargeur)));
        w.site.ctx.retourParam = 1;
    };
    w.f->Command1[1]->click();
    EXPECT_EQ(appels[dispatcher::Action::LotsB2], 1);

    // Edition of cycle 501: the search panel's line and the back button hidden, the grid sized.
    sousMenu();
    // Both fields are marked as shown first, so a hidden flag left by an earlier step cannot
    // satisfy the checks after the click.
    w.f->Label3->show();
    w.f->Text3->show();
    w.site.dialogues->attendSaisie("Quel cycle ", "501");
    w.f->Command1[2]->click();
    EXPECT_EQ(appels[dispatcher::Action::Edition], 1);
    EXPECT_EQ(w.site.ctx.cycleCourant, "501");
    EXPECT_FALSE(w.f->Label3->isVisible());
    EXPECT_FALSE(w.f->Text3->isVisible());
    EXPECT_FALSE(w.f->Command4->isVisible());
    // The grid gives up 1900 twips of the work frame's height, about 127 pixels.
    EXPECT_EQ(w.f->grille5->height(), w.f->Frame3->height() - disposition::pixels(1900));

    // Quitter: back to the logo panel, the work frame without caption.
    sousMenu();
    w.f->Command1[5]->click();
    EXPECT_TRUE(w.f->Picture4->isVisible());
    EXPECT_FALSE(w.f->Frame5->isVisible());
    EXPECT_EQ(w.f->Frame3->title(), "");
    w.site.dialogues->verifierFin();
}

TEST(Form1, EditeursRecomptentLesSections)
{
    Fenetre w;
    ASSERT_TRUE(w.charger());
    int ouvert = 0;
    w.f->services[dispatcher::Action::Transmissions] = [&] { ++ouvert; };
    w.f->Command6_Click(3);
    w.f->Command1[3]->click();
    EXPECT_EQ(ouvert, 1);
    EXPECT_EQ(w.site.ctx.nbSections, 1);

    // The table is replaced after the load by a single SEX1 record, with nothing for ANN1. The
    // message and the end of the program show that opening an editor reads the sections again and
    // does not rely on the count of 1 found just before.
    w.site.ecrire("tables\\code.SSS", compte(1) + champs({"SEX1", "1", "G"}));
    w.site.dialogues->attendMessage("Voir tables des sections (mot-clé ANN1 ....)"_w);
    w.f->Command6_Click(3);
    clic(w.f->Command1[1]);
    w.site.dialogues->verifierFin();
    EXPECT_EQ(w.fins.codes, std::vector<int>{0});
}

TEST(Form1, SiteSansDestinationRefuseLaFacturation)
{
    Fenetre w;
    w.site.ctx.installation->ecrire("facturation/racine", "D:\\VBKRXSSS");
    w.site.ctx.disque->supprimer("D:\\VBKRXSSS\\tables\\oxutrans.SSS");
    // The missing file is reported during the load without stopping it, and reported again when
    // pre-billing is chosen; that second time the action is dropped and the logo comes back.
    w.site.dialogues->attendMessage(tables::messageSansTeletrans());
    ASSERT_TRUE(w.charger());
    int prefac = 0;
    w.f->services[dispatcher::Action::Prefacturation] = [&] { ++prefac; };
    w.site.dialogues->attendSaisie("New   Old", "");
    w.f->Command6_Click(5);
    w.site.dialogues->attendMessage(tables::messageSansTeletrans());
    w.f->Command1[0]->click();
    EXPECT_EQ(prefac, 0);
    EXPECT_TRUE(w.f->Picture4->isVisible());
    w.site.dialogues->verifierFin();
}

TEST(Form1, DemarrageFatalTermine)
{
    Fenetre w;
    w.site.ctx.disque->supprimer("D:\\VBkodlaf\\masque.SSS");
    // Here the missing file is fatal: charger() returns false and the window is never shown,
    // though the form object still exists and can be queried.
    w.site.dialogues->attendMessageDebut("D:\\VBkodlaf\\masque.SSS  Veuillez notez : ");
    EXPECT_FALSE(w.charger());
    EXPECT_FALSE(w.f->isVisible());
    w.site.dialogues->verifierFin();
}

TEST(Form1, ZeroDeuxFoisCommeUneEtQuitter)
{
    Fenetre w;
    ASSERT_TRUE(w.charger());
    w.f->Command6_Click(3);
    w.f->zero();
    // Lists the object names of the visible widgets at every depth. Comparing the list after one
    // and after two calls of zero() shows that the second call changes nothing.
    auto visibles = [&] {
        std::vector<std::string> r;
        for (auto* c : w.f->findChildren<QWidget*>())
            if (c->isVisible()) r.push_back(c->objectName().toStdString());
        return r;
    };
    auto une = visibles();
    w.f->zero();
    EXPECT_EQ(visibles(), une);
    EXPECT_FALSE(w.f->Frame5->isVisible());
    EXPECT_TRUE(w.f->Frame2->isVisible());
    clic(w.f->Command6[9]);
    EXPECT_EQ(w.fins.codes, std::vector<int>{0});
}

TEST(Form1, FocusDesBoutons)
{
    Fenetre w;
    ASSERT_TRUE(w.charger());
    // Qt gives keyboard focus within the active window, and processEvents delivers the pending
    // focus changes; without both, the colours below would not follow.
    QApplication::setActiveWindow(w.f.get());
    w.f->Command6_Click(6);
    QApplication::processEvents();
    if (!w.f->Command1[0]->hasFocus()) GTEST_SKIP() << "no keyboard focus on this platform";
    EXPECT_EQ(Form1::couleur(w.f->Command1[0]), couleur::Vert);
    // Green marks the button that has the focus, so moving the focus must also restore the face
    // colour of the button left behind.
    w.f->Command1[1]->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Form1::couleur(w.f->Command1[0]), couleur::FaceBouton);
    EXPECT_EQ(Form1::couleur(w.f->Command1[1]), couleur::Vert);

    // Enter on a focused main-menu button presses it.
    w.f->Command6[3]->setFocus();
    QApplication::processEvents();
    // A QPushButton reacts to Space by itself but not to Return outside a dialog, so the form has
    // to handle this key. menuCourant held "7" from the earlier click and must become "4".
    QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w.f->Command6[3], &entree);
    EXPECT_EQ(w.site.ctx.menuCourant, "4");
    EXPECT_EQ(w.sousMenuVisible().size(), 5u);
}

TEST(Form1, EcranDe800Sur600)
{
    Fenetre w;
    // The coefficients are the ratio to a 640 x 480 screen, 800 / 640 = 600 / 480 = 1.25, and must
    // be set before the load lays out the window.
    w.site.ctx.coefHauteur = 1.25;
    w.site.ctx.coefLargeur = 1.25;
    ASSERT_TRUE(w.charger());
    EXPECT_EQ(w.f->Frame2->x(), disposition::pixels(250));
    EXPECT_EQ(w.f->Frame2->y(), disposition::pixels(750));
    EXPECT_NEAR(w.f->Frame3->x(), 2562.5 / 15, 1.0);
    // The free space between two buttons, their height taken off. 100 twips make about 6.7 pixels,
    // and the tolerance of 1 covers positions and heights rounded separately.
    const int ecart = w.f->Command6[1]->y() - w.f->Command6[0]->y() - w.f->Command6[0]->height();
    EXPECT_NEAR(ecart, 100.0 / 15, 1.0);
}

TEST(Form1, ApresLeDemarrageSeulLePanneauDeRecherche)
{
    Fenetre w;
    ASSERT_TRUE(w.charger());
    std::vector<std::string> visibles;
    // Direct children are enough here: the fields inside Frame7 would otherwise be listed too. The
    // comparison also fixes the order, which is that of Qt's child list.
    for (auto* c : w.f->Frame3->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (c->isVisible()) visibles.push_back(c->objectName().toStdString());
    EXPECT_EQ(visibles, std::vector<std::string>{"Frame7"});
    visibles.clear();
    for (auto* c : w.f->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (c->isVisible()) visibles.push_back(c->objectName().toStdString());
    EXPECT_EQ(visibles, (std::vector<std::string>{"Frame2", "Frame3", "Frame6", "Image3"}));
}

// With the pictures the installation ships, at the scale of a 640 x 480 screen and of a
// 1280 x 800 one: the month box, the sub-menus and the banner all sit inside their frames.
TEST(Form1, ImagesLivreesBoiteDuMoisEtSousMenusDansLeurCadre)
{
    // Height ratio first, then width ratio: 1280 x 800 gives 800 / 480 and 1280 / 640 = 2, so the
    // two directions scale differently.
    const std::pair<double, double> echelles[] = {{1.0, 1.0}, {800.0 / 480, 2.0}};
    for (auto [h, l] : echelles) {
        SCOPED_TRACE(l);
        Fenetre w;
        w.site.ctx.coefHauteur = h;
        w.site.ctx.coefLargeur = l;
        // The pictures go onto the simulated disk before the load, since the sizes checked below
        // come from them.
        for (const char* n : {"misc11.bmp", "bandeau2.bmp"})
            w.site.ctx.disque->ecrireTout(std::string("C:\\QON\\") + n,
                                          essai::lireFichier(std::string(QON_SOURCE_DIR) + "/installation/" + n));
        ASSERT_TRUE(w.charger());
        const QRect travail = w.f->Frame3->rect();
        // The banner keeps its 600 x 24 pixels at both scales; it is not stretched with the
        // screen.
        EXPECT_EQ(w.f->Image3->size(), QSize(600, 24));
        EXPECT_LE(w.f->Image3->geometry().bottom(), w.f->Frame3->y());

        w.f->Command6_Click(4);
        ASSERT_TRUE(w.f->Frame1->isVisible());
        // The month box takes the exact place of the logo panel, 480 x 352, and its controls are
        // placed as fractions of that: 120 and 88 for the month, 288 for the year, 264 for the
        // button's top.
        EXPECT_EQ(w.f->Frame1->geometry(), w.f->Picture4->geometry());
        EXPECT_EQ(w.f->Frame1->size(), QSize(480, 352));
        EXPECT_TRUE(travail.contains(w.f->Frame1->geometry()));
        for (QWidget* c : std::initializer_list<QWidget*>{w.f->Text2, w.f->Text88, w.f->Command10}) {
            EXPECT_TRUE(c->isVisible()) << c->objectName().toStdString();
            EXPECT_TRUE(w.f->Frame1->rect().contains(c->geometry())) << c->objectName().toStdString();
            EXPECT_GE(c->width(), 30) << c->objectName().toStdString();
        }
        EXPECT_LT(w.f->Text2->geometry().right(), w.f->Text88->x());
        EXPECT_LT(w.f->Text2->geometry().bottom(), w.f->Command10->y());
        EXPECT_EQ(w.f->Command10->y(), 352 * 3 / 4);
        EXPECT_EQ(w.f->Text2->pos(), QPoint(480 / 4, 352 / 4));
        EXPECT_EQ(w.f->Text88->pos(), QPoint(288, 352 / 4));

        for (int bouton : {3, 6, 7}) {
            w.f->Command6_Click(bouton);
            EXPECT_TRUE(travail.contains(w.f->Frame5->geometry()));
            for (auto* b : w.f->Command1) {
                if (b->isVisible()) {
                    // A child's geometry is relative to its parent, so it is compared with the
                    // frame's rect(), which starts at 0,0, and not with the frame's geometry().
                    EXPECT_TRUE(w.f->Frame5->rect().contains(b->geometry())) << bouton << " " << t(b->text());
                }
            }
        }
    }
}

// The main-menu captions show whole on the narrow buttons of 640 x 480 and 800 x 600
// screens, the backup reminder's second line included.
TEST(Form1, LegendesDuMenuEntieresSurPetitEcran)
{
    for (double coef : {1.0, 1.25}) {
        SCOPED_TRACE(coef);
        Fenetre w;
        w.site.ctx.coefHauteur = coef;
        w.site.ctx.coefLargeur = coef;
        // A year older than in the reminder case: from 5 March 2025 to 15 March 2026 is 375 days,
        // so the second line carries a three-digit number.
        w.site.ecrire("sauvegarde.txt", "05032025\r\n");
        ASSERT_TRUE(w.charger());
        for (auto* b : w.f->Command6) {
            // The ampersand marks the shortcut letter and is not drawn as such, so it must not
            // count in the measured width.
            QString texte = b->text().remove('&');
            for (const QString& ligne : texte.split('\n'))
                EXPECT_LE(b->fontMetrics().horizontalAdvance(ligne), b->width() - 8) << ligne.toStdString();
            // One font serves all ten buttons, so the caption that is tightest for its button
            // decides the size for the others.
            EXPECT_EQ(b->font(), w.f->Command6[0]->font());
        }
        // Shrinking the captions to fit has a floor of 6 points. pointSizeF() returns -1 for a
        // font sized in pixels, so this also requires a size in points.
        EXPECT_GE(w.f->Command6[0]->font().pointSizeF(), 6.0);
    }
}

// The month box left open goes when another main-menu choice is made.
TEST(Form1, AutreChoixDuMenuFermeLaBoiteDuMois)
{
    Fenetre w;
    ASSERT_TRUE(w.charger());
    // Covers the three kinds of screen that can replace the month box: a sub-menu, the search
    // panel and the list of codes.
    for (int bouton : {3, 1, 2}) {
        w.f->Command6_Click(4);
        ASSERT_TRUE(w.f->Frame1->isVisible());
        w.f->Command6_Click(bouton);
        EXPECT_FALSE(w.f->Frame1->isVisible()) << bouton;
    }
    // zero itself keeps it: the month box belongs to the attendance subsystem.
    w.f->Command6_Click(4);
    w.f->zero();
    EXPECT_TRUE(w.f->Frame1->isVisible());
}

// A statistics entry whose screen this version lacks says so.
// Every statistics button has its screen now: those of the result screen first show their
// parameter set (cancelled here: the attestation alone says so).
TEST(Form1, StatistiquesOuvrentLeurParametrage)
{
    Fenetre w;
    ASSERT_TRUE(w.charger());
    std::vector<std::string> jeux;
    // Records which parameter set each button asks for, then cancels, so no result screen has to
    // be built.
    w.f->form95 = [&] {
        jeux.push_back(w.site.ctx.jeuParam);
        w.site.ctx.retourParam = 0;
    };
    // Queued once for four buttons: a second message from another button would find no answer
    // waiting.
    w.site.dialogues->attendMessage("Problème de paramétrage"_w);
    for (int b : {0, 1, 3, 5}) {
        w.f->Command6_Click(6);
        w.f->Command1[size_t(b)]->click();
    }
    // The sets come in click order: button 0 asks for cmd-TRIM, 1 for oxu-56, 3 for cmd-STATS and
    // 5 for oxu-57.
    EXPECT_EQ(jeux, (std::vector<std::string>{"cmd-TRIM", "oxu-56", "cmd-STATS", "oxu-57"}));
    EXPECT_TRUE(w.site.dialogues->tousRepondus());
    EXPECT_EQ(w.fins.fins(), 0);
}
