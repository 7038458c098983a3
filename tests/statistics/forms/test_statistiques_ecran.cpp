/*
 * Drives the statistics window through FenetreStats and checks the activity list, the yearly table
 * and the yearly indicators on screen, in print and in exported files. A test queues the parameter
 * answers and the expected messages first, then calls statistique with the number of the
 * statistic, reads the grids and presses the buttons. Prints go to a recording printer or, after
 * imprimerEnPdf, to a PDF whose text is extracted. Checks that need pdftotext or LibreOffice come
 * last, so that a missing tool skips them alone.
 */
#include <gtest/gtest.h>

#include <QGroupBox>

#include <cmath>

#include "platform/disposition.h"
#include "statistics/forms/fenetre_stats.h"
#include "support/tableur.h"

using essai::FenetreStats;
using essai::t;

namespace {

using Lignes = std::vector<std::vector<std::string>>;

int px(double twips) { return disposition::pixels(twips); }
// The inverse of px: the layout rules are in twips, so a size measured on a widget is brought back
// to twips before margins are taken off.
double tw(int pixels) { return disposition::twips(pixels); }

// Pending Qt events are processed after the press, so that the checks that follow see their
// effects.
void appui(QWidget* w)
{
    essai::pilote::appui(w);
    QApplication::processEvents();
}

// Both warnings come in a single message and match two odd month records of the fixture: one for
// case 99 in February, which has no case file, and one for case 6 in October under section 5.
const std::string avertissementsAnnee =
    "Le calcul a relevé :\r\n"
    "Dossier n° 99 (mois 02/2024) : ce numéro n'est pas dans le fichier des dossiers, ses jours sont ignorés\r\n"
    "Fichier D:\\VBKRXSSS\\base202\\AD202410.KRX : section 5 du dossier n° 6 inconnue, ses jours sont comptés en "
    "section 1"_w;

} // namespace

TEST(EcranActivite, ListeImpressionEtExport)
{
    FenetreStats w;
    // The last answers are the year 2024 and the months 1 to 3, the quarter whose day counts are
    // traced below.
    w.reponses = {"", "1", "Imprimante de test", "V", "9", "2024", "1", "3", ""};
    w.dialogues->attendMessageDebut("Le calcul a relevé :"_w);
    w.statistique(1);
    EXPECT_EQ(w.jeuxMontres, std::vector<std::string>{"oxu-56"});
    EXPECT_EQ(t(w.f->Frame3->title()), "Activité par dossier"_w);
    ASSERT_TRUE(w.f->Grid2->isVisible());
    // Case 5 is missing because its 31 days are closure days, which do not count here. The empty
    // last entry belongs to the total row.
    EXPECT_EQ(w.colonne(w.grid2(), 2), (std::vector<std::string>{"1", "2", "3", "4", "6", ""}));
    EXPECT_EQ(w.grid2().texte(6, 3), "Total général = 145"_w);
    const QWidget* cadre = w.f->Frame3;
    // The grid starts 300 twips down and is 800 shorter than the frame, which leaves room for the
    // buttons under it.
    EXPECT_EQ(w.f->Grid2->geometry(),
              QRect(px(50), px(300), px(tw(cadre->width()) - 300), px(tw(cadre->height()) - 800)));
    ASSERT_TRUE(w.f->Command3->isVisible());
    ASSERT_TRUE(w.f->Command2->isVisible());
    EXPECT_EQ(t(w.f->Command3->text()), "Imprimer");
    EXPECT_EQ(t(w.f->Command2->text()), "Export");
    // The button stands 100 twips below the grid: 300 + (height - 800) + 100, thus 400 twips above
    // the bottom of the frame.
    EXPECT_EQ(w.f->Command3->pos(), QPoint(px(50), px(300 + std::round(tw(cadre->height()) - 800) + 100)));
    // The button width of 1300 is scaled by coefLargeur, but the gap of 100 is not, unlike the one
    // between the Command9 buttons.
    EXPECT_EQ(w.f->Command2->x(), px(50 + std::round(1300 * w.ctx.coefLargeur) + 100));
    EXPECT_EQ(w.f->Command2->y(), w.f->Command3->y());
    for (auto* b : w.f->Command9) EXPECT_FALSE(b->isVisible());

    essai::pilote::clic(w.f->Command3);
    ASSERT_EQ(w.imprimante.documents().size(), 1u);
    EXPECT_EQ(w.imprimante.documents()[0].titre, "Attestation trimestrielle 15/03/2026");
    EXPECT_EQ(w.imprimante.documents()[0].pages[0].orientation, Orientation::Paysage);

    // The message appears during the click, so it has to be expected beforehand.
    w.dialogues->attendMessage("Le fichier a été sauvegarde dans le répertoire : D:\\VBKRXSSS\\travail\\General.txt"_w);
    essai::pilote::clic(w.f->Command2);
    EXPECT_TRUE(w.dialogues->tousRepondus());
    const auto fichier = w.racine.chemin() / "d/VBKRXSSS/travail/general.txt";
    ASSERT_TRUE(std::filesystem::exists(fichier));
    const QString lo = essai::libreOffice();
    if (lo.isEmpty()) GTEST_SKIP() << "LibreOffice is not installed";
    const Lignes l = essai::enTableur(lo, w.racine.chemin(), fichier, ',');
    // Days add up over the three months: case 1 has 23 + 29 + 5 = 57, case 3 has 15 + 31 = 46,
    // case 4 has 15 + 19 = 34, and with 5 and 3 for cases 2 and 6 the total is 145. A social
    // security number containing a letter comes out without grouping spaces.
    EXPECT_EQ(l, (Lignes{{"DUPONT", "Marie", "1", "57", "2 85 03 75 123 456"},
                         {"LE GALL", "Yann", "2", "5", "1 87 02 29 012 345"},
                         {"MARTIN", "Léa", "3", "46", "289072A123456"},
                         {"BERNARD", "Tom", "4", "34", "1 90 05 99 123 456"},
                         {"GUEGUEN", "Anna", "6", "3", "2 95 01 35 111 222"},
                         {"", "", "", "Total général = 145", ""}}));
}

