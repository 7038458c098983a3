// Form31 driven through the real window: the list, its print and "Quitter".
#include <gtest/gtest.h>

#include <QPointer>

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>

#include "common/echec.h"
#include "common/textegrille.h"
#include "platform/disposition.h"
#include "platform/forms/imprimanteqt.h"
#include "platform/imprimante.h"
#include "statistics/forms/form31.h"
#include "statistics/forms/pilote_suivis.h"
#include "statistics/site_suivis.h"

using namespace essai;

namespace {

// Lets the expected geometry be written in twips; the conversion to pixels goes through
// disposition::pixels.
int px(double twips) { return disposition::pixels(twips); }

} // namespace

TEST(Form31, ListsTheOpenCasesPrintsAndQuits)
{
    SiteSuivis s;
    // The context holds just the address of this recorder, so it has to stay alive until SuiviPC
    // has returned.
    ImprimanteEnregistree imp;
    s.ctx.imprimante = &imp;
    bool vu = false;
    // The script is set up before SuiviPC, which runs the window modally and returns once it is
    // closed. vu proves that the lambda ran; without it the checks inside could be skipped
    // unnoticed.
    surModal<Form31>(
        [&](Form31* f) {
            EXPECT_EQ(f->windowTitle(), "Liste des PC (Dossiers NON CLOS)");
            EXPECT_EQ(f->size(), QSize(px(9120), px(9465)));
            if (QScreen* e = QGuiApplication::primaryScreen()) {
                // Centres are whole pixels, so rounding may move them slightly; two pixels are
                // tolerated.
                EXPECT_NEAR(f->geometry().center().x(), e->availableGeometry().center().x(), 2);
            }
            EXPECT_EQ(f->Grid1()->geometry(), QRect(0, 0, px(8535), px(8415)));
            EXPECT_GE(f->Command1()->y(), f->Grid1()->geometry().bottom());
            EXPECT_LT(f->Command1()->x(), f->Command2()->x());
            EXPECT_EQ(f->Command1()->text(), "Quitter");
            EXPECT_EQ(f->Command2()->text(), "Imprimer");
            EXPECT_TRUE(f->Grid1()->isVisible());
            const Grille& g = f->grille();
            // Row 0 holds the headings and rows 1 to 5 the open cases, which the reads below rely
            // on.
            ASSERT_EQ(g.lignes(), 6);
            EXPECT_EQ(g.texte(0, 3), "Date FIN PC");
            // Grid texts are in cp1252, so an accented expectation takes the _w suffix, which
            // plain ASCII does not need.
            EXPECT_EQ(g.texte(1, 1), "BERNARD Léa"_w);
            EXPECT_EQ(g.texte(5, 1), "martin Alice");
            EXPECT_EQ(g.texte(5, 3), "29/02/2024");
            f->Command2()->click();
            EXPECT_TRUE(f->isVisible());
            f->Command1()->click();
            EXPECT_FALSE(f->isVisible());
        },
        &vu);
    SuiviPC(s.ctx);
    EXPECT_TRUE(vu);
    s.dialogues->verifierFin();
    ASSERT_EQ(imp.documents().size(), 1u);
    EXPECT_EQ(imp.documents()[0].titre, "suivi pc 15/03/2026 10:00:00");
}

TEST(Form31, UnreadableCasesShownInOneBoxBeforeTheList)
{
    SiteSuivis s;
    s.ctx.fs().supprimer("D:\\VBKRX\\dossier0\\R02\\ZDO00002.001");
    s.ctx.fs().supprimer("D:\\VBKRX\\dossier0\\R05\\ZDO00005.001");
    s.dialogues->attendMessage("Dossiers non lus, absents de la liste :\r\n"
                               "Dossier 00002 : illisible (erreur 53 Fichier introuvable)\r\n"
                               "Dossier 00005 : illisible (erreur 53 Fichier introuvable)");
    int lignes = 0;
    surModal<Form31>([&](Form31* f) {
        lignes = f->grille().lignes();
        f->Command1()->click();
    });
    SuiviPC(s.ctx);
    s.dialogues->verifierFin();
    // The full list has 6 rows with its heading; without cases 2 and 5, 4 remain.
    EXPECT_EQ(lignes, 4);
}

TEST(Form31, PrintingGivenUpEndsTheProgramOnceClosed)
{
    SiteSuivis s;
    ImprimanteEnregistree imp;
    imp.simulerPanne(true);
    s.ctx.imprimante = &imp;
    s.dialogues->attendMessageDebut("Imprimante !!!! ");
    s.dialogues->attendSaisie("Pour ABANDONNER appuyer sur * ", "*");
    // The end leaves the button's work at once: the window closes, then its caller ends.
    QPointer<Form31> fenetre;
    // The QPointer turns null if the window is destroyed, so it can still be tested after SuiviPC
    // has thrown.
    surModal<Form31>([&](Form31* f) {
        fenetre = f;
        f->Command2()->click();
        // Reached only if click() returns normally, whereas the end of the program must travel
        // through it as an exception.
        ADD_FAILURE() << "the end of the program goes on past the button";
    });
    EXPECT_THROW(SuiviPC(s.ctx), FinProgramme);
    EXPECT_TRUE(!fenetre || !fenetre->isVisible());
    s.dialogues->verifierFin();
}

TEST(Form31, PrintedToPdf)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    SiteSuivis s;
    ImprimanteQt imp;
    const auto pdf = s.racine.chemin() / "suivipc.pdf";
    imp.setSortiePdf(pdf);
    s.ctx.imprimante = &imp;
    surModal<Form31>([&](Form31* f) {
        f->Command2()->click();
        f->Command1()->click();
    });
    SuiviPC(s.ctx);
    // A failed extraction gives an empty text, which the page count then reports.
    const QString t = textePdf(pdf).value_or(QString());
    // pdftotext closes each page with a form feed, so one form feed means one page.
    EXPECT_EQ(t.count(QChar('\f')), 1) << "one page";
    EXPECT_TRUE(t.contains("suivi pc 15/03/2026 10:00:00")) << t.toStdString();
    EXPECT_TRUE(t.contains(QRegularExpression("N°\\s+Nom\\s+Caisse\\s+Date FIN PC"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QRegularExpression("1\\s+DUPONT Jean\\s+2-123\\s+31/12/2024"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QRegularExpression("6\\s+CARON Marc\\s+-\\n"))) << t.toStdString();
    // Ignoring case, Alice would come before Paul. Capitals are expected first, which also puts
    // martin Alice in the last grid row.
    EXPECT_LT(t.indexOf("MARTIN Paul"), t.indexOf("martin Alice"));
}
