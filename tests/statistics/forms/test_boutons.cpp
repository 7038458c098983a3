// The statistics buttons 2 "Suivi PC" and 4 "Facturation par Dossier/Caisse" of the main
// window open their follow-ups.
#include <gtest/gtest.h>

#include "support/fins.h"

#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>

#include "platform/cp1252.h"
#include "platform/disposition.h"
#include "platform/forms/avancementqt.h"
#include "platform/imprimante.h"
#include "shell/forms/form1.h"
#include "shell/site_principal.h"
#include "statistics/forms/form31.h"
#include "statistics/forms/form32.h"
#include "statistics/forms/pilote_suivis.h"

using namespace essai;

namespace {

int px(double twips) { return disposition::pixels(twips); }

// Prepares a main window with its statistics sub-menu already open. The site is declared first and
// so destroyed last, after the window and the counter that refer to its context.
struct Fenetre {
    SitePrincipal site;
    ImprimanteEnregistree imp;
    std::unique_ptr<Form1> f;
    essai::FinsComptees fins{site.ctx};
    bool charger()
    {
        // The order matters: the window is built on a context that already has its printer, and
        // the progress display needs the window's Bar1, so it comes after Form1.
        site.ctx.imprimante = &imp;
        f = std::make_unique<Form1>(site.ctx);
        f->charger();
        auto a = std::make_unique<AvancementQt>();
        a->setBarre(f->Bar1);
        site.ctx.avancement = std::move(a);
        // This opens the sub-menu whose Command1 buttons the tests click.
        f->Command6_Click(6);
        return true;
    }
};

} // namespace

TEST(BoutonsStatistiques, SuiviPCOpensForm31)
{
    Fenetre w;
    ASSERT_TRUE(w.charger());
    // A case created on another workstation since the start-up, its file not written yet.
    w.site.ecrire("dossier0\\auxil.KRX", std::string(101 * 11, 'X'));
    // Only the beginning of the message is compared, since the list of unread cases goes on after
    // case 00001.
    w.site.dialogues->attendMessageDebut("Dossiers non lus, absents de la liste :\r\nDossier 00001 : illisible");
    std::string titre;
    int maximum = -1;
    // The maximum is noted while the bar moves, because the bar is hidden again by the time the
    // click returns.
    QObject::connect(w.f->Bar1, &QProgressBar::valueChanged, [&] { maximum = w.f->Bar1->maximum(); });
    // Registered before the click, which blocks while the modal window is open. The single row is
    // the header: none of the cases could be read.
    surModal<Form31>([&](Form31* f) {
        titre = cp1252::depuisUtf8(f->windowTitle().toStdString());
        EXPECT_EQ(f->grille().lignes(), 1);
        f->Command1()->click();
    });
    w.f->Command1[2]->click();
    w.site.dialogues->verifierFin();
    EXPECT_EQ(titre, "Liste des PC (Dossiers NON CLOS)");
    EXPECT_EQ(maximum, 101);
    // The file written above holds 101 * 11 = 1111 characters, and at 11 per case the window
    // counts 101 cases.
    EXPECT_EQ(w.site.ctx.nbDossiers, 101);
    EXPECT_EQ(w.f->Frame3->title(), "Suivi PC");
    EXPECT_FALSE(w.f->Bar1->isVisible());
    EXPECT_EQ(w.fins.fins(), 0);
}

TEST(BoutonsStatistiques, BillingFollowUpAsksItsParametersThenOpensForm32)
{
    Fenetre w;
    ASSERT_TRUE(w.charger());
    w.site.ecrire("dossier0\\auxil.KRX", "");
    QPoint coin;
    surModal<Form95>([&](Form95* d) {
        EXPECT_EQ(w.site.ctx.jeuParam, "oxu-56");
        coin = d->pos();
        // The values go into items 5 to 8: the year, months 1 and 3, then an empty entry that
        // clears what the dialog proposed.
        remplirForm95(d, {"2024", "1", "3", ""});
    });
    QRect barre;
    int maximum = -1;
    std::vector<int> valeurs;
    QObject::connect(w.f->Bar1, &QProgressBar::valueChanged, [&](int v) {
        barre = w.f->Bar1->geometry();
        maximum = w.f->Bar1->maximum();
        valeurs.push_back(v);
    });
    bool vu = false;
    // Both watchers run at once. This one finds Form95 active first, does not recognise its type
    // and keeps polling until Form32 appears or its 20 seconds run out.
    surModal<Form32>(
        [&](Form32* f) {
            EXPECT_TRUE(f->Grid66()->isVisible());
            EXPECT_EQ(f->grille().lignes(), 2); // the header and an empty totals row
            f->Command1()->click();
        },
        &vu);
    w.f->Command1[4]->click();
    EXPECT_TRUE(vu);
    w.site.dialogues->verifierFin();
    EXPECT_EQ(cp1252::depuisUtf8(w.f->Frame3->title().toStdString()), "Facturation par Dossier/Caisse");
    const double ch = w.site.ctx.coefHauteur, cl = w.site.ctx.coefLargeur;
    // The dialog's corner is kept in twips, 100 scaled twips inside the frame, and rounded to an
    // integer before being converted back to pixels for the position checked below.
    EXPECT_EQ(w.site.ctx.hautParam, int(std::lround(disposition::twips(w.f->Frame3->y()) + 100 * ch)));
    EXPECT_EQ(w.site.ctx.gaucheParam, int(std::lround(disposition::twips(w.f->Frame3->x()) + 100 * cl)));
    EXPECT_EQ(coin, QPoint(px(w.site.ctx.gaucheParam), px(w.site.ctx.hautParam)));
    EXPECT_EQ(barre.x(), px(500));
    EXPECT_EQ(barre.width(), w.f->Frame3->width() - px(1000));
    // Months 1 to 3 were asked for, which gives the bar three steps.
    EXPECT_EQ(maximum, 3);
    EXPECT_EQ(valeurs.back(), 0); // no month file: the bar stays at its start
    EXPECT_FALSE(w.f->Bar1->isVisible());
    // Looking for a month that has no file must not create one.
    EXPECT_FALSE(w.site.ctx.fs().existe("D:\\VBKRXSSS\\base202\\AD202401.KRX"));
    EXPECT_EQ(w.fins.fins(), 0);
}
