/*
 * Prints the valued acts and the card to real PDF files through the Qt printer, then reads them
 * back as text with pdftotext. Each test writes its tables, sets the PDF path, prints, and checks
 * words and their order on a line. The print itself is asserted before the text is read, so it is
 * still tested where the tool is absent and the rest is skipped.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "casefiles/actes.h"
#include "casefiles/impressionfiche.h"
#include "casefiles/outils.h"
#include "casefiles/valorisation.h"
#include "platform/cp1252.h"
#include "platform/forms/imprimanteqt.h"
#include "platform/grille.h"

namespace {

// Gives no value when the tool is not found or has not finished within 30 seconds, and the callers
// then skip. "-layout" keeps columns side by side, which the position checks need, and the last
// "-" sends the text to standard output.
std::optional<QString> textePdf(const std::filesystem::path& pdf)
{
    QString outil = QStandardPaths::findExecutable("pdftotext");
    if (outil.isEmpty()) return std::nullopt;
    QProcess p;
    p.start(outil, {"-layout", QString::fromStdString(pdf.string()), "-"});
    if (!p.waitForFinished(30000)) return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The line of a layout text holding a word.
QString ligneDe(const QString& t, const QString& mot)
{
    // The first matching line wins. With no match the result is an empty string, so the contains()
    // checks on it fail.
    for (const QString& l : t.split('\n'))
        if (l.contains(mot)) return l;
    return {};
}

struct ImpressionsPdf : ::testing::Test {
    essai::SiteDossiers site;
    Contexte& ctx = site.ctx;
    ImprimanteQt imp;

    void SetUp() override
    {
        ctx.imprimante = &imp;
        ctx.presences.attenteVerrouMs = 0;
        ctx.derniereAnnee = 2026;
        ctx.numDossier = "00001";
        ctx.dossiers.tabFiche[1] = "DUPONT";
        ctx.dossiers.tabFiche[2] = "Paul";
        ctx.fs().creerDossiers("D:\\SITE\\base202");
        ctx.fs().creerDossiers("D:\\SITE\\tables");
    }
};

} // namespace

TEST_F(ImpressionsPdf, ActesValorises)
{
    std::string f(260, ' ');
    // Both dates go in with one replace, 16 characters from offset 81: 1 January 2025 to 31
    // January 2026.
    f.replace(81, 16, "0101202531012026");
    site.ecrire("dossier0\\fixe.ABC", f);
    std::string jours(31, '.');
    // Days 1 to 10 hold five X, two P, two F and one A; the dots fill the month up to 31 days.
    jours.replace(0, 10, "XXXXXPPFFA");
    site.ecrire("base202\\AD202503.ABC", std::string("00001") + "1 " + jours);
    site.ecrire("base202\\AD202601.ABC", std::string("00001") + "1 " + "X" + std::string(30, ' '));
    site.ecrire("tables\\nsignal2.SSS", "1\t2025\t0101\t3112\t1234.5\r\n1\t2026\t0101\t3112\t99\r\n");
    Grille page;
    // The grid must be prepared before its rows are built, and the valuation then works on those
    // rows.
    actes::preparerGrille(ctx, page);
    actes::construire(ctx, page);
    auto pdf = site.racine.chemin() / "actes.pdf";
    // The path is set before printing, so the output goes to this file.
    imp.setSortiePdf(pdf);
    site.dialogues->attendMessage("Souhaiter vous valoriser les séances ?"_w, vb::Yes);
    ASSERT_TRUE(valorisation::imprimerEtValoriser(ctx, page));
    auto t = textePdf(pdf);
    if (!t) GTEST_SKIP() << "pdftotext is not installed";
    // pdftotext ends each page with a form feed, so counting them counts the pages.
    EXPECT_EQ(t->count(QChar('\f')), 1) << "one page";
    EXPECT_TRUE(t->contains(QRegularExpression("Dossier : 00001 DUPONT Paul +15/03/2026 10:00:00"))) << t->toStdString();
    EXPECT_TRUE(t->contains(QString::fromUtf8("Mois/Année"))) << t->toStdString();
    const QString entete = ligneDe(*t, "JOURS");
    EXPECT_TRUE(entete.contains("SOMME")) << entete.toStdString();
    // Positions in the line stand for columns: day 31, then JOURS, then SOMME.
    EXPECT_GT(entete.indexOf("SOMME"), entete.indexOf("JOURS"));
    EXPECT_GT(entete.indexOf("JOURS"), entete.indexOf("31"));
    // March 2025: 9 days, 7 valued at 1234.50; January 2026: 1 day at 99.
    const QString mars = ligneDe(*t, "03/2025");
    // X, P and F make the 9 days, but only X and F are priced: 7 x 1234.50 = 8641.50, printed with
    // a space for the thousands.
    EXPECT_TRUE(mars.contains("8 641,50")) << mars.toStdString();
    EXPECT_GT(mars.indexOf("8 641,50"), mars.indexOf(" 9 "));
    EXPECT_TRUE(ligneDe(*t, "01/2026").contains("99,00"));
    // The total of both months: 8641.50 + 99 = 8740.50.
    EXPECT_TRUE(t->contains("8 740,50"));
}

TEST_F(ImpressionsPdf, FicheAvecAdresses)
{
    site.ecrire("tables\\NEWADR.SSS", "\t1\t521\tCPAM Brest\tRue Y\t\t\t29200 Brest\t\t\r\n");
    impressionfiche::PagesFiche p;
    // The pages are filled by hand, with no form involved. Slot 2 is the admission date and slot 4
    // the birth date, both printed with hyphens.
    p.fiche = {"DUPONT", "Paul", "01092025", "", "12032015"};
    p.pc.assign(24, "");
    p.pc[0] = "DUPONT";
    // Matches the 521 in NEWADR.SSS, from which the print takes the centre's name and town.
    p.pc[12] = "521";
    p.pc[16] = "<1> Régime général"_w;
    auto pdf = site.racine.chemin() / "fiche.pdf";
    imp.setSortiePdf(pdf);
    ASSERT_TRUE(impressionfiche::imprimerFiche(ctx, p));
    auto t = textePdf(pdf);
    if (!t) GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_EQ(t->count(QChar('\f')), 1) << "one page";
    EXPECT_TRUE(t->contains(QString::fromUtf8("Fiche 1 (15/03/2026 à 10:00:00)"))) << t->toStdString();
    const QString nom = ligneDe(*t, "Nom de l'enfant");
    EXPECT_TRUE(nom.contains("DUPONT")) << nom.toStdString();
    // "Rythme" on the same line shows that two blocks are printed side by side.
    EXPECT_TRUE(nom.contains("Rythme")) << nom.toStdString();
    EXPECT_TRUE(ligneDe(*t, "Date d'admission").contains("01-09-2025"));
    EXPECT_TRUE(ligneDe(*t, "Date de naissance").contains("12-03-2015"));
    EXPECT_TRUE(t->contains("521<CPAM Brest>")) << t->toStdString();
    EXPECT_TRUE(t->contains("<29200 Brest>")) << t->toStdString();
}
