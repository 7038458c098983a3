// The edge cases of the start-up, the login and the site-table editor, through the real
// start and login forms.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "platform/forms/grillevue.h"
#include "shell/essai_sites.h"
#include "shell/forms/form0.h"
#include "shell/forms/form91.h"

namespace fs = std::filesystem;
using namespace essai;

namespace {

// Holds a site, a start form and a record of what the form reports through its two callbacks. The
// form is declared last so that it is destroyed first, while the context, the counter and the list
// it uses still exist.
struct Formes {
    Site s;
    int fins = 0;
    std::vector<std::string> ouvertures;
    std::unique_ptr<Form0> f;

    Formes()
    {
        // Pictures and one account are common to the tests; poste.bat is left to them because its
        // text is sometimes what is being tested. It has to be written before demarrer.
        appli(s);
        compte(s, "alice", "secret-123");
    }
    void demarrer()
    {
        f = std::make_unique<Form0>(
            s.ctx, [this](Contexte& c) { ouvertures.push_back(c.cheminDonnees); }, [this] { ++fins; });
        f->Form_Load();
        // The timer handler is called directly, so start-up finishes before demarrer returns,
        // without waiting or running an event loop.
        f->Timer1_Timer();
    }
    Form91* login() { return f->form91(); }
    std::vector<std::string> liste()
    {
        std::vector<std::string> v;
        // Qt gives UTF-16 text; turning it into CP1252 lets the expected labels be written with
        // the same bytes as the tables, such as \xD4.
        for (int i = 0; i < login()->liste()->count(); ++i)
            v.push_back(cp1252::depuisUtf8(login()->liste()->itemText(i).toStdString()));
        return v;
    }
    // entree is a position in the list, counted from 0. It differs from the number shown in the
    // label as soon as a table row is not listed.
    void ok(int entree, const char* mdp = "secret-123")
    {
        login()->liste()->setCurrentIndex(entree);
        login()->utilisateur()->setText("alice");
        login()->motDePasse()->setText(mdp);
        login()->ok()->click();
    }
    void touche(int key, const QString& texte)
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, texte);
        // sendEvent delivers the key at once, so the grid has already handled it when the next
        // statement runs.
        QApplication::sendEvent(f->grid1(), &e);
    }
    // Types each cell's text (UTF-8 here) and Enter, as a user fills a row from its first column.
    void taperLigne(const std::vector<std::string>& cellules)
    {
        for (const auto& c : cellules) {
            // The key code is 0 and the character travels in the event's text, which also works
            // for accented letters.
            for (QChar ch : QString::fromUtf8(c.c_str())) touche(0, QString(ch));
            touche(Qt::Key_Return, "\r");
        }
    }
    void cliquer(int r, int c)
    {
        GrilleVue* g = f->grid1();
        // The cell is scrolled into view first; otherwise its rectangle could lie outside the
        // viewport and the click would miss it.
        g->montrerCellule(r, c);
        QPoint p = g->rectangleCellule(r, c).center();
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(p), g->viewport()->mapToGlobal(QPointF(p)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        // The event goes to the viewport because that is the widget on which a Qt scroll area
        // receives mouse presses and measures their positions.
        QApplication::sendEvent(g->viewport(), &e);
    }
};

// Counts the folders at any depth below p, without p itself.
size_t dossiersSous(const fs::path& p)
{
    size_t n = 0;
    for (auto& e : fs::recursive_directory_iterator(p))
        if (e.is_directory()) ++n;
    return n;
}

} // namespace

TEST(CasDemarrage, NumeroDePoste)
{
    struct Cas { const char* poste; int numero; };
    // A single digit is kept, and its position does not decide: 1 comes last in "31" and first in
    // "12", and is chosen in both.
    for (const Cas& c : {Cas{"POSTE 7", 7}, Cas{"31", 1}, Cas{"SET POSTE=12\r\n", 1}}) {
        Formes t;
        poste(t.s, c.poste);
        t.demarrer();
        EXPECT_EQ(t.s.ctx.numPoste, c.numero) << c.poste;
        EXPECT_EQ(t.f->command1()->text().toStdString(),
                  "C:\\basic\\ZZACCSSS." + std::to_string(c.numero) + "  Initialisation");
        EXPECT_EQ(t.fins, 0);
    }
    // A zero counts as no number at all. Both texts give one message and one end of program, with
    // the button left hidden.
    for (const char* texte : {"0", "aucun chiffre"}) {
        Formes t;
        poste(t.s, texte);
        t.s.dialogues->attendMessage("Insérer le fichier poste.bat dans c:\\basic : tél : "_w);
        t.demarrer();
        EXPECT_EQ(t.fins, 1) << texte;
        EXPECT_FALSE(t.f->command1()->isVisible());
        EXPECT_TRUE(t.s.dialogues->tousRepondus());
    }
}