TEST(EcranActivite, ImpressionEnPdf)
{
    FenetreStats w;
    const auto fichier = w.imprimerEnPdf("activite.pdf");
    // June and July hold records for case 1 only, 15 and 10 days, hence the total of 25 looked for
    // below. No warning is expected, as the odd records lie in other months.
    w.reponses = {"", "1", "PDF", "V", "9", "2024", "6", "7", ""};
    w.statistique(1);
    essai::pilote::clic(w.f->Command3);
    ASSERT_TRUE(std::filesystem::exists(fichier));
    auto texte = essai::textePdf(fichier);
    if (!texte) GTEST_SKIP() << "pdftotext is not installed";
    for (const char* mot : {"Attestation trimestrielle 15/03/2026", "JOURNEES", "DUPONT", "2 85 03 75 123 456",
                            "Total général = 25"})
        EXPECT_TRUE(texte->contains(QString::fromUtf8(mot))) << mot << "\n" << texte->toStdString();
    EXPECT_TRUE(essai::paysage(fichier));
}

TEST(EcranStatsAnnee, TableauImpressionEtTableur)
{
    FenetreStats w;
    w.reponses = {"", "1", "Imprimante de test", "V", "9", "2024", ""};
    w.dialogues->attendMessage(avertissementsAnnee);
    w.statistique(3);
    EXPECT_EQ(w.jeuxMontres, std::vector<std::string>{"cmd-STATS"});
    EXPECT_EQ(w.ctx.jeuParam, "cmd-STATS");
    ASSERT_TRUE(w.f->Grid91->isVisible());
    EXPECT_FALSE(w.f->Grid92->isVisible());
    // Row 0 is the title and row 1 the headings; the months of section 1 fill rows 2 to 13 and its
    // subtotal row 14. The general total is in row 31.
    EXPECT_EQ(w.grid91().texte(31, 0), "GENERAL");
    EXPECT_EQ(w.grid91().texte(31, 3), "23 587,50");
    // "Quitter" and "Imprimer" alone, "Imprimer" just after "Quitter".
    for (int i = 0; i < 5; ++i) EXPECT_EQ(w.f->Command9[size_t(i)]->isVisible(), i == 0 || i == 4) << i;
    EXPECT_EQ(t(w.f->Command9[0]->text()), "Quitter");
    EXPECT_EQ(t(w.f->Command9[4]->text()), "Imprimer");
    const double cl = w.ctx.coefLargeur;
    // The width and the gap are scaled and rounded separately; rounding their sum could differ by
    // one twip.
    EXPECT_EQ(w.f->Command9[4]->x(), px(50 + std::round(1300 * cl) + std::round(100 * cl)));
    EXPECT_EQ(w.f->Command9[4]->y(), w.f->Command9[0]->y());

    // Annuler or nothing typed: neither print nor export.
    w.dialogues->attendSaisie("1- imprimante\r\n2- Excel", "");
    appui(w.f->Command9[4]);
    EXPECT_TRUE(w.imprimante.documents().empty());
    EXPECT_TRUE(w.programmes->appels.empty());
    // Another answer prints.
    w.dialogues->attendSaisie("1- imprimante\r\n2- Excel", "1");
    appui(w.f->Command9[4]);
    ASSERT_EQ(w.imprimante.documents().size(), 1u);
    EXPECT_EQ(w.imprimante.documents()[0].titre, "Stat suivi annuel  (Imprimé le 15/03/2026 )"_w);
    EXPECT_EQ(w.grid91().fond, couleur::Blanc);
    // 2: the spreadsheet.
    w.dialogues->attendSaisie("1- imprimante\r\n2- Excel", "2");
    appui(w.f->Command9[4]);
    EXPECT_TRUE(w.dialogues->tousRepondus());
    const auto fichier = w.racine.chemin() / "c/QON/ex_stats.xls";
    ASSERT_EQ(w.programmes->appels.size(), 1u);
    EXPECT_EQ(w.programmes->appels[0].nom, "volen_excel");
    // The spreadsheet receives the real path under the site's root, not the C: path that the
    // program uses.
    EXPECT_EQ(w.programmes->appels[0].arguments, std::vector<std::string>{fichier.string()});
    EXPECT_EQ(w.imprimante.documents().size(), 1u);

    const QString lo = essai::libreOffice();
    if (lo.isEmpty()) GTEST_SKIP() << "LibreOffice is not installed";
    const Lignes l = essai::enTableur(lo, w.racine.chemin(), fichier);
    // The size is asserted first because rows up to 31 are indexed below.
    ASSERT_EQ(l.size(), 32u);
    EXPECT_EQ(l[0], std::vector<std::string>(9, "Stats 2024"));
    EXPECT_EQ(l[1], (std::vector<std::string>{"S°", "Mois", "Présences", "Montant", "Facturés", "Montant", "Reste",
                                              "Montant", "Prix"}));
    // Numbers in the sheet: the section and month read as numbers, the amounts in euros.
    EXPECT_EQ(l[2], (std::vector<std::string>{"1", "1", "38", "3819", "2", "201", "36", "3618", "100.5"}));
    // A month without records has empty cells, not zeros, and no price either.
    EXPECT_EQ(l[6], (std::vector<std::string>{"1", "5", "", "", "", "", "", "", ""}));
    // The price rises to 110.00 in July: 185 days at 100.50 and 12 at 110.00 give 19912.5. The 17
    // billed days split into 12 and 5, which gives 1756.
    EXPECT_EQ(l[14], (std::vector<std::string>{"1", "s/total", "197", "19912.5", "17", "1756", "180", "18156.5", ""}));
    EXPECT_EQ(l[15], std::vector<std::string>(9, ""));
    // The price changes within September: 15 days at 80.25 and 15 at 90.00 give 2553.75, and the
    // price cell stays empty. The record also codes a 31st day, which is not counted.
    EXPECT_EQ(l[24], (std::vector<std::string>{"2", "9", "30", "2553.75", "", "", "30", "2553.75", ""}));
    EXPECT_EQ(l[31], (std::vector<std::string>{"GENERAL", "", "240", "23587.5", "17", "1756", "223", "21831.5", ""}));
}

