// Form32 driven through the real windows: the parameter dialog, the grid, its print, its
// export opened in the spreadsheet, and "Quitter".
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

#include "attendance/forms/session_utilitaires.h"
#include "common/echec.h"
#include "common/textegrille.h"
#include "platform/disposition.h"
#include "platform/forms/imprimanteqt.h"
#include "platform/imprimante.h"
#include "statistics/forms/form32.h"
#include "statistics/forms/pilote_suivis.h"
#include "statistics/site_suivis.h"

using namespace essai;

namespace {

int px(double twips) { return disposition::pixels(twips); }

// Kept in UTF-8, so each use converts it with cp1252::depuisUtf8 before comparing it with the
// message shown.
const char* const prixManquants =
    "Journées sans prix de journée pour leur section, comptées sans montant :\r\n"
    "Dossier 00003 (section 2) : 3 journées, la première le 01/01/2024";

// Joins the site to a recording printer. The base is built first, so ctx exists when the
// constructor body stores the address of imp; a copy of this object would still point at the
// printer of the first one.
struct SiteForm32 : SiteSuivis {
    ImprimanteEnregistree imp;
    SiteForm32() { ctx.imprimante = &imp; }
    // Returns after the windows have closed, so the expected messages and the surModal scripts
    // have to be in place before the call.
    void lancer() { SuiviDossierCaisse(ctx, 1500, 300, 9000); }
};

} // namespace

TEST(Form32, ParametersThenTheGridItsPrintAndItsExport)
{
    SiteForm32 s;
    s.dialogues->attendMessage(cp1252::depuisUtf8(prixManquants), vb::OK);
    surModal<Form95>([&](Form95* d) {
        EXPECT_EQ(s.ctx.jeuParam, "oxu-56");
        EXPECT_EQ(d->grille().texte(4, 0), "Année"_w);
        // The answers are the year, the first month, the last month and the case number; an empty
        // number asks for every case.
        remplirForm95(d, {"2024", "1", "3", ""});
    });
    bool vu = false;
    surModal<Form32>(
        [&](Form32* f) {
            EXPECT_EQ(f->windowTitle(), "Form32");
            EXPECT_TRUE(f->windowState() & Qt::WindowMaximized);
            EXPECT_EQ(f->Command1()->text(), "Quitter");
            EXPECT_EQ(f->Command1()->palette().color(QPalette::Button), QColor(192, 255, 192));
            EXPECT_EQ(f->Command2()->text(), "Imprimer");
            EXPECT_EQ(f->Command3()->text(), "Export");
            EXPECT_LT(f->Command1()->x(), f->Command2()->x());
            EXPECT_LT(f->Command2()->x(), f->Command3()->x());
            EXPECT_LT(f->Command1()->geometry().bottom(), f->Grid66()->y());
            EXPECT_TRUE(f->Grid66()->isVisible());
            // The grid keeps a fixed margin of 1000 twips in width and 2000 in height. The same
            // relation is checked again after a resize, to prove that the grid follows the window
            // and is not just placed at opening.
            EXPECT_EQ(f->Grid66()->width(), f->width() - px(1000));
            EXPECT_EQ(f->Grid66()->height(), f->height() - px(2000));
            f->resize(f->width() - 100, f->height() - 50);
            EXPECT_EQ(f->Grid66()->width(), f->width() - px(1000));
            EXPECT_EQ(f->Grid66()->height(), f->height() - px(2000));
            // The same reference file serves for the grid here and for the exported file below, so
            // screen and export cannot drift apart.
            EXPECT_EQ(tg::composer(f->grille(), true), dore("statistics/data/suivi_dossier_caisse.txt"));
            // A case's several funds show its number and name once.
            EXPECT_EQ(f->grille().blocFusion(5, 1), (Grille::Bloc{5, 1, 7, 1}));
            // A block reads first row, first column, last row, last column: the number is merged
            // over rows 5 to 7, the same three rows as the name.
            EXPECT_EQ(f->grille().blocFusion(5, 0), (Grille::Bloc{5, 0, 7, 0}));
            f->Command2()->click();
            f->Command3()->click();
            EXPECT_TRUE(f->isVisible());
            f->Command1()->click();
            EXPECT_FALSE(f->isVisible());
        },
        &vu);
    s.lancer();
    EXPECT_TRUE(vu);
    s.dialogues->verifierFin();
    EXPECT_EQ(s.ctx.tabParamEdition[5].valeur, "2024");
    EXPECT_EQ(s.racine.lire("c/QON/suiviDossierCaisse.txt"), dore("statistics/data/suivi_dossier_caisse.txt"));
    ASSERT_EQ(s.programmes->appels.size(), 1u);
    EXPECT_EQ(s.programmes->appels[0].nom, "volen_excel");
    ASSERT_EQ(s.imp.documents().size(), 1u);
    EXPECT_EQ(s.imp.documents()[0].titre, "suivi dossier/pc15/03/2026 10:00:00");
    EXPECT_EQ(s.imp.documents()[0].pages[0].orientation, Orientation::Paysage);
}

