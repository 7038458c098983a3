// The start form and the login form, driven as a user would, with scripted boxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>

#include "platform/forms/grillevue.h"
#include "shell/essai_sites.h"
#include "shell/forms/form0.h"
#include "shell/forms/form91.h"
#include "shell/sites.h"

namespace fs = std::filesystem;
using namespace essai;

namespace {

// Gives each test a new workstation with poste.bat and the pictures, and records openings and ends
// through the form's callbacks. Accounts and tables are left to the tests. The form is the last
// member, so it is destroyed before the context and records it uses.
struct Demarrage : ::testing::Test {
    Site s;
    int fins = 0;
    std::vector<std::string> ouvertures;
    std::unique_ptr<Form0> f;

    void SetUp() override
    {
        poste(s);
        appli(s);
    }
    // Kept apart from demarrer so that a test can run Form_Load alone when loading is expected to
    // fail.
    void creer()
    {
        f = std::make_unique<Form0>(
            s.ctx, [this](Contexte& c) { ouvertures.push_back(c.cheminDonnees); }, [this] { ++fins; });
    }
    void demarrer()
    {
        creer();
        f->Form_Load();
        // Form_Load must leave the timer running, and the handler called next must stop it, or
        // start-up would run again later. ASSERT_TRUE returns from this function alone; the
        // calling test goes on.
        ASSERT_TRUE(f->timer1()->isActive());
        f->Timer1_Timer();
        EXPECT_FALSE(f->timer1()->isActive());
    }
    static void touche(QWidget* w, int key, const QString& texte = {})
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, texte);
        QApplication::sendEvent(w, &e);
    }
    void taper(const QString& t)
    {
        for (QChar c : t) {
            // Letters get their Qt key code: 'c' is Key_A + 2, that is Key_C. Other characters get
            // 0 and are known by their text.
            int k = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : 0;
            // isLetter also accepts accented letters, for which the sum would give a meaningless
            // key code; 'é' lies beyond 'z' and goes back to 0.
            if (c.unicode() > 'z') k = 0;
            touche(f->grid1(), k, QString(c));
        }
    }
    void cliquerCellule(int r, int c)
    {
        GrilleVue* g = f->grid1();
        // Scrolling first makes sure the centre of the cell is inside the viewport that receives
        // the click.
        g->montrerCellule(r, c);
        QPoint p = g->rectangleCellule(r, c).center();
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(p), g->viewport()->mapToGlobal(QPointF(p)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(g->viewport(), &e);
    }
    // A reference to the editor's own grid, so what it returns follows later typing and row
    // changes.
    const Grille& grille() { return f->editeur().grille; }
    std::string cellule(int r, int c) { return grille().texte(r, c); }
    // Moving is done by a real click, so going to column 8 this way would start an installation.
    void allerA(int r, int c) { cliquerCellule(r, c); }
    // Leaves the list selection as it is; a test that wants another site sets it beforehand.
    void connecter(Form91* l, const char* user, const char* mdp)
    {
        l->utilisateur()->setText(user);
        l->motDePasse()->setText(mdp);
        l->ok()->click();
    }
};

} // namespace