TEST(EcranStatsAnnee, ImpressionEnPdf)
{
    FenetreStats w;
    const auto fichier = w.imprimerEnPdf("annee.pdf");
    w.reponses = {"", "1", "PDF", "V", "9", "2024", ""};
    // The warning comes during the calculation and the choice of output at the press on
    // "Imprimer"; both are queued here in that order.
    w.dialogues->attendMessageDebut("Le calcul a relevé :"_w).attendSaisie("1- imprimante\r\n2- Excel", "1");
    w.statistique(3);
    appui(w.f->Command9[4]);
    ASSERT_TRUE(std::filesystem::exists(fichier));
    auto texte = essai::textePdf(fichier);
    if (!texte) GTEST_SKIP() << "pdftotext is not installed";
    // The title has two spaces after "annuel" but is looked for with one, as it reads in the
    // extracted text.
    for (const char* mot : {"Stat suivi annuel (Imprimé le 15/03/2026 )", "Stats 2024", "Présences", "s/total",
                            "19 912,50", "GENERAL", "23 587,50", "100,5"})
        EXPECT_TRUE(texte->contains(QString::fromUtf8(mot))) << mot << "\n" << texte->toStdString();
}

TEST(EcranStatsAnnee, ApresLAttestationPasDeTri)
{
    FenetreStats w;
    w.trimestre();
    // Shows the attestation first, so that the yearly table has to hide the buttons and the list
    // that go with it.
    w.statistique(0);
    w.reponses = {"", "1", "Imprimante de test", "V", "9", "2024", "1"};
    w.statistique(3);
    EXPECT_EQ(w.ctx.statistiques.vueResultat, "LISTE");
    EXPECT_FALSE(w.f->Command9[2]->isVisible());
    EXPECT_FALSE(w.f->Command9[3]->isVisible());
    EXPECT_FALSE(w.f->List19->isVisible());
    EXPECT_EQ(w.grid91().texte(0, 0), "Stats 2024");
    // "Quitter" closes the table and brings Picture4 back; the window itself stays in use.
    appui(w.f->Command9[0]);
    EXPECT_TRUE(w.f->Picture4->isVisible());
    EXPECT_FALSE(w.f->Grid91->isVisible());
}

