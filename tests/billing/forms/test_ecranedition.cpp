// "Edition" on the real main window: the billing sub-menu, the invoice list, the options
// pressed with the mouse, the range box and the parameter dialog, then the printed editions.
#include <gtest/gtest.h>

#include "support/fins.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include "billing/edition.h"
#include "billing/forms/ecranedition.h"
#include "billing/site_edition.h"
#include "platform/cp1252.h"
#include "platform/forms/attentemodale.h"
#include "platform/forms/grillevue.h"
#include "platform/forms/qtexte.h"
#include "reftables/parametres.h"
#include "shell/forms/form1.h"
#include "shell/site_principal.h"

using essai::Acte;
using essai::FactureB;

namespace {

// Texts are compared as bytes, so ASCII expectations are plain literals and the accented one below
// carries the _w suffix.
std::string t(const QString& s) { return qt::octets(s); }

// Sends the press and the release straight to the widget at its centre, with no hit test and no
// wait on the event loop. When the press opens a modal dialog, the call returns only once that
// dialog is closed, so whatever answers the dialog has to be registered beforehand.
void presser(QWidget* w)
{
    const QPointF p(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent e(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    // The button state is empty here because Qt gives the buttons still held after the event,
    // whereas the press counts its own button.
    QMouseEvent r(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &r);
}

// The next modal parameter dialog: its grid's odd rows, then its OK.
void validerDialogue(std::vector<int64_t>* fonds)
{
    // This only registers the callback, so it must run before the press that opens the dialog. The
    // colours are read before the click on OK, while the dialog is still open.
    surProchainModal([fonds](QWidget* w) {
        ASSERT_NE(w, nullptr);
        auto* g = w->findChild<GrilleVue*>();
        ASSERT_NE(g, nullptr);
        // Row 0 is collected too, so an index in fonds is the grid row itself. A null pointer
        // means the caller only wants OK pressed.
        if (fonds)
            for (int r = 0; r < g->grille().lignes(); ++r) fonds->push_back(g->grille().cellule(r, 1).fond);
        w->findChild<QPushButton*>("Command1")->click();
    });
}

// A main window on a test site, with a recording printer and a case ready to bill. The order of
// the members matters: they are destroyed in reverse, so the form goes before the printer and the
// context it was given.
struct Fenetre {
    essai::SitePrincipal site;
    ImprimanteEnregistree imp;
    std::unique_ptr<Form1> f;
    essai::FinsComptees fins{site.ctx};
    // The screen's coefficients, as the start form takes them from the screen's size.
    explicit Fenetre(int largeurEcran = 0, int hauteurEcran = 0)
    {
        // With the default 0 the context keeps its own coefficients. An 800x600 screen gives 800 *
        // 15 / 9600 = 1.25 and 600 * 15 / 7200 = 1.25; 1920x1200 gives 3.0 and 2.5. They are set
        // before the form is built and loaded.
        if (largeurEcran > 0) {
            site.ctx.coefLargeur = largeurEcran * 15.0 / 9600.0;
            site.ctx.coefHauteur = hauteurEcran * 15.0 / 7200.0;
        }
        site.ctx.imprimante = &imp;
        f = std::make_unique<Form1>(site.ctx);
        EXPECT_NO_THROW(f->charger());
        f->show();
        auto& c = site.ctx;
        c.cycleCourant = "505";
        c.tabEtablissement[1][1] = "CMPP DU PORT";
        for (const char* d : {"invnomen", "invnomas", "invnumss", "invthera"})
            c.fs().creerDossiers(std::string("D:\\VBKRXSSS\\dossier0\\") + d);
        essai::ajouterCasFacture(c, "MARTIN", "LEA", "MARTIN", "PAUL");
        site.ctx.fs().creerDossiers("D:\\VBKRXSSS\\factures");
        // The two pictures are copied from the source tree into the site's own file system, so the
        // run needs QON_SOURCE_DIR to point at a checkout.
        for (const char* n : {"11495.wmf", "11495a.wmf"})
            c.fs().ecrireTout(std::string("C:\\QON\\") + n,
                              essai::lireFichier(std::filesystem::path(QON_SOURCE_DIR) / "installation" / n));
    }
    // Writes the invoice file and the act-line file of cycle 505, one act line per invoice. Call
    // it before edition(), which works on that cycle.
    void cycle(int factures)
    {
        std::string b, cc;
        for (int i = 0; i < factures; ++i) {
            FactureB x;
            x.numero = 5050001 + i;
            // Integer division puts two invoices in a rank: three invoices get ranks 1, 1 and 2.
            x.rang = 1 + i / 2;
            x.dossier = 101;
            // Line numbers count from 1 in the order of the C file, so invoice i owns line i + 1
            // alone and its totals equal that line's 1 x 18125.
            x.premiere = x.derniere = i + 1;
            x.totBases = x.totRemb = 18125;
            b += x.enreg();
            Acte a;
            a.qte = 1;
            a.montant = 18125;
            cc += a.enreg();
        }
        site.ecrire("factures\\FAC505-B.KRX", b);
        site.ecrire("factures\\FAC505-C.KRX", cc);
    }
    // "&FACTURATION", then "Edition" and the cycle typed.
    void edition(const std::string& message = {})
    {
        site.ctx.menuCourant = "6";
        // The answers are queued before the click, since the dialogs are raised while
        // Command1_Click runs.
        site.dialogues->attendSaisie("Quel cycle ", "505");
        if (!message.empty()) site.dialogues->attendMessage(message);
        f->Command1_Click(2);
    }
    Grille& grille() { return f->grille5->grille(); }
};

} // namespace

// One window serves the whole scenario, and the steps build on each other: the count of printed
// documents goes from 0 to 1 to 2 and must stay put after a step that prints nothing.
TEST(EcranEdition, ListeOptionsPlageEtEditions)
{
    Fenetre w;
    w.cycle(3);
    auto& c = w.site.ctx;
    // the saved sets the dialog presets its rows with
    c.fs().ecrireTout("C:\\QON\\file95-4.KRX", param::composerJeu({"1", "Imprimante de test", "V", "9", "505", "15032026", ""}));
    c.fs().ecrireTout("C:\\QON\\file95-1.KRX", param::composerJeu({"1", "Imprimante de test", "V", "6.5", "", "15032026",
                                                                    "Le directeur", "M. DUPONT", "", "", "D"}));
    c.fs().ecrireTout("C:\\QON\\file95-U.KRX", param::composerJeu({"1", "Imprimante de test", "V", "9", "", "15032026",
                                                                    "OUI", "", "", "", "", "Dupont"}));
    w.edition();
    w.site.dialogues->verifierFin();
    EXPECT_EQ(w.fins.fins(), 0);
    EXPECT_EQ(c.etatEcran, 13);
    EXPECT_EQ(w.f->ecranEdition()->chargement(), edition::Chargement::Pret);

    // the list with its merged ranks, the ten options below it, "Quitter"
    ASSERT_TRUE(w.f->grille5->isVisible());
    // A heading row and the three invoices, so row 3 is the last one.
    EXPECT_EQ(w.grille().lignes(), 4);
    EXPECT_EQ(w.grille().texte(3, edition::ColNumero), "5050003");
    EXPECT_EQ(w.grille().ligne, 1);
    EXPECT_EQ(w.grille().colonne, 4);
    // A run without an active window has no focus widget at all, which is accepted as well.
    EXPECT_TRUE(w.f->grille5->hasFocus() || !QApplication::focusWidget());
    const auto& legendes = edition::legendesOptions();
    for (int i = 0; i < 10; ++i) {
        QRadioButton* o = w.f->Option1[size_t(i)];
        EXPECT_TRUE(o->isVisible()) << i;
        EXPECT_EQ(t(o->text()), legendes[size_t(i)]);
        EXPECT_EQ(o->isEnabled(), i != 3 && i != 6) << i;
        EXPECT_GT(o->y(), w.f->grille5->y() + w.f->grille5->height());
    }
    EXPECT_FALSE(w.f->Option1[10]->isVisible());
    // The options stand in two columns: 8 shares the row of 0 and lies to its right, 5 shares the
    // row of 2.
    EXPECT_EQ(w.f->Option1[8]->y(), w.f->Option1[0]->y());
    EXPECT_EQ(w.f->Option1[5]->y(), w.f->Option1[2]->y());
    EXPECT_GT(w.f->Option1[8]->x(), w.f->Option1[0]->x());
    EXPECT_TRUE(w.f->Command4->isVisible());
    EXPECT_EQ(t(w.f->Command4->text()), "Quitter");
    EXPECT_FALSE(w.f->Frame8->isVisible());
    // Two records of 64 bytes, as many as the cycle has ranks.
    EXPECT_EQ(w.site.lire("factures\\FAC505-G.KRX").size(), 2u * 64);

    // an option without an edition only puts the cursor on the numbers
    w.grille().allerA(2, 7);
    presser(w.f->Option1[4]);
    EXPECT_FALSE(w.f->Frame8->isVisible());
    EXPECT_EQ(w.grille().colonne, 4);
    // The button does not stay checked, and the same option is pressed again further down.
    EXPECT_FALSE(w.f->Option1[4]->isChecked());

    // "Bordereaux traditionnels": the ranks of the list, then the dialog and the print
    presser(w.f->Option1[0]);
    ASSERT_TRUE(w.f->Frame8->isVisible());
    EXPECT_FALSE(w.f->Option1[0]->isChecked());
    EXPECT_EQ(t(w.f->Frame8->title()), "Bordereaux traditionnels");
    EXPECT_EQ(t(w.f->Text8->text()), "1");
    EXPECT_EQ(t(w.f->Text9->text()), "2");
    EXPECT_EQ(t(w.f->Label8->text()), "A partir de (ex 1 ) ");
    EXPECT_EQ(t(w.f->Label9->text()), "Jusqu'à (ex 10)"_w);
    // The box proposed ranks 1 to 2; ending at 1 leaves out invoice 5050003, the only one of rank
    // 2.
    w.f->Text9->setText("1");
    std::vector<int64_t> fonds;
    validerDialogue(&fonds);
    presser(w.f->Command15);
    EXPECT_FALSE(w.f->Frame8->isVisible());
    EXPECT_EQ(c.jeuParam, "file95-1");
    ASSERT_EQ(fonds.size(), 11u);
    // Of rows 0 to 10, the odd ones carry the stripe colour and the even ones read -1.
    for (size_t r = 0; r < fonds.size(); ++r) EXPECT_EQ(fonds[r], r % 2 ? edition::CouleurLigneImpaire : -1) << r;
    ASSERT_EQ(w.imp.documents().size(), 1u);
    const auto& b = w.imp.documents()[0];
    ASSERT_EQ(b.pages.size(), 1u); // rank 1 only
    EXPECT_EQ(w.imp.textes(0, 0)[0], std::string(20, ' ') + "BORDEREAU DE FACTURATION ");
    EXPECT_TRUE(w.f->grille5->isVisible());

    // "Nouveaux bordereaux": invoice numbers; another option pressed while the box is open
    // empties it and leaves it open
    presser(w.f->Option1[8]);
    ASSERT_TRUE(w.f->Frame8->isVisible());
    EXPECT_EQ(t(w.f->Frame8->title()), "Nouveaux bordereaux");
    EXPECT_EQ(t(w.f->Text8->text()), "5050001");
    EXPECT_EQ(t(w.f->Text9->text()), "5050003");
    presser(w.f->Option1[9]);
    EXPECT_TRUE(w.f->Frame8->isVisible());
    EXPECT_EQ(t(w.f->Text8->text()), "");
    EXPECT_EQ(t(w.f->Frame8->title()), "");
    presser(w.f->Command15); // option 9 has no edition: the box closes
    EXPECT_FALSE(w.f->Frame8->isVisible());
    EXPECT_EQ(w.imp.documents().size(), 1u);

    presser(w.f->Option1[8]);
    w.f->Text8->setText("5050002");
    // With the upper bound left empty the edition still takes in the last invoice: 5050002 and
    // 5050003, hence two pages.
    w.f->Text9->setText("");
    validerDialogue(nullptr);
    presser(w.f->Command15);
    EXPECT_EQ(c.jeuParam, "file95-U");
    ASSERT_EQ(w.imp.documents().size(), 2u);
    EXPECT_EQ(w.imp.documents()[1].pages.size(), 2u);
    EXPECT_EQ(w.imp.documents()[1].pages[0].orientation, Orientation::Paysage);
    EXPECT_FALSE(w.site.lire("PreFac.KRX").empty());

    // the dialog cancelled: nothing printed
    presser(w.f->Option1[0]);
    // Command2 is the dialog's cancel button; retourParam then reads 0 and the document count
    // stays at 2.
    surProchainModal([](QWidget* d) {
        ASSERT_NE(d, nullptr);
        d->findChild<QPushButton*>("Command2")->click();
    });
    presser(w.f->Command15);
    EXPECT_EQ(c.retourParam, 0);
    EXPECT_EQ(w.imp.documents().size(), 2u);

    // "Annuler" closes the box; "Quitter" leads back to the billing sub-menu
    presser(w.f->Option1[0]);
    presser(w.f->Command16);
    EXPECT_FALSE(w.f->Frame8->isVisible());
    w.f->Command4->click();
    EXPECT_FALSE(w.f->grille5->isVisible());
    EXPECT_TRUE(w.f->Frame5->isVisible());
    EXPECT_EQ(w.fins.fins(), 0);
}

// The five rows of options and "Quitter" keep within the frame under the list, each row
// below the one above it, on small and tall screens alike.
TEST(EcranEdition, OptionsDansLeCadreSurChaqueEcran)
{
    // The first element spells out std::pair so that the type of the braced list can be deduced.
    // The sizes include ones whose two coefficients differ, such as 1280x1024 with 2.0 and about
    // 2.13.
    for (auto [l, h] : {std::pair{800, 600}, {1024, 768}, {1280, 1024}, {1920, 1200}, {2560, 1600}}) {
        Fenetre w(l, h);
        w.cycle(3);
        w.edition();
        ASSERT_EQ(w.f->ecranEdition()->chargement(), edition::Chargement::Pret) << l << "x" << h;
        const QWidget* cadre = w.f->Frame3;
        int basPrecedent = w.f->grille5->y() + w.f->grille5->height();
        // Options 0 to 4 stand one to a row, so following them down covers the five rows.
        for (int i : {0, 1, 2, 3, 4}) {
            QRadioButton* o = w.f->Option1[size_t(i)];
            // Positions are relative to the parent, so the comparisons with the frame's height
            // only hold for its direct children.
            ASSERT_EQ(o->parentWidget(), cadre);
            EXPECT_GT(o->y(), basPrecedent) << l << "x" << h << " option " << i;
            EXPECT_LE(o->y() + o->height(), cadre->height()) << l << "x" << h << " option " << i;
            EXPECT_GE(o->height(), 10) << l << "x" << h << " option " << i;
            // This is the last pixel row of the button, so rows may touch but not overlap: a
            // button at 100 with height 20 gives 119, and the next may start at 120.
            basPrecedent = o->y() + o->height() - 1;
        }
        // "Quitter" beside them, under the list and within the frame too.
        const QWidget* quitter = w.f->Command4;
        ASSERT_EQ(quitter->parentWidget(), cadre);
        EXPECT_GT(quitter->y(), w.f->grille5->y() + w.f->grille5->height()) << l << "x" << h;
        EXPECT_LE(quitter->y() + quitter->height(), cadre->height()) << l << "x" << h;
        EXPECT_GE(quitter->height(), 20) << l << "x" << h;
    }
}

// No cycle file is written, so the edition ends on its message and neither the list, the options
// nor "Quitter" appears.
TEST(EcranEdition, CycleSansFacture)
{
    Fenetre w;
    w.edition("Aucune facture");
    w.site.dialogues->verifierFin();
    EXPECT_EQ(w.site.ctx.etatEcran, 34);
    EXPECT_FALSE(w.f->grille5->isVisible());
    EXPECT_FALSE(w.f->Command4->isVisible());
    EXPECT_TRUE(w.f->Picture4->isVisible());
    for (auto* o : w.f->Option1) EXPECT_FALSE(o->isVisible());
}

// A cycle whose first invoice is not of rank 1 is refused with a message, yet "Quitter" stays
// visible as the way back to the sub-menu.
TEST(EcranEdition, PremierRangQuiNEstPasUn)
{
    Fenetre w;
    w.cycle(3);
    std::string b = w.site.lire("factures\\FAC505-B.KRX");
    // Invoice records are 384 bytes long; dropping the first two leaves 5050003, and its rank is
    // the <2> of the expected message.
    w.site.ecrire("factures\\FAC505-B.KRX", b.substr(2 * 384)); // rank 2 alone
    w.edition("<2> Grave anomalie premier bordereau\r\nRelancer Edition ");
    w.site.dialogues->verifierFin();
    EXPECT_TRUE(w.f->Command4->isVisible());
    for (auto* o : w.f->Option1) EXPECT_FALSE(o->isVisible());
    w.f->Command4->click();
    EXPECT_TRUE(w.f->Frame5->isVisible());
}