TEST_F(Demarrage, SiteDeLaTableJusquALaFenetrePrincipale)
{
    s.racine.ecrire("c/basic/ZZACCSSS.1", tableCibles({ligne("c", "krx", "cds", "Centre"), ligne("c", "b", "hje", "Bis")}));
    // The saved choice names the second row, so the list must open on position 1 rather than on
    // the first entry.
    s.racine.ecrire("c/basic/ZZpilSSS.1", "2- BIS-HJE-B-C\r\n");
    // The marker is written in lower case while the site opens as C:\VBKRXSSS: the lookup ignores
    // case.
    s.racine.ecrire("c/vbkrxsss/methode.cds", "");
    compte(s, "alice", "secret-123");
    demarrer();
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->command1()->isVisible());
    Form91* l = f->form91();
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->isVisible());
    EXPECT_TRUE(l->isModal());
    EXPECT_EQ(l->windowTitle(), "Connexion");
    EXPECT_TRUE(l->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(l->boutonCibles()->text(), "Cibles");
    EXPECT_FALSE(l->barre()->isVisible());
    EXPECT_EQ(l->motDePasse()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(l->utilisateur()->text().isEmpty());
    EXPECT_TRUE(l->motDePasse()->text().isEmpty());
    ASSERT_EQ(l->liste()->count(), 2);
    EXPECT_EQ(l->liste()->itemText(0), "1- CENTRE-CDS-KRX-C");
    EXPECT_EQ(l->liste()->currentIndex(), 1); // the last choice
    EXPECT_LT(l->width(), f->width());

    // A wrong password: the form stays, the list too, the last choice is not rewritten.
    s.dialogues->attendMessage(connexion::refusCompte());
    connecter(l, "alice", "mauvais");
    EXPECT_TRUE(l->isVisible());
    EXPECT_EQ(l->liste()->count(), 2);
    EXPECT_EQ(l->liste()->currentIndex(), 1);
    EXPECT_EQ(l->utilisateur()->text(), "alice");
    // After a refusal the password is cleared but the user name stays, so the user retypes just
    // the password.
    EXPECT_TRUE(l->motDePasse()->text().isEmpty());
    // Credentials are checked before the choice is saved; a refused account must leave the file
    // alone.
    EXPECT_EQ(s.racine.lire("c/basic/ZZpilSSS.1"), "2- BIS-HJE-B-C\r\n");

    l->liste()->setCurrentIndex(0);
    connecter(l, "alice", "secret-123");
    EXPECT_TRUE(s.dialogues->tousRepondus());
    EXPECT_EQ(ouvertures, (std::vector<std::string>{"C:\\VBKRXSSS"}));
    EXPECT_FALSE(l->isVisible());
    EXPECT_EQ(s.racine.lire("c/basic/ZZpilSSS.1"), "1- CENTRE-CDS-KRX-C\r\n");
    EXPECT_EQ(fins, 0);
}

TEST_F(Demarrage, EntreeDansLesChampsDeConnexion)
{
    s.racine.ecrire("c/basic/ZZACCSSS.1", tableCibles({ligne("c", "krx", "cds", "Centre")}));
    s.racine.ecrire("c/vbkrxsss/methode.cds", "");
    compte(s, "alice", "secret-123");
    demarrer();
    Form91* l = f->form91();
    l->activateWindow();
    // A widget has focus only inside the active window, so the login is activated before focus is
    // tested.
    QApplication::setActiveWindow(l);
    l->utilisateur()->setFocus();
    l->utilisateur()->setText("alice");
    touche(l->utilisateur(), Qt::Key_Return);
    // Enter in the user field moves on to the password; it must not try to log in yet.
    EXPECT_TRUE(ouvertures.empty());
    EXPECT_TRUE(l->motDePasse()->hasFocus());
    l->motDePasse()->setText("secret-123");
    touche(l->motDePasse(), Qt::Key_Return);
    EXPECT_EQ(ouvertures.size(), 1u);
}

TEST_F(Demarrage, MarqueurAbsentTermine)
{
    s.racine.ecrire("c/basic/ZZACCSSS.1", tableCibles({ligne("c", "krx", "cds", "Centre")}));
    compte(s, "alice", "secret-123");
    demarrer();
    s.dialogues->attendMessage("La base de données : C:\\VBKRXSSS est inaccessible !!"_w);
    connecter(f->form91(), "alice", "secret-123");
    EXPECT_EQ(fins, 1);
    EXPECT_TRUE(f->termine());
    EXPECT_FALSE(f->form91()->isVisible());
    EXPECT_TRUE(ouvertures.empty());
    // The choice is saved before the marker is looked for, so it is on disk even though the login
    // failed and the program ended.
    EXPECT_EQ(s.racine.lire("c/basic/ZZpilSSS.1"), "1- CENTRE-CDS-KRX-C\r\n");
}

TEST_F(Demarrage, AnnulerTermine)
{
    s.racine.ecrire("c/basic/ZZACCSSS.1", tableCibles({ligne("c", "krx", "cds", "Centre")}));
    demarrer();
    f->form91()->boutonAnnuler()->click();
    EXPECT_EQ(fins, 1);
    EXPECT_FALSE(f->isVisible());
}

TEST_F(Demarrage, ImageDeDemarrageAbsente)
{
    fs::remove(s.racine.chemin() / "c/qon/winlogo.bmp");
    // Two messages are expected in this order: the missing file, then the error report that ends
    // the program.
    s.dialogues->attendMessageDebut("Fichier ou répertoire C:\\QON\\winlogo.bmp absent."_w)
        .attendMessageDebut("Veuillez noter : \r\n\r\nErreur grave n° :  53"_w);
    // demarrer cannot be used here, because it requires a running timer and Form_Load is expected
    // to stop before starting it.
    creer();
    f->Form_Load();
    EXPECT_EQ(fins, 1);
    EXPECT_FALSE(f->timer1()->isActive());
    EXPECT_TRUE(s.dialogues->tousRepondus());
}

TEST_F(Demarrage, ImageDeConnexionAbsente)
{
    fs::remove(s.racine.chemin() / "c/qon/winlogo1.bmp");
    s.racine.ecrire("c/basic/ZZACCSSS.1", tableCibles({ligne("c", "krx", "cds", "Centre")}));
    s.dialogues->attendMessage("Fichier ou répertoire C:\\QON\\winlogo1.bmp absent.\r\n- Programme : qon.exe\r\n"
                               "- Procedure : Form91_Load"_w);
    demarrer();
    EXPECT_TRUE(s.dialogues->tousRepondus());
    // Unlike the start picture, a missing login picture is just reported: the form still opens
    // with its list filled.
    EXPECT_EQ(fins, 0);
    EXPECT_TRUE(f->form91()->isVisible());
    EXPECT_EQ(f->form91()->liste()->count(), 1);
}

TEST_F(Demarrage, PosteSansChiffre)
{
    // Replaces the poste.bat written by SetUp; the one digit it contains is 0, which is not a
    // valid number.
    poste(s, "SET POSTE=0");
    s.dialogues->attendMessageDebut("Insérer le fichier poste.bat dans c:\\basic : tél : "_w);
    demarrer();
    EXPECT_EQ(fins, 1);
    EXPECT_EQ(f->form91(), nullptr);
    EXPECT_FALSE(f->command1()->isVisible());
}

// The "Initialisation" path: define a site, install it, add an account, log in.
TEST_F(Demarrage, InitialisationJusquALaConnexion)
{
    s.racine.ecrire("c/qon/masque.SSS", "dictionnaire");
    s.racine.ecrire("c/qon/inverse.SSS", "index");
    demarrer();
    EXPECT_EQ(f->form91(), nullptr);
    ASSERT_TRUE(f->command1()->isVisible());
    EXPECT_EQ(f->command1()->text(), "C:\\basic\\ZZACCSSS.1  Initialisation");
    EXPECT_FALSE(f->grid1()->isVisible());

    f->command1()->click();
    EXPECT_FALSE(f->command1()->isVisible());
    ASSERT_TRUE(f->grid1()->isVisible());
    EXPECT_TRUE(f->quitter()->isVisible());
    EXPECT_TRUE(f->text1()->isVisible());
    // Row 0 holds the headings, row 1 an example and row 2 the first site. An empty table still
    // offers one blank row to fill.
    EXPECT_EQ(grille().lignes(), 3);
    EXPECT_EQ(grille().colonnes(), 10);
    EXPECT_EQ(cellule(0, 8), "INSTALL");
    EXPECT_EQ(cellule(1, 1), "KRX-CDS..");
    EXPECT_EQ(grille().ligne, 2);
    EXPECT_EQ(grille().colonne, 0);
    EXPECT_EQ(grille().cellule(2, 5).fond, 0xD9F1FF);

    // Typing, Enter to the next column, F2 and the edit box.
    taper("e");
    // Enter on the edit box that shows only its hint changes nothing.
    f->text1()->setFocus();
    // The hint must not be taken for input, or this Enter would overwrite the "e" just typed in
    // the grid.
    touche(f->text1(), Qt::Key_Return);
    EXPECT_EQ(cellule(2, 0), "e");
    touche(f->grid1(), Qt::Key_Return, "\r");
    taper("KRY");
    // Backspace removes the last character of the cell, so KRY becomes KR and then KRX.
    touche(f->grid1(), Qt::Key_Backspace, "\b");
    taper("X");
    touche(f->grid1(), Qt::Key_Return, "\r");
    taper("cds");
    touche(f->grid1(), Qt::Key_Return, "\r");
    // F2 hands the current cell to the edit box, which is empty here because the title has not
    // been typed. Enter there writes the text into the cell and clears the box.
    touche(f->grid1(), Qt::Key_F2);
    EXPECT_EQ(f->text1()->text(), "");
    f->text1()->setText(QString::fromUtf8("Centre médical"));
    touche(f->text1(), Qt::Key_Return);
    EXPECT_TRUE(f->text1()->text().isEmpty());
    EXPECT_EQ(cellule(2, 3), "Centre médical"_w);
    for (int k = 4; k < 7; ++k) {
        allerA(2, k);
        taper("N");
    }
    allerA(2, 7);
    taper("H");
    allerA(2, 9);
    taper("a");
    // Delete empties the cell: without it the following "P" would be added to the "a".
    touche(f->grid1(), Qt::Key_Delete);
    taper("P");
    EXPECT_EQ(cellule(2, 0), "e");
    EXPECT_EQ(cellule(2, 1), "KRX");
    EXPECT_EQ(cellule(2, 9), "P");

    // A second row, then its removal, through the row options.
    f->option1(1)->click();
    EXPECT_EQ(grille().lignes(), 4);
    EXPECT_EQ(grille().ligne, 3);
    // The option unchecks itself after acting, so the same choice can be clicked again for another
    // row.
    EXPECT_FALSE(f->option1(1)->isChecked());
    taper("z");
    EXPECT_EQ(grille().cellule(3, 0).texteCouleur, 0x0000FF);
    // Removes the current row, the one just inserted, and leaves the first site in place.
    f->option1(2)->click();
    EXPECT_EQ(grille().lignes(), 3);

    // INSTALL on the row: the site's tree, the settings folder, the marker.
    fs::create_directories(s.racine.chemin() / "e");
    cliquerCellule(2, 8);
    EXPECT_TRUE(fs::is_directory(s.racine.chemin() / "e/vbKRXSSS/dossier0/r99"));
    EXPECT_TRUE(fs::is_regular_file(s.racine.chemin() / "e/vbKRXSSS/methode.CDS"));
    EXPECT_EQ(s.racine.lire("e/vbkodlaf/masque.SSS"), "dictionnaire");
    EXPECT_EQ(s.racine.lire("e/vbkodlaf/inverse.SSS"), "index");
    EXPECT_EQ(fins, 0);

    f->quitter()->click();
    EXPECT_FALSE(f->grid1()->isVisible());
    // Like the row options, "Quitter" has to come back unchecked, or a second visit to the editor
    // could not use it. The timer restarted here leads back to the login.
    EXPECT_FALSE(f->quitter()->isChecked());
    EXPECT_TRUE(f->timer1()->isActive());
    // 014 is the length of "Centre médical" in CP1252, one byte for the accent. The literal is cut
    // after \xE9 because the "d" that follows is a hexadecimal digit and would be read as part of
    // the escape.
    EXPECT_EQ(s.racine.lire("c/basic/ZZACCSSS.1"),
              "1    10   001e003KRX003cds014Centre m\xE9" "dical001N001N001N001H000001P");

    // The account, as the project's command adds it; then the login.
    compte(s, "martin", "mot-de-passe");
    f->Timer1_Timer();
    Form91* l = f->form91();
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->liste()->count(), 1);
    EXPECT_EQ(l->liste()->itemText(0), QString::fromUtf8("1- CENTRE MÉDICAL-CDS-KRX-E"));
    // The account was created as "martin"; the login accepts the name in another case.
    connecter(l, "Martin", "mot-de-passe");
    EXPECT_EQ(ouvertures, (std::vector<std::string>{"E:\\VBKRXSSS"}));
    // The entry mode comes from the last column of the row, where P was typed.
    EXPECT_EQ(s.ctx.modeSaisie, "P");
    EXPECT_EQ(s.ctx.cheminReglages, "E:\\VBkodlaf");
    EXPECT_TRUE(s.dialogues->tousRepondus());
}

