/*
 * Checks the quarterly statement screen from the menu click to the printed page, acting on a real
 * main window through FenetreStats. Most tests prepare the answers with trimestre, run the
 * computation with statistique(0), then press the toolbar's Command9 buttons: 0 quits, 1 swaps
 * list and synthesis, 2 opens the sort list, 3 prints the errors and 4 prints the view on screen.
 * The window keeps its view, sort keys and error list between presses, so the order of presses
 * within a test matters.
 */
#include <gtest/gtest.h>

#include <QGroupBox>

#include <cmath>

#include "platform/disposition.h"
#include "reftables/forms/form95.h"
#include "statistics/attestation.h"
#include "statistics/forms/fenetre_stats.h"

using essai::FenetreStats;
using essai::t;

namespace {

// Expected positions go through the program's own twip conversions, so the comparisons hold at any
// screen resolution.
int px(double twips) { return disposition::pixels(twips); }
double tw(int pixels) { return disposition::twips(pixels); }

// A press, then what the press changed in the grids reaches the screen.
void appui(QWidget* w)
{
    essai::pilote::appui(w);
    QApplication::processEvents();
}

// Typed into the edition-parameter dialog's grid, one row after the other.
void taper(QWidget* w, const std::string& texte)
{
    // The characters travel as event text with key code 0; the Return that follows validates the
    // cell and moves on to the next row.
    for (char c : texte) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(w, &e);
    }
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(w, &e);
}

// The order counts: it is compared with the whole content of the sort list while the list view is
// shown.
const std::vector<std::string> clesListe = {"Nom d'assuré"_w, "Nom d'enfant", "NIR", "Organisme",
                                            "N° de dossier"_w, "Code officiel", "Clé de tri spéciale"_w};

} // namespace