TEST(Form32, CancelledDialogOpensTheWindowWithItsHiddenEmptyGrid)
{
    SiteForm32 s;
    surModal<Form95>([&](Form95* d) { remplirForm95(d, {}, false); });
    bool vu = false;
    // Cancelling the parameters does not stop the command: Form32 still opens, with the heading
    // row alone, and the script has to close it for lancer to return.
    surModal<Form32>(
        [&](Form32* f) {
            EXPECT_FALSE(f->Grid66()->isVisible());
            EXPECT_EQ(f->grille().lignes(), 1);
            f->Command1()->click();
        },
        &vu);
    s.lancer();
    EXPECT_TRUE(vu);
    EXPECT_EQ(s.imp.documents().size(), 0u);
}

// A refused answer brings the dialog back with what was typed; "every case" is never
// taken for a case that does not exist.
TEST(Form32, RefusedAnswersBringTheDialogBack)
{
    SiteForm32 s;
    // The messages are listed in the order of the rounds: months 3 to 1 are refused, then case 9,
    // and the accepted third round brings the warning on missing prices.
    s.dialogues->attendMessage("Veuillez vérifier les mois (de 1 à 12, le début avant la fin) ! \r\n\r\nVeuillez corriger."_w)
        .attendMessage("Le dossier 9 n'existe pas (dernier dossier : 6) ! \r\n\r\nVeuillez corriger.")
        .attendMessage(cp1252::depuisUtf8(prixManquants));
    std::vector<std::string> vus;
    // Each new round is scripted inside the callback of the dialog before it, and the inner d
    // hides the outer one, so each lambda reads and fills its own dialog. What is read before
    // filling is what the refused round had left: "3/1" for the months, then "9" for the case.
    surModal<Form95>([&](Form95* d) {
        remplirForm95(d, {"2024", "3", "1", ""});
        surModal<Form95>([&](Form95* d) {
            vus.push_back(d->grille().texte(5, 1) + "/" + d->grille().texte(6, 1));
            remplirForm95(d, {"2024", "1", "3", "9"});
            surModal<Form95>([&](Form95* d) {
                vus.push_back(d->grille().texte(7, 1));
                remplirForm95(d, {"2024", "1", "2", "3"});
            });
        });
    });
    std::string grille;
    surModal<Form32>([&](Form32* f) {
        grille = tg::composer(f->grille(), true);
        f->Command1()->click();
    });
    s.lancer();
    s.dialogues->verifierFin();
    EXPECT_EQ(vus, (std::vector<std::string>{"3/1", "9"}));
    // Case 3 has 5 days, of which the 3 without a price count as days but add no amount, so the
    // 200 comes from the other 2. The last row is the total, and its amounts carry two decimals.
    EXPECT_EQ(grille, "N°\tNom\tCaisse\tPrésences\tMontant\tFacturés\tMontant\tReste\tMontant\r\n"_w
                      "3\tBERNARD Léa\t\t5\t200\t\t\t5\t200\r\n"_w
                      "\t\t\t5\t200,00\t\t\t5\t200,00\r\n");
}

TEST(Form32, DamagedMonthEndsTheProgramBeforeTheWindowOpens)
{
    SiteForm32 s;
    // A month record takes 38 bytes, so a file of 39 cannot be a whole number of records; the
    // message quotes that size.
    s.racine.ecrire("d/VBKRX/base202/AD202401.001", std::string(39, 'P'));
    s.dialogues->attendMessage("Erreur très grave fichier D:\\VBKRX\\base202\\AD202401.001   39"_w);
    // No script for Form32 follows, because the program must end once these parameters are
    // accepted.
    surModal<Form95>([&](Form95* d) { remplirForm95(d, {"2024", "1", "3", ""}); });
    EXPECT_THROW(s.lancer(), FinProgramme);
    s.dialogues->verifierFin();
}