TEST_F(Demarrage, CiblesOuvreLEditeurPuisRevientALaConnexion)
{
    s.racine.ecrire("c/basic/ZZACCSSS.1", tableCibles({ligne("c", "krx", "cds", "Centre")}));
    demarrer();
    Form91* l = f->form91();
    l->boutonCibles()->click();
    EXPECT_FALSE(l->isVisible());
    ASSERT_TRUE(f->grid1()->isVisible());
    EXPECT_EQ(grille().lignes(), 3);
    EXPECT_EQ(cellule(2, 3), "Centre");
    f->option1(1)->click(); // an empty row at the end: saved, ignored by start-up
    f->quitter()->click();
    // Both rows are stored, the blank one included, while the login list further down shows one
    // entry.
    EXPECT_EQ(sites::lireTable(s.racine.lire("c/basic/ZZACCSSS.1")).lignes.size(), 2u);
    f->Timer1_Timer();
    ASSERT_NE(f->form91(), nullptr);
    EXPECT_TRUE(f->form91()->isVisible());
    EXPECT_EQ(f->form91()->liste()->count(), 1);
}

TEST_F(Demarrage, InstallSurLieuVideTermine)
{
    demarrer();
    f->command1()->click();
    // An empty place ends the program, whereas a badly formed one, tested further down, is refused
    // and the editor stays open.
    s.dialogues->attendMessage("Unité non spécifiée C E ????"_w);
    cliquerCellule(2, 8);
    EXPECT_EQ(fins, 1);
    EXPECT_TRUE(s.dialogues->tousRepondus());
    EXPECT_EQ(s.racine.lire("c/basic/ZZACCSSS.1"), ""); // nothing saved before "Quitter"
}