TEST(CasDemarrage, TableVideOuSansLieu)
{
    {
        Formes t; // an empty c:\ copy does not count
        poste(t.s);
        t.s.racine.ecrire("c/ZZaccSSS.1", "");
        t.demarrer();
        EXPECT_EQ(t.f->command1()->text(), "C:\\basic\\ZZACCSSS.1  Initialisation");
        EXPECT_TRUE(t.f->command1()->isVisible());
    }
    {
        Formes t; // rows without Lieu: the button without the path
        poste(t.s);
        // Two rows exist but neither has a Lieu, so there is no site to log in to and the login
        // form is not created.
        t.s.racine.ecrire("c/basic/ZZACCSSS.1", tableCibles({ligne("", "A", "A", "a"), ligne("", "B", "B", "b")}));
        t.demarrer();
        EXPECT_EQ(t.f->command1()->text(), "Initialisation");
        EXPECT_EQ(t.login(), nullptr);
    }
    {
        Formes t; // the c:\ copy of a non-empty table is taken
        poste(t.s);
        t.s.racine.ecrire("c/ZZaccSSS.1", tableCibles({ligne("c", "krx", "cds", "Centre")}));
        t.demarrer();
        ASSERT_NE(t.login(), nullptr);
        // A label is the row number, then title, extension, site and place in upper case.
        EXPECT_EQ(t.liste(), (std::vector<std::string>{"1- CENTRE-CDS-KRX-C"}));
    }
}

TEST(CasDemarrage, ListeEtDernierChoix)
{
    // basic and c are the contents of the last-choice file in each of its two places, nullptr for
    // no file; selection is the expected list position.
    struct Cas { const char* basic; const char* c; int selection; };
    const Cas cas[] = {
        {"3- TROIS-Z-C-D\r\n", nullptr, 1},
        {"2- DEUX-Y-B-C\r\n", nullptr, 0}, // row 2 is not listed
        {nullptr, "3- TROIS-Z-C-D\r\n", 1}, // only in c:\: moved
    };
    for (const auto& c : cas) {
        Formes t;
        poste(t.s);
        // Row 2 has mode C and is left out of the list, but row 3 keeps its number. "3-
        // TROIS-Z-C-D" is therefore at position 1, and a last choice naming row 2 falls back to
        // position 0.
        t.s.racine.ecrire("c/basic/ZZACCSSS.1", tableCibles({ligne("c", "a", "x", "Un"), ligne("c", "b", "y", "Deux", "C"),
                                                              ligne("d", "c", "z", "Trois")}));
        if (c.basic) t.s.racine.ecrire("c/basic/ZZpilSSS.1", c.basic);
        if (c.c) t.s.racine.ecrire("c/ZZpilSSS.1", c.c);
        t.demarrer();
        ASSERT_NE(t.login(), nullptr);
        EXPECT_EQ(t.liste(), (std::vector<std::string>{"1- UN-X-A-C", "3- TROIS-Z-C-D"}));
        EXPECT_EQ(t.login()->liste()->currentIndex(), c.selection);
        if (c.c) {
            EXPECT_FALSE(existe(t.s, "c/ZZpilSSS.1"));
            EXPECT_EQ(t.s.racine.lire("c/basic/ZZpilSSS.1"), c.c);
        }
    }
}

TEST(CasDemarrage, TableEndommagee)
{
    Formes t;
    poste(t.s);
    // The header announces two rows of ten cells and the data stop after two cells. Start-up
    // reports the error, ends once and leaves the file as it found it.
    t.s.racine.ecrire("c/basic/ZZACCSSS.1", "2    10   001C003KRX");
    t.s.dialogues->attendMessage("Veuillez noter : \r\n\r\nErreur grave n° :  62\r\n- Programme : qon.exe\r\n"
                                 "- Procedure : Form0.Timer1_Timer\r\n\r\nDetruire zzpil*.*"_w);
    t.demarrer();
    EXPECT_EQ(t.fins, 1);
    EXPECT_TRUE(t.s.dialogues->tousRepondus());
    EXPECT_EQ(t.s.racine.lire("c/basic/ZZACCSSS.1"), "2    10   001C003KRX");
}