TEST(EcranAttestation, DepuisLeMenuAvecLeDialogueDesParametres)
{
    FenetreStats w;
    // This replaces the fixture's callback, which would answer without showing a dialog. It reads
    // ctx when called, so it gets the set name and the corner the window has just computed.
    w.f->form95 = [&w] { // the main window's own: Form95 at the work frame's corner
        Form95 d(w.ctx, w.ctx.jeuParam, w.ctx.hautParam, w.ctx.gaucheParam, 0, w.f.get());
        d.executer();
    };
    bool vu = false;
    // The actions are registered before the menu click, because that click does not return until
    // the modal dialog has closed.
    essai::pilote::dansModal(
        [&](QDialog* d) {
            auto* g = d->findChild<GrilleVue*>("grille4");
            ASSERT_NE(g, nullptr);
            // Rows count from 0, so row 4 is item 5, the year; the three entries typed below land
            // in items 5, 6 and 7.
            EXPECT_EQ(g->grille().ligne, 4);
            taper(g, "2024");
            taper(g, "0101");
            taper(g, "3103");
            d->findChild<QPushButton*>("Command1")->click();
        },
        &vu);
    w.statistique(0);
    EXPECT_TRUE(vu);
    // No end of the program was counted while the dialog and the computation ran.
    EXPECT_EQ(w.fins.fins(), 0);
    EXPECT_EQ(t(w.f->Frame3->title()), "Attestation trimestrielle");
    EXPECT_TRUE(w.ctx.fs().existe("C:\\QON\\cmd-TRIM.KRX")); // the set saved by its dialog

    // The list on screen, the synthesis behind it.
    EXPECT_TRUE(w.f->Grid91->isVisible());
    EXPECT_FALSE(w.f->Grid92->isVisible());
    EXPECT_EQ(w.colonne(w.grid91(), 4), (std::vector<std::string>{"BERNARD Tom", "DUPONT Marie", "GUEGUEN Anna",
                                                                   "LE GALL Yann", "MARTIN Léa"_w}));
    EXPECT_EQ(w.grid91().texte(1, 0), "Nombre de dossiers 5   -   Nombre d'actes 145");
    const QWidget* cadre = w.f->Frame3;
    const double ch = w.ctx.coefHauteur, cl = w.ctx.coefLargeur;
    // The left and top margins, 50 and 300 twips, are not scaled, while the 300 and 800 taken off
    // the frame's size follow the screen coefficients.
    EXPECT_EQ(w.f->Grid91->geometry(), QRect(px(50), px(300), px(tw(cadre->width()) - 300 * cl),
                                             px(tw(cadre->height()) - 800 * ch)));
    // Both grids occupy the same rectangle, so swapping views only means showing one and hiding
    // the other.
    EXPECT_EQ(w.f->Grid92->geometry(), w.f->Grid91->geometry());

    // The toolbar under the grid, left to right.
    const char* legendes[5] = {"Quitter", "Synthèse", "Tri", "Erreurs (5)", "Imprimer"};
    for (int i = 0; i < 5; ++i) {
        QPushButton* b = w.f->Command9[size_t(i)];
        EXPECT_TRUE(b->isVisible()) << i;
        EXPECT_EQ(t(b->text()), cp1252::depuisUtf8(legendes[i]));
        EXPECT_EQ(b->width(), px(std::round(1300 * cl)));
        EXPECT_EQ(b->y(), px(300 + std::round(tw(cadre->height()) - 800 * ch) + std::round(150 * ch)));
        // Width and gap are rounded separately before being multiplied. With a coefficient of 1
        // the step is 1400 twips, so button 2 starts at 50 + 2 * 1400 = 2850.
        EXPECT_EQ(b->x(), px(50 + i * (std::round(1300 * cl) + std::round(100 * cl))));
    }
    // Having errors to report changes the button's colour as well as adding their number to its
    // caption.
    EXPECT_EQ(Form1::couleur(w.f->Command9[3]), couleur::rgb(255, 128, 128));
    EXPECT_EQ(w.f->List9->count(), 5);
    EXPECT_FALSE(w.f->List9->isVisible());
    EXPECT_FALSE(w.f->List19->isVisible());
    EXPECT_EQ(w.cles(), clesListe);
    EXPECT_FALSE(w.f->Bar1->isVisible());
    EXPECT_TRUE(w.f->Label1->text().isEmpty());
    EXPECT_EQ(w.ctx.jeuParam, "cmd-TRIM");
    EXPECT_EQ(w.ctx.statistiques.vueResultat, "LISTE");
}