TEST_F(Demarrage, QuitterSansPouvoirEcrireGardeLesSaisies)
{
    s.racine.ecrire("c/basic/ZZACCSSS.1", tableCibles({ligne("c", "krx", "cds", "Centre")}));
    const std::string avant = s.racine.lire("c/basic/ZZACCSSS.1");
    demarrer();
    f->form91()->boutonCibles()->click();
    allerA(2, 3);
    taper("X");
    // The failure is armed after the typing, so the save made by "Quitter" is what meets it.
    s.ctx.fs().simulerPanneEcriture(4);
    s.dialogues->attendMessage("Veuillez noter : \r\n\r\nErreur grave n° :  61\r\nDisque plein\r\n- Programme : qon.exe\r\n"
                               "- Procedure : Form0.Option2_Click"_w);
    f->quitter()->click();
    EXPECT_TRUE(s.dialogues->tousRepondus());
    // The editor must stay open with the timer stopped: going on to the login would discard the
    // entries and show the old table.
    EXPECT_TRUE(f->grid1()->isVisible());
    EXPECT_FALSE(f->timer1()->isActive());
    // The earlier table is intact, so a failed save does not leave a partly written file in its
    // place.
    EXPECT_EQ(s.racine.lire("c/basic/ZZACCSSS.1"), avant);
    // -1 lifts the simulated failure. The same entries are then saved by a second click, which
    // shows that nothing typed was lost.
    s.ctx.fs().simulerPanneEcriture(-1);
    f->quitter()->click();
    EXPECT_EQ(sites::lireTable(s.racine.lire("c/basic/ZZACCSSS.1")).lignes[0][sites::Intitule], "CentreX");
}