TEST(CasConnexion, CheminsEtRefus)
{
    struct Cas {
        std::vector<std::string> ligne;
        const char* message;      // the refusal or end, nullptr when the site opens
        const char* donnees;      // ctx.cheminDonnees once open
        const char* reglages;
        const char* saisie;
    };
    // Data go under the place given. Settings normally sit beside them, but for D:\VBOLD, a folder
    // that itself starts with VB, they go to the root of the drive. The last cell is trimmed and
    // upper-cased, " p " giving P, whereas the blank in mode "H " is not forgiven.
    const Cas cas[] = {
        {ligne("c", "krx", "cds", "A"), nullptr, "C:\\VBKRXSSS", "C:\\VBkodlaf", "A"},
        {ligne("D:\\DATA", "KRX", "hje", "B"), nullptr, "D:\\DATA\\VBKRXSSS", "D:\\DATA\\VBkodlaf", "A"},
        {ligne("D:\\VBOLD", "KRX", "x", "C", "H", " p "), nullptr, "D:\\VBOLD\\VBKRXSSS", "D:\\VBkodlaf", "P"},
        {ligne("c", "krx", "cds", "D", "H", "X"), "Voir dans cibles dernière colonne option A-P", nullptr, nullptr,
         nullptr},
        {ligne("c", "krx", "cds", "E", "H "), "VOIR LETTRE  H ", nullptr, nullptr, nullptr},
    };
    for (const auto& c : cas) {
        Formes t;
        poste(t.s);
        t.s.racine.ecrire("c/basic/ZZACCSSS.1", tableCibles({c.ligne}));
        t.demarrer();
        ASSERT_NE(t.login(), nullptr);
        if (c.donnees) {
            // The marker of the site, where the login will look for it.
            fs::path racine = t.s.ctx.fs().hote(c.donnees);
            fs::create_directories(racine);
            // The temporary stream creates an empty marker and closes it at the end of the
            // statement, before the login looks for it.
            std::ofstream(racine / ("methode." + cp1252::majuscules(c.ligne[2])));
        } else {
            t.s.dialogues->attendMessage(cp1252::depuisUtf8(c.message));
        }
        t.ok(0);
        EXPECT_TRUE(t.s.dialogues->tousRepondus()) << c.ligne[3];
        EXPECT_EQ(t.fins, 0);
        const std::string entree = sites::entreeConnexion(1, c.ligne) + "\r\n";
        // The choice is saved even when the site is then refused, so the next start proposes the
        // same entry.
        EXPECT_EQ(t.s.racine.lire("c/basic/ZZpilSSS.1"), entree);
        if (!c.donnees) {
            // A refusal leaves the login on screen for another try; it does not end the program.
            EXPECT_TRUE(t.login()->isVisible());
            EXPECT_TRUE(t.ouvertures.empty());
            continue;
        }
        EXPECT_EQ(t.ouvertures, (std::vector<std::string>{c.donnees})) << c.ligne[3];
        EXPECT_EQ(t.s.ctx.cheminReglages, c.reglages);
        EXPECT_EQ(t.s.ctx.modeSaisie, c.saisie);
        EXPECT_EQ(t.s.ctx.extCible, cp1252::majuscules(c.ligne[2]));
    }
}

TEST(CasConnexion, DossiersDuLieuCreesAvantLeMarqueur)
{
    Formes t;
    poste(t.s);
    // The drive exists but DATA does not. The login creates the missing folders, then finds no
    // marker in them and ends, so the folders remain after the failure.
    fs::create_directories(t.s.racine.chemin() / "d");
    t.s.racine.ecrire("c/basic/ZZACCSSS.1", tableCibles({ligne("D:\\DATA", "KRX", "hje", "B")}));
    t.demarrer();
    t.s.dialogues->attendMessage("La base de données : D:\\DATA\\VBKRXSSS est inaccessible !!"_w);
    t.ok(0);
    EXPECT_EQ(t.fins, 1);
    EXPECT_TRUE(t.s.dialogues->tousRepondus());
    EXPECT_TRUE(fs::is_directory(t.s.racine.chemin() / "d/DATA/vbKRXSSS"));
}