TEST(EcranAttestation, SyntheseListeEtTris)
{
    FenetreStats w;
    w.trimestre();
    w.statistique(0);
    ASSERT_TRUE(w.f->Grid91->isVisible());

    appui(w.f->Command9[1]); // "Synthèse"
    EXPECT_FALSE(w.f->Grid91->isVisible());
    EXPECT_TRUE(w.f->Grid92->isVisible());
    EXPECT_EQ(t(w.f->Command9[1]->text()), "Liste");
    // The sort keys belong to the view: the synthesis offers two of its own, and going back to the
    // list restores the seven.
    EXPECT_EQ(w.cles(), (std::vector<std::string>{"Codes", "Officiel"}));
    EXPECT_EQ(w.ctx.statistiques.vueResultat, "TABLEAU");

    appui(w.f->Command9[2]); // "Tri": the list opens, sized to its keys
    ASSERT_TRUE(w.f->List19->isVisible());
    EXPECT_EQ(w.f->List19->width(), px(std::round(2000 * w.ctx.coefLargeur)));
    // The height allows 300 twips per key: 600 for the two keys here, 2100 for the seven of the
    // list view further down.
    EXPECT_EQ(w.f->List19->height(), px(std::round(600 * w.ctx.coefHauteur)));
    EXPECT_EQ(w.f->List19->pos(), QPoint(px(std::round(3000 * w.ctx.coefLargeur)), px(std::round(2000 * w.ctx.coefHauteur))));
    w.trierPar("Officiel");
    EXPECT_FALSE(w.f->List19->isVisible());
    // Only the code rows are reordered; the totals and the signatory stay at the bottom.
    EXPECT_EQ(w.colonne(w.grid92(), 0), (std::vector<std::string>{"ALD", "CMU", "MAL", "AME", " AT ",
                                                                   "Total actes 145 Total dossiers 5", "Le directeur"}));

    appui(w.f->Command9[1]); // "Liste"
    EXPECT_TRUE(w.f->Grid91->isVisible());
    EXPECT_FALSE(w.f->Grid92->isVisible());
    EXPECT_EQ(t(w.f->Command9[1]->text()), "Synthèse"_w);
    EXPECT_EQ(w.cles(), clesListe);
    // Rows are identified by their case number, read in column 5. By child's name the order 4, 1,
    // 6, 2, 3 stands for BERNARD, DUPONT, GUEGUEN, LE GALL, MARTIN; by NIR, GUEGUEN (6) comes
    // first and MARTIN (3) last.
    const struct { const char* cle; std::vector<std::string> ordre; } tris[] = {
        {"N° de dossier", {"1", "2", "3", "4", "6"}},
        {"NIR", {"6", "2", "4", "1", "3"}},
        {"Code officiel", {"3", "2", "4", "1", "6"}},
        {"Nom d'enfant", {"4", "1", "6", "2", "3"}},
    };
    for (const auto& x : tris) {
        SCOPED_TRACE(x.cle);
        // Choosing a key closes the list, so it has to be opened again for each sort.
        appui(w.f->Command9[2]);
        EXPECT_EQ(w.f->List19->height(), px(std::round(2100 * w.ctx.coefHauteur)));
        w.trierPar(cp1252::depuisUtf8(x.cle));
        EXPECT_EQ(w.colonne(w.grid91(), 5), x.ordre);
    }
    // Any toolbar button closes an open sort list.
    appui(w.f->Command9[2]);
    appui(w.f->Command9[1]);
    EXPECT_FALSE(w.f->List19->isVisible());
}

TEST(EcranAttestation, ImpressionsDeLaListeDeLaSyntheseEtDesErreurs)
{
    FenetreStats w;
    // The lower-case "non" is accepted as NON. The orientation keeps its default "H", which gives
    // the landscape page expected below.
    w.trimestre("0101", "3103", "non");
    w.statistique(0);
    appui(w.f->Command9[4]);
    ASSERT_EQ(w.imprimante.documents().size(), 1u);
    const auto& liste = w.imprimante.documents()[0];
    EXPECT_EQ(liste.titre, "Liste nominative des enfants suivis  (Imprimé le 15/03/2026 )"_w);
    EXPECT_EQ(liste.pages[0].orientation, Orientation::Paysage);
    const auto textes = w.imprimante.textes(0, 0);
    EXPECT_NE(std::find(textes.begin(), textes.end(), "DUPONT Marie"), textes.end());
    EXPECT_EQ(w.grid91().fond, couleur::Blanc); // "Couleur" NON

    appui(w.f->Command9[1]);
    appui(w.f->Command9[4]);
    ASSERT_EQ(w.imprimante.documents().size(), 2u);
    EXPECT_EQ(w.imprimante.documents()[1].titre, "Tableau trimestriel  (Imprimé le 15/03/2026 )"_w);
    // The synthesis comes out in portrait although the parameters still say "H": that answer
    // governs the list, not this table.
    EXPECT_EQ(w.imprimante.documents()[1].pages[0].orientation, Orientation::Portrait);
    EXPECT_EQ(w.grid92().fond, couleur::Blanc);

    // The errors print straight from their button, whichever view is on screen.
    appui(w.f->Command9[3]);
    ASSERT_EQ(w.imprimante.documents().size(), 3u);
    const auto erreurs = w.imprimante.textes(2, 0);
    // One title and five errors make six texts. In the last one the code itself is empty, hence
    // the two spaces in a row.
    ASSERT_EQ(erreurs.size(), 6u);
    EXPECT_EQ(erreurs[0], "LISTE DES ERREURS -----------   15/03/2026");
    EXPECT_EQ(erreurs[2], "Dossier n° 00001 Acte du 30/02/2024 faux"_w);
    EXPECT_EQ(erreurs[5], "Dossier 00001 Le code  n'existe pas ");
    // Two empty lines under the title.
    const auto& traces = w.imprimante.documents()[2].pages[0].traces;
    EXPECT_DOUBLE_EQ(traces[1].y1 - traces[0].y1, 3 * (traces[2].y1 - traces[1].y1));
    EXPECT_TRUE(w.dialogues->tousRepondus());
}