TEST_F(Demarrage, UnLieuHorsDesLecteursEstRefuseALEnregistrementEtALInstallation)
{
    s.racine.ecrire("c/basic/ZZACCSSS.1", tableCibles({ligne("c", "krx", "cds", "Centre")}));
    const std::string avant = s.racine.lire("c/basic/ZZACCSSS.1");
    demarrer();
    f->form91()->boutonCibles()->click();
    allerA(2, 0);
    // Typing adds to the cell, which already holds "c", so the place under test is "c/tmp/x".
    taper("/tmp/x");
    // Sites are numbered from 1 in the message, so grid row 2 is "Ligne 1". INSTALL gives the same
    // text without this prefix, since the row clicked is known.
    s.dialogues->attendMessage("Ligne 1 : " + sites::messageLieu("c/tmp/x"));
    f->quitter()->click();
    EXPECT_TRUE(s.dialogues->tousRepondus());
    EXPECT_TRUE(f->grid1()->isVisible());
    EXPECT_EQ(s.racine.lire("c/basic/ZZACCSSS.1"), avant);
    s.dialogues->attendMessage(sites::messageLieu("c/tmp/x"));
    cliquerCellule(2, 8);
    EXPECT_TRUE(s.dialogues->tousRepondus());
    EXPECT_EQ(fins, 0);
    // The place must be refused before a folder is created from it.
    EXPECT_FALSE(std::filesystem::exists(s.racine.chemin() / "c/tmp"));
}

