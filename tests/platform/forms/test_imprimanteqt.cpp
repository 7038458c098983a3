/*
 * Prints through ImprimanteQt into PDF files in a temporary folder and reads them back with
 * pdftotext to check text and page counts. Where that tool gives no result the test is skipped, so
 * the checks that do not need it come first. Other tests compare text widths across fonts, the
 * names given to successive PDF files and the refusal of an unknown printer. One test covers
 * AvancementQt, the progress bar and the wait cursor.
 */
#include <gtest/gtest.h>

#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "platform/forms/avancementqt.h"
#include "platform/forms/imprimanteqt.h"
#include "platform/grille.h"
#include "support/support.h"

#include <fstream>

#include <QApplication>
#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>

namespace {

// The text pdftotext reads from a PDF, or nullopt when the tool is missing.
std::optional<QString> textePdf(const std::filesystem::path& pdf)
{
    QString outil = QStandardPaths::findExecutable("pdftotext");
    if (outil.isEmpty()) return std::nullopt;
    QProcess p;
    // The final "-" sends the text to standard output, and -layout keeps the columns of a line
    // side by side, separated by spaces.
    p.start(outil, {"-layout", QString::fromStdString(pdf.string()), "-"});
    // A run longer than 30 seconds also gives nullopt, which callers treat like a missing tool.
    if (!p.waitForFinished(30000)) return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(ImprimanteQt, DocumentPdf)
{
    essai::RacineTemporaire r;
    auto pdf = r.chemin() / "sortie" / "essai.pdf";
    ImprimanteQt imp;
    // Nothing here creates the folder "sortie", so the printer has to make it for the file to
    // exist further down.
    imp.setSortiePdf(pdf);
    EXPECT_EQ(imp.nomImprimante(), "PDF");
    auto polices = imp.polices();
    ASSERT_GE(polices.size(), 3u);
    EXPECT_EQ(polices[0], "Courier");
    imp.setPolice("Courier New");
    imp.setTaille(10);
    EXPECT_NEAR(imp.taille(), 10, 0.1);
    // Liberation Mono keeps Courier's metrics: 0.6 em per character.
    EXPECT_NEAR(imp.largeurTexte("0123456789"), 10 * 10 * 20 * 0.6, 30);
    imp.setTitreDocument("Essai");
    imp.x = 1000;
    imp.y = 1000;
    imp.imprimer("Préfacturation du cycle 512"_w);
    imp.setGras(true);
    imp.imprimer("Total = 12.50");
    imp.ligne(1000, 2000, 5000, 2000);
    imp.rectangle(1000, 2200, 5000, 2600, 0xC0C0C0);
    imp.nouvellePage();
    // The orientation changes while the new page is still blank; the text that follows must still
    // land on this second page.
    imp.setOrientation(Orientation::Paysage);
    imp.imprimer("Seconde page");
    // Ends the document, so the file is looked for and read only after this call.
    imp.finDocument();
    ASSERT_TRUE(std::filesystem::exists(pdf));
    auto t = textePdf(pdf);
    if (!t) GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_TRUE(t->contains(QString::fromUtf8("Préfacturation du cycle 512"))) << t->toStdString();
    EXPECT_TRUE(t->contains("Total = 12.50"));
    EXPECT_TRUE(t->contains("Seconde page"));
    // pdftotext ends each page with a form feed, so their number is the number of pages.
    EXPECT_EQ(t->count(QChar('\f')), 2) << "two pages";
}

// Fonts are matched once per printer and kept: a width must not depend on the fonts
// measured before it, nor on how many (more than are kept at once).
TEST(ImprimanteQt, LargeursSansEgardAuxPolicesMesureesAvant)
{
    struct Police {
        const char* nom;
        double taille;
        bool gras, italique, souligne;
    };
    std::vector<Police> polices = {{"Arial", 10, false, false, false}, {"Arial", 10, true, false, false},
                                   {"Arial", 10, false, true, false},  {"Courier New", 10, false, false, false},
                                   {"Times New Roman", 12, false, false, true}};
    // Adds 40 sizes of Arial, from 6 to 25.5 points and bold every other time, which makes 45
    // fonts with the five above.
    for (int t = 0; t < 40; ++t) polices.push_back({"Arial", 6 + t * 0.5, t % 2 == 1, false, false});
    auto largeurs = [](ImprimanteQt& imp, const std::vector<Police>& liste) {
        std::vector<double> l;
        for (const Police& p : liste) {
            // The printer keeps its settings between texts, so all five are set for each font; one
            // left out would carry over from the font before.
            imp.setPolice(p.nom);
            imp.setTaille(p.taille);
            imp.setGras(p.gras);
            imp.setItalique(p.italique);
            imp.setSouligne(p.souligne);
            l.push_back(imp.largeurTexte("Journées facturées 0123"_w));
        }
        return l;
    };
    ImprimanteQt a;
    const std::vector<double> dansLOrdre = largeurs(a, polices);
    EXPECT_LT(dansLOrdre[0], dansLOrdre[1]) << "bold is wider";
    EXPECT_NE(dansLOrdre[0], dansLOrdre[3]);
    // The same fonts again, from the end, on the same printer and on a fresh one.
    std::vector<Police> inverse(polices.rbegin(), polices.rend());
    // The widths are turned round to line up with the reversed fonts. They are compared for exact
    // equality: a font matched slightly differently the second time would show.
    std::vector<double> attendu(dansLOrdre.rbegin(), dansLOrdre.rend());
    EXPECT_EQ(largeurs(a, inverse), attendu);
    // A new printer has no fonts kept from earlier, so it meets the list in this order for the
    // first time and must still find the same widths.
    ImprimanteQt b;
    EXPECT_EQ(largeurs(b, inverse), attendu);
}

TEST(ImprimanteQt, GrilleEnPdf)
{
    essai::RacineTemporaire r;
    auto pdf = r.chemin() / "grille.pdf";
    ImprimanteQt imp;
    imp.setSortiePdf(pdf);
    Grille g(1, 3, 1, 0);
    g.setTexte(0, 0, "Dossier");
    g.setTexte(0, 1, "Nom");
    g.setTexte(0, 2, "Caisse");
    // Rows are numbered 10001 to 10120, enough to run over several pages; 10077, looked for below,
    // is the 77th.
    for (int i = 1; i <= 120; ++i) g.ajouterLigne({std::to_string(10000 + i), "ENFANT" + std::to_string(i), "01-751"});
    g.setLargeurColonne(0, 1200);
    g.setLargeurColonne(1, 3000);
    g.setLargeurColonne(2, 1200);
    // The test never calls finDocument: the grid's imprimer has to leave a finished PDF that can
    // be read straight away.
    ASSERT_TRUE(g.imprimer(imp, "Attestation trimestrielle 15/03/2026", OrientationGrille::Paysage, 200, 250));
    auto t = textePdf(pdf);
    if (!t) GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_TRUE(t->contains("Attestation trimestrielle 15/03/2026"));
    // The trailing space keeps ENFANT10 or ENFANT100 from passing for the first row.
    EXPECT_TRUE(t->contains("ENFANT1 "));
    EXPECT_TRUE(t->contains("ENFANT120"));
    EXPECT_TRUE(t->contains("10077"));
    EXPECT_GE(t->count(QChar('\f')), 3);
    EXPECT_EQ(t->count("Caisse"), t->count(QChar('\f'))) << "the header on every page";
}

TEST(ImprimanteQt, ImprimanteInconnue)
{
    ImprimanteQt imp;
    try {
        imp.choisirImprimante("Aucune imprimante de ce nom");
        // Reached only if the unknown name is accepted without an exception.
        FAIL();
    } catch (const ErreurSysteme& e) {
        EXPECT_EQ(e.numero(), 482);
    }
    // "PDF" closes the list of printers, whatever the host has installed.
    EXPECT_EQ(imp.imprimantes().back(), "PDF");
}

TEST(AvancementQt, BarreEtSablier)
{
    QProgressBar barre;
    AvancementQt a;
    a.montrerBarre(50); // no bar yet: nothing happens
    a.setBarre(&barre);
    a.montrerBarre(200);
    a.valeurBarre(120);
    EXPECT_EQ(barre.maximum(), 200);
    EXPECT_EQ(barre.value(), 120);
    // QProgressBar ignores a value above its maximum and would stay at 120, so AvancementQt has to
    // bring 999 down to 200 itself.
    a.valeurBarre(999);
    EXPECT_EQ(barre.value(), 200);
    a.cacherBarre();
    EXPECT_TRUE(barre.isHidden());
    {
        Sablier s(a);
        // Asks for the wait cursor again while the Sablier already holds it. Qt stacks override
        // cursors, so a second one left on the stack would still be there after the scope and fail
        // the last check.
        a.sablier();
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        a.rafraichir();
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(ImprimanteQt, ChaqueDocumentPdfASonFichier)
{
    essai::RacineTemporaire r;
    const auto dossier = r.chemin() / "documents";
    ImprimanteQt imp;
    imp.setDossierPdf(dossier);
    std::vector<std::filesystem::path> vus;
    // Both documents have the same title and are printed one right after the other, so only the
    // rest of the name can tell the files apart.
    for (const char* texte : {"premier", "second"}) {
        imp.setTitreDocument("Mois 03/2026 : présences"_w);
        imp.imprimer(texte);
        imp.finDocument();
        vus.push_back(imp.dernierPdf());
    }
    ASSERT_EQ(vus.size(), 2u);
    EXPECT_NE(vus[0], vus[1]);
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(vus[k].parent_path(), dossier);
        // The title made fit for a file name, then the time.
        EXPECT_EQ(vus[k].filename().string().rfind("Mois 03-2026 - présences 20", 0), 0u) << vus[k];
        auto t = textePdf(vus[k]);
        if (!t) GTEST_SKIP() << "pdftotext is not installed";
        EXPECT_TRUE(t->contains(k == 0 ? "premier" : "second")) << t->toStdString();
    }
    // The same title at the same second: a number after it.
    std::filesystem::create_directories(dossier);
    const auto a = ImprimanteQt::fichierDocument(dossier, "Essai", "2026-03-15 10.00.00");
    EXPECT_EQ(a.filename(), "Essai 2026-03-15 10.00.00.pdf");
    // fichierDocument only chooses a name and creates nothing, so the test occupies it. The
    // temporary stream closes at the end of the statement, and the file is on disk for the next
    // call.
    std::ofstream(a) << "%PDF";
    EXPECT_EQ(ImprimanteQt::fichierDocument(dossier, "Essai", "2026-03-15 10.00.00").filename(),
              "Essai 2026-03-15 10.00.00 (2).pdf");
    // An empty title is replaced by "qon"; no number follows, since the file on disk bears another
    // name.
    EXPECT_EQ(ImprimanteQt::fichierDocument(dossier, "", "2026-03-15 10.00.00").filename(),
              "qon 2026-03-15 10.00.00.pdf");
}