TEST(EcranAttestation, OrientationEtCouleursDuParametrage)
{
    const struct { const char* orientation; Orientation page; } cas[] = {{"v", Orientation::Portrait},
                                                                         {"X", Orientation::Portrait}};
    for (const auto& c : cas) {
        FenetreStats w;
        // The printer starts in portrait, so the test shows that neither "v" nor an unknown letter
        // turns the page to landscape; it cannot tell whether "X" sets portrait or leaves the
        // printer as it was.
        w.imprimante.setOrientation(Orientation::Portrait);
        w.trimestre("0101", "3103", "OUI", c.orientation);
        w.statistique(0);
        appui(w.f->Command9[4]);
        ASSERT_EQ(w.imprimante.documents().size(), 1u);
        EXPECT_EQ(w.imprimante.documents()[0].pages[0].orientation, c.page);
        EXPECT_EQ(w.grid91().fond, -1); // the screen's colours
    }
}

TEST(EcranAttestation, PanneDImprimanteSignaleeEtLeProgrammeContinue)
{
    FenetreStats w;
    w.trimestre();
    w.statistique(0);
    w.imprimante.simulerPanne();
    // Two messages are queued because both prints below fail: the list, then the errors. Each
    // failure is reported once.
    w.dialogues->attendMessage("Imprimante !!!!  482 Erreur d'imprimante")
        .attendMessage("Imprimante !!!!  482 Erreur d'imprimante");
    appui(w.f->Command9[4]);
    appui(w.f->Command9[3]);
    EXPECT_TRUE(w.dialogues->tousRepondus());
    EXPECT_EQ(w.fins.fins(), 0);
    w.imprimante.simulerPanne(false);
    appui(w.f->Command9[4]);
    // The failed attempts leave no document behind, so the print made after the breakdown is the
    // first one recorded.
    EXPECT_EQ(w.imprimante.documents().size(), 1u);
}

TEST(EcranAttestation, MessagesDuParametrage)
{
    {
        FenetreStats w; // cancelled
        // reponses is still empty here, so the callback leaves retourParam alone and the window
        // reports the parameters as unusable.
        w.dialogues->attendMessage("Problème de paramétrage"_w);
        w.statistique(0);
        EXPECT_FALSE(w.f->Grid91->isVisible());
        EXPECT_FALSE(w.f->Command9[0]->isVisible());
    }
    {
        FenetreStats w;
        w.trimestre();
        // The file is removed after the window has loaded and is still found missing, so the
        // computation looks for it at each run.
        w.ctx.fs().supprimer("C:\\QON\\codAtest.txt");
        w.dialogues->attendMessage("Il vous manque le fichier codAtest.txt\r\nVeuillez nous contacter");
        w.statistique(0);
        EXPECT_EQ(w.dialogues->vus().back(), "Attestation|Il vous manque le fichier codAtest.txt\r\nVeuillez nous contacter");
        EXPECT_FALSE(w.f->Grid91->isVisible());
    }
    {
        FenetreStats w; // a window day of 3 characters: the dialog again
        w.trimestre("101", "3103");
        w.dialogues->attendMessage("Indiquer jour mois exemple 0101");
        int fois = 0;
        auto premier = w.f->form95;
        w.f->form95 = [&] {
            // The fixture's callback copies "101" back into item 6 at every call, so the
            // correction must come after it. Call 1 leaves "101" and brings the message; call 2
            // overwrites it with "0101" and the computation goes ahead, hence fois at 2.
            premier();
            if (++fois == 2) w.ctx.tabParamEdition[6].valeur = "0101";
        };
        w.statistique(0);
        EXPECT_EQ(fois, 2);
        EXPECT_TRUE(w.f->Grid91->isVisible());
        // Five cases follow the fixed header rows, as in a run whose dates were right from the
        // start.
        EXPECT_EQ(w.grid91().lignes(), stats::fixesListe + 5);
    }
    {
        FenetreStats w;
        w.trimestre();
        // The line has two fields where three are required. The message names the file and line,
        // no grid appears and the program keeps running.
        w.ecrireCodes("MAL;Maladie\r\n");
        w.dialogues->attendMessage("Le fichier C:\\QON\\codAtest.txt est incorrect : la ligne 1 n'a pas la forme "
                                   "code;libellé;numéro officiel."_w);
        w.statistique(0);
        EXPECT_FALSE(w.f->Grid91->isVisible());
        EXPECT_EQ(w.fins.fins(), 0);
    }
}