TEST_F(Demarrage, EditeurSurTableDevenueIllisible)
{
    s.racine.ecrire("c/basic/ZZACCSSS.1", tableCibles({ligne("c", "krx", "cds", "Centre")}));
    demarrer();
    // The table is damaged after start-up has read it. Opening the editor reads the file again,
    // meets a cell length cut short and reports the error.
    s.racine.ecrire("c/basic/ZZACCSSS.1", "1    10   001c00");
    s.dialogues->attendMessage("Veuillez noter : \r\n\r\nErreur grave n° :  62\r\n- Programme : qon.exe\r\n"
                               "- Procedure : Form0.Command1_Click"_w);
    f->form91()->boutonCibles()->click();
    EXPECT_TRUE(s.dialogues->tousRepondus());
    EXPECT_FALSE(f->grid1()->isVisible());
    EXPECT_FALSE(f->quitter()->isVisible());
    // The program goes on with the initialisation button back on screen and the editor hidden, so
    // nothing can be saved over the unreadable table.
    EXPECT_TRUE(f->command1()->isVisible());
    EXPECT_EQ(fins, 0);
    EXPECT_EQ(s.racine.lire("c/basic/ZZACCSSS.1"), "1    10   001c00");
}

TEST_F(Demarrage, ImageDeConnexionIllisible)
{
    s.racine.ecrire("c/qon/winlogo1.bmp", "pas une image");
    s.racine.ecrire("c/basic/ZZACCSSS.1", tableCibles({ligne("c", "krx", "cds", "Centre")}));
    // The file exists but is not an image, which gives a different report from a missing one; in
    // both cases the login still opens.
    s.dialogues->attendMessageDebut("Veuillez noter : \r\n\r\nErreur grave n° :  481\r\n"_w);
    demarrer();
    EXPECT_TRUE(s.dialogues->tousRepondus());
    EXPECT_TRUE(f->form91()->isVisible());
    EXPECT_EQ(fins, 0);
}
