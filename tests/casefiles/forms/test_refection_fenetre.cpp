/*
 * Runs the technical rebuild from the utilities menu of the main window, checks what it leaves on
 * disk and on screen, then checks that quitting brings the logo picture back. The clicks depend on
 * their order: Command6 sets up the Command1 buttons, Command1 runs the rebuild, and Command4
 * leaves its report.
 */
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "platform/cp1252.h"
#include "platform/forms/avancementqt.h"
#include "shell/forms/form1.h"
#include "../../shell/site_principal.h"

namespace {

std::string t(const QString& s) { return cp1252::depuisUtf8(s.toStdString()); }

// The window is built on site.ctx, so site is declared first and outlives it.
struct Fenetre {
    essai::SitePrincipal site;
    std::unique_ptr<Form1> f;
    void charger()
    {
        f = std::make_unique<Form1>(site.ctx);
        // The progress object needs the window's bar, so it is made after the window, and it is
        // installed before the window loads.
        auto a = std::make_unique<AvancementQt>();
        a->setBarre(f->Bar1);
        site.ctx.avancement = std::move(a);
        f->charger();
    }
};

TEST(RefectionFenetre, UtilitairesLanceLaRefectionEtQuitterRevientAuLogo)
{
    Fenetre w;
    ASSERT_NO_THROW(w.charger());
    // Two cases in the counter file, neither with its block file.
    w.site.ecrire("dossier0\\auxil.KRX", std::string(22, ' '));
    // An old date, so that finding 15032026 later proves the run rewrote the file.
    w.site.ecrire("moulin.KRX", "01011980");
    w.f->Command6_Click(7);
    // Stops here if button 0 is not the rebuild, rather than launch another utility.
    ASSERT_EQ(t(w.f->Command1[0]->text()), "Réfection technique"_w);
    EXPECT_NO_THROW(w.f->Command1_Click(0)); // the program goes on
    EXPECT_EQ(w.site.lire("moulin.KRX"), "15032026");
    EXPECT_EQ(w.site.ctx.etatEcran, 0);
    EXPECT_EQ(t(w.f->Frame3->title()), "PHASE III");
    EXPECT_EQ(t(w.f->Label1->text()), "Dossier  2");
    EXPECT_FALSE(w.f->Bar1->isVisible());
    ASSERT_TRUE(w.f->List2->isVisible());
    // The 22 bytes of auxil make two records of 11, hence one line for each of two cases.
    ASSERT_EQ(w.f->List2->count(), 2);
    EXPECT_EQ(t(w.f->List2->item(0)->text()), "Dossier  1  Fichier absent : résumé et index conservés"_w);
    EXPECT_EQ(t(w.f->List2->item(1)->text()), "Dossier  2  Fichier absent : résumé et index conservés"_w);
    EXPECT_TRUE(w.f->Command4->isVisible());
    EXPECT_EQ(t(w.f->Command4->text()), "Quitter");
    // Centred in the work frame, near its foot; the list at its place.
    EXPECT_NEAR(w.f->Command4->x() + w.f->Command4->width() / 2, w.f->Frame3->width() / 2, 2);
    EXPECT_LT(w.f->Command4->y(), w.f->Frame3->height());
    EXPECT_GT(w.f->List2->width(), 0);

    w.f->Command4_Click();
    EXPECT_FALSE(w.f->List2->isVisible());
    EXPECT_FALSE(w.f->Command4->isVisible());
    EXPECT_TRUE(w.f->Picture4->isVisible());
}

} // namespace