TEST(EcranAttestation, ChaqueCalculRepartDUneListeDErreursVide)
{
    FenetreStats w;
    w.trimestre();
    w.statistique(0);
    EXPECT_EQ(t(w.f->Command9[3]->text()), "Erreurs (5)");
    // The second run uses the same window, so the count of 5, the colour and the hidden list would
    // still be there if the computation did not reset them.
    w.trimestre("0103", "3103"); // March alone: nothing to report
    w.statistique(0);
    EXPECT_EQ(t(w.f->Command9[3]->text()), "Erreurs");
    EXPECT_EQ(Form1::couleur(w.f->Command9[3]), couleur::FaceBouton);
    EXPECT_EQ(w.f->List9->count(), 0);
    appui(w.f->Command9[3]);
    ASSERT_EQ(w.imprimante.documents().size(), 1u);
    // With nothing to report the button still prints, and the page carries the title alone.
    EXPECT_EQ(w.imprimante.textes(0, 0), std::vector<std::string>{"LISTE DES ERREURS -----------   15/03/2026"});
}

TEST(EcranAttestation, QuitterRevientAuLogo)
{
    FenetreStats w;
    w.trimestre();
    w.statistique(0);
    appui(w.f->Command9[0]);
    EXPECT_FALSE(w.f->Grid91->isVisible());
    for (auto* b : w.f->Command9) EXPECT_FALSE(b->isVisible());
    EXPECT_TRUE(w.f->Picture4->isVisible());
    EXPECT_TRUE(t(w.f->Frame3->title()).empty());
    // Quitting hides the grid without emptying it, so its row count is unchanged.
    EXPECT_EQ(w.grid91().lignes(), stats::fixesListe + 5); // the results stay behind
}

TEST(EcranAttestation, ImpressionEnPdf)
{
    FenetreStats w;
    // The printer is swapped after the window was built, which works because the window finds it
    // through ctx when it prints.
    const auto fichier = w.imprimerEnPdf("liste.pdf");
    w.trimestre();
    w.statistique(0);
    appui(w.f->Command9[4]);
    // The file's existence is checked before the possible skip, so a machine without pdftotext
    // still proves that a PDF was written.
    ASSERT_TRUE(std::filesystem::exists(fichier));
    auto texte = essai::textePdf(fichier);
    if (!texte) GTEST_SKIP() << "pdftotext is not installed";
    for (const char* mot : {"Liste nominative des enfants suivis", "Nombre de dossiers 5", "BERNARD Tom",
                            "MARTIN Léa", "289072A12345645", "Nom Assuré(e)"})
        EXPECT_TRUE(texte->contains(QString::fromUtf8(mot))) << mot << "\n" << texte->toStdString();
    // The default orientation "H" must reach the real PDF page, not just the recording printer.
    EXPECT_TRUE(essai::paysage(fichier));
}