// The export as LibreOffice Calc reads it with French settings: the same cells, the
// amounts read as numbers with their decimal comma.
TEST(Form32, ExportOpensInLibreOfficeWithTheCellsOfTheGrid)
{
    QString lo = libreOffice();
    if (lo.isEmpty()) GTEST_SKIP() << "LibreOffice is not installed";
    SiteForm32 s;
    s.dialogues->attendMessage(cp1252::depuisUtf8(prixManquants));
    surModal<Form95>([&](Form95* d) { remplirForm95(d, {"2024", "1", "3", ""}); });
    Grille g;
    surModal<Form32>([&](Form32* f) {
        f->Command3()->click();
        // The grid is copied while the window is still open, since the comparison takes place
        // after it has closed.
        g = f->grille();
        f->Command1()->click();
    });
    s.lancer();
    std::vector<std::vector<std::string>> lignes;
    // A fatal failure inside enTableur would leave only that function; the macro makes it stop
    // this test as well, before lignes is read.
    ASSERT_NO_FATAL_FAILURE(lignes = enTableur(lo, s.racine.chemin(), s.racine.chemin() / "c/QON/suiviDossierCaisse.txt"));
    ASSERT_EQ(int(lignes.size()), g.lignes());
    for (int r = 0; r < g.lignes(); ++r) {
        std::vector<std::string>& l = lignes[size_t(r)];
        // Pads a short row with empty cells, so that l[k] exists for each column of the grid.
        l.resize(size_t(g.colonnes()));
        for (int k = 0; k < g.colonnes(); ++k) {
            // The grid is in cp1252 while the cells read back are compared in UTF-8.
            std::string attendu = cp1252::versUtf8(g.texte(r, k));
            // Numbers come back as Calc writes them: a point, no grouping, no trailing zeros.
            if (r > 0 && k >= suividc::ColPresences) {
                // Spaces that group thousands go first, then the comma becomes a point: "2 735,00"
                // gives "2735,00", then "2735.00".
                attendu.erase(std::remove(attendu.begin(), attendu.end(), ' '), attendu.end());
                std::replace(attendu.begin(), attendu.end(), ',', '.');
                // Zeros are cut only behind a decimal point, so "840" keeps its own. "497.50"
                // becomes "497.5", and "2735.00" becomes "2735." and then loses the point. An
                // empty cell has no point, so back() is not called on it.
                if (attendu.find('.') != std::string::npos) {
                    while (attendu.back() == '0') attendu.pop_back();
                    if (attendu.back() == '.') attendu.pop_back();
                }
            }
            EXPECT_EQ(l[size_t(k)], attendu) << r << " " << k;
        }
    }
}

TEST(Form32, PrintedToPdfInLandscape)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    SiteForm32 s;
    ImprimanteQt imp;
    const auto pdf = s.racine.chemin() / "suivi.pdf";
    imp.setSortiePdf(pdf);
    // Replaces the recording printer set by the constructor of SiteForm32 with one that writes a
    // real PDF.
    s.ctx.imprimante = &imp;
    s.dialogues->attendMessage(cp1252::depuisUtf8(prixManquants));
    surModal<Form95>([&](Form95* d) { remplirForm95(d, {"2024", "1", "3", ""}); });
    surModal<Form32>([&](Form32* f) {
        f->Command2()->click();
        f->Command1()->click();
    });
    s.lancer();
    const QString t = textePdf(pdf).value_or(QString());
    EXPECT_EQ(t.count(QChar('\f')), 1) << "one page";
    EXPECT_TRUE(t.contains("suivi dossier/pc15/03/2026 10:00:00")) << t.toStdString();
    EXPECT_TRUE(t.contains(QRegularExpression(QString::fromUtf8("N°\\s+Nom\\s+Caisse\\s+Présences\\s+Montant\\s+Facturés"))))
        << t.toStdString();
    // The columns are attended, billed and remaining, each as days and amount: 12 - 2 = 10 days
    // and 840 - 140 = 700.
    EXPECT_TRUE(t.contains(QRegularExpression("01-751\\s+12\\s+840\\s+2\\s+140\\s+10\\s+700"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QRegularExpression("1\\s+DUPONT Jean\\n"))) << t.toStdString();
    // A case with several funds shows its number and name once.
    EXPECT_EQ(t.count("MARTIN Paul"), 1);
    // The total row follows the same rule: 41 - 7 = 34 days and 2 735,00 - 497,50 = 2 237,50.
    EXPECT_TRUE(t.contains(QRegularExpression("41\\s+2 735,00\\s+7\\s+497,50\\s+34\\s+2 237,50"))) << t.toStdString();
    // The landscape page: wider than high.
    QProcess i;
    i.start(QStandardPaths::findExecutable("pdfinfo"), {QString::fromStdString(pdf.string())});
    // Without pdfinfo the process does not finish successfully and the page size is left
    // unchecked; the checks on the text above still count.
    if (i.waitForFinished(30000)) {
        QRegularExpressionMatch m =
            QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+)").match(QString::fromUtf8(i.readAllStandardOutput()));
        if (m.hasMatch()) {
            EXPECT_GT(m.captured(1).toDouble(), m.captured(2).toDouble());
        }
    }
}