TEST(EcranStatsAnnee, AnnuleRienNeChange)
{
    FenetreStats w;
    // No answers are queued, so the parameter dialog is shown once and counts as cancelled.
    w.statistique(3);
    EXPECT_EQ(w.dialoguesParametres, 1);
    EXPECT_FALSE(w.f->Grid91->isVisible());
    EXPECT_FALSE(w.f->Command9[0]->isVisible());
    EXPECT_TRUE(w.dialogues->vus().empty());
}

TEST(EcranIndicateurs, QuatreTableauxImprimesLeDernierAffiche)
{
    FenetreStats w;
    w.reponses = {"", "1", "Imprimante de test", "V", "9", "2024"};
    // Besides case 99, the message names case 9, which has no birth date, and case 10, born on
    // 01/01/1990 and therefore 34 at the end of 2024.
    w.dialogues->attendMessage("Le calcul a relevé :\r\n"
                               "Dossier n° 99 (mois 02/2024) : ce numéro n'est pas dans le fichier des dossiers, ses "
                               "jours sont ignorés\r\nVoir date naissance dossier 9\r\n"
                               "Dossier n° 10 : 34 ans au 31/12/2024, hors des classes d'âge"_w);
    w.statistique(5);
    EXPECT_EQ(w.jeuxMontres, std::vector<std::string>{"oxu-57"});
    // The four tables are printed by the calculation itself, without a button; the last one stays
    // on screen.
    ASSERT_EQ(w.imprimante.documents().size(), 4u);
    EXPECT_EQ(w.imprimante.documents()[1].titre, "Liste des enfants entrés en 2024 ( 7)15/03/2026"_w);
    ASSERT_TRUE(w.f->Grid2->isVisible());
    EXPECT_EQ(w.grid2().texte(0, 0), "Répartition par âge des enfants actifs au 31/12/2024 ( 7)"_w);
    // 2 + 5 gives the 7 of the title. Of the eleven cases, 4 and 7 have left, 9 has no birth date
    // and 10 fits no class; cases 8 and 11, aged 3 and 4, are the 2.
    EXPECT_EQ(w.colonne(w.grid2(), 2), (std::vector<std::string>{"", "2", "", "5", "", "", "", ""}));
    EXPECT_FALSE(w.f->Command2->isVisible());
    EXPECT_FALSE(w.f->Command3->isVisible());
    for (auto* b : w.f->Command9) EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(w.fins.fins(), 0);
}

TEST(EcranIndicateurs, ImpressionsEnPdf)
{
    FenetreStats w;
    const auto fichier = w.imprimerEnPdf("indicateurs.pdf"); // the age table is the last print
    w.reponses = {"", "1", "PDF", "V", "9", "2024"};
    w.dialogues->attendMessageDebut("Le calcul a relevé :"_w);
    w.statistique(5);
    auto texte = essai::textePdf(fichier);
    if (!texte) GTEST_SKIP() << "pdftotext is not installed";
    for (const char* mot : {"Répartition par âge des enfants actifs au 31/12/2024 ( 7)15/03/2026", "Nombre", "25"})
        EXPECT_TRUE(texte->contains(QString::fromUtf8(mot))) << mot << "\n" << texte->toStdString();
    // This print is upright, unlike the activity list.
    EXPECT_FALSE(essai::paysage(fichier));
}