TEST(CasConnexion, ExtensionAvecBlancsEtMarqueurAbsent)
{
    Formes t;
    poste(t.s);
    t.s.racine.ecrire("c/basic/ZZACCSSS.1", tableCibles({ligne("c", "krx", " hje", "A")}));
    t.s.racine.ecrire("c/basic/ZZpilSSS.1", "ancien\r\n");
    t.demarrer();
    t.s.dialogues->attendMessage("La base de données : C:\\VBKRXSSS est inaccessible !!"_w);
    t.ok(0);
    EXPECT_EQ(t.fins, 1);
    EXPECT_TRUE(t.s.dialogues->tousRepondus());
    // The blank before "hje" is kept in the saved label, and the previous content of the file is
    // replaced, not extended.
    EXPECT_EQ(t.s.racine.lire("c/basic/ZZpilSSS.1"), "1- A- HJE-KRX-C\r\n");
}

TEST(CasEditeur, DeuxSitesTapesPuisInstalles)
{
    Formes t;
    poste(t.s);
    t.s.racine.ecrire("c/qon/masque.SSS", "m");
    t.s.racine.ecrire("c/qon/inverse.SSS", "i");
    fs::create_directories(t.s.racine.chemin() / "e");
    t.demarrer();
    t.f->command1()->click();
    // Nine cells are followed by Enter, which moves to the next column; the tenth is typed without
    // it, so the cursor stays on this row for the insertion that follows.
    t.taperLigne({"E", "KRX", "CDS", "Centre de jour", "N", "N", "N", "H", ""});
    t.touche(0, "A");
    t.f->option1(1)->click(); // "Insérer après" on the last row: a row at the end, current
    EXPECT_EQ(t.f->editeur().ligne(), 3);
    t.taperLigne({"c", "HJ", "HJE", "Hôpital de jour", "N", "N", "N", "H", ""});

    // INSTALL on the first row, twice: 120 folders under the data root, nothing more.
    t.cliquer(2, sites::Install);
    // The second click checks that installing again over an existing tree neither fails nor adds
    // folders.
    t.cliquer(2, sites::Install);
    EXPECT_EQ(dossiersSous(t.s.racine.chemin() / "e/vbKRXSSS"), 120u);
    // 122 is the 120 folders of the site plus vbKRXSSS and vbkodlaf themselves.
    EXPECT_EQ(dossiersSous(t.s.racine.chemin() / "e"), 122u);
    EXPECT_EQ(t.s.racine.lire("e/vbkodlaf/masque.SSS"), "m");
    EXPECT_TRUE(existe(t.s, "e/vbKRXSSS/methode.CDS"));
    EXPECT_EQ(t.fins, 0);

    t.f->quitter()->click();
    // Lengths count CP1252 bytes: "Hôpital de jour" is 015 because the accented letter takes one
    // byte. The last cell of the second row was not typed and is stored as 000.
    EXPECT_EQ(t.s.racine.lire("c/basic/ZZACCSSS.1"),
              "2    10   "
              "001E003KRX003CDS014Centre de jour001N001N001N001H000001A"
              "001c002HJ003HJE015H\xF4pital de jour001N001N001N001H000000");
    // The next timer pass reads the table just saved and opens the login with both sites.
    t.f->Timer1_Timer();
    ASSERT_NE(t.login(), nullptr);
    EXPECT_EQ(t.liste(), (std::vector<std::string>{"1- CENTRE DE JOUR-CDS-KRX-E", "2- H\xD4PITAL DE JOUR-HJE-HJ-C"}));
    // The first site opens because INSTALL has already put its marker in place.
    t.ok(0);
    EXPECT_EQ(t.ouvertures, (std::vector<std::string>{"E:\\VBKRXSSS"}));
}

TEST(CasEditeur, InstallSurLeDisqueAbsent)
{
    Formes t;
    poste(t.s);
    // No folder stands for drive Q, so INSTALL cannot create the tree; unlike a refused login,
    // this ends the program.
    t.s.racine.ecrire("c/basic/ZZACCSSS.1", tableCibles({ligne("Q", "KRX", "CDS", "x")}));
    t.demarrer();
    t.login()->boutonCibles()->click();
    t.s.dialogues->attendMessage("Veuillez noter : \r\n\r\nErreur grave n° :  76\r\n- Programme : qon.exe\r\n"
                                 "- Procedure : Form0.Grid1_MouseDown"_w);
    t.cliquer(2, sites::Install);
    EXPECT_EQ(t.fins, 1);
    EXPECT_TRUE(t.s.dialogues->tousRepondus());
}
