// The utilities menu of the month screen, driven through the real windows.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "attendance/forms/session_utilitaires.h"
#include "common/nombres.h"

using namespace essai;

namespace {
constexpr int J1 = EcranMois::ColJour1;
int col(int jour) { return J1 + jour - 1; }
const std::string P31(31, 'P');

// The month file as a list of its records.
std::vector<std::string> enregs(const std::string& s)
{
    std::vector<std::string> v;
    for (size_t p = 0; p + 38 <= s.size(); p += 38) v.push_back(s.substr(p, 38));
    EXPECT_EQ(s.size() % 38, 0u);
    return v;
}
std::string remplacer(std::string s, const std::string& de, char vers)
{
    for (size_t i = 7; i < s.size(); ++i)
        if (de.find(s[i]) != std::string::npos) s[i] = vers;
    return s;
}
} // namespace

TEST(Form45, MenuHasTheEntriesInOrderAndTheFormStaysHidden)
{
    SessionMois s;
    s.ouvrir();
    Form45* u = s.utilitaires();
    ASSERT_TRUE(u);
    QStringList noms, legendes;
    for (QAction* a : u->menu()->actions()) {
        noms << a->objectName();
        legendes << a->text();
    }
    EXPECT_EQ(noms.join(","), "ajout,copier,supprimer,tout,exp,dem_sel,dem,Expand,marq,quitter");
    EXPECT_EQ(legendes[1], QString::fromUtf8("Copier-Coller le dossier sélectionné"));
    EXPECT_EQ(legendes[5], QString::fromUtf8("Démarquer le dossier sélectionné"));
    u->menu()->hide();
    // The next press pops up the menu of the same loaded form; "Quitter" unloads it.
    EXPECT_EQ(s.utilitaires(), u);
    u->menu()->hide();
    u->entree("quitter")->trigger();
    EXPECT_FALSE(s.charge<Form45>());
}

TEST(Form45, AddByNumberTakesTheCalendarDaysAndAppendsARecord)
{
    SessionMois s;
    s.ouvrir();
    const std::string avant = s.mois();
    s.utilitaire("ajout");
    Form45* u = s.f->findChild<Form45*>();
    ASSERT_TRUE(u);
    EXPECT_TRUE(u->isVisible());
    EXPECT_TRUE(u->windowTitle().isEmpty());
    EXPECT_FALSE(u->Command1()->isEnabled());
    EXPECT_TRUE(u->Text3()->hasFocus() || QApplication::focusWidget() == nullptr);
    EXPECT_FALSE(u->List1()->isVisible());

    frappe(u->Text3(), "3");
    touche(u->Text3(), Qt::Key_Return);
    EXPECT_EQ(u->Text3()->text(), QString::fromUtf8("<3>BERNARD Léa"));
    EXPECT_EQ(u->Text4()->text(), "2");
    EXPECT_TRUE(u->Command1()->isEnabled());
    // A closed case: the dialog turns light green.
    EXPECT_EQ(u->palette().color(QPalette::Window), QColor(192, 255, 192));
    clic(u->Command1());
    EXPECT_FALSE(s.charge<Form45>());

    // Section 2 of the calendar: "Z" on day 10, "C" on day 5 ("P" all the same in mode "A").
    std::string attendu = ad("3", "2", std::string(9, 'P') + "." + std::string(21, 'P'));
    EXPECT_EQ(s.mois(), avant + attendu);
    Grille& g = s.g();
    int r = g.lignes() - 1;
    EXPECT_EQ(r, 7);
    EXPECT_EQ(g.texte(r, EcranMois::ColDossier), cp1252::depuisUtf8("BERNARD Léa"));
    EXPECT_EQ(g.texte(r, EcranMois::ColNumero), "3");
    EXPECT_EQ(g.texte(r, EcranMois::ColS), "2");
    EXPECT_EQ(g.texte(r, EcranMois::ColCle), "7");
    EXPECT_EQ(g.texte(r, EcranMois::ColP), "");
    EXPECT_EQ(g.texte(r, col(10)), ".");
    EXPECT_EQ(g.cellule(r, col(10)).fond, couleurAD::rose);
    EXPECT_EQ(g.cellule(r, col(5)).fond, couleurAD::blanc);
    EXPECT_EQ(g.colonne, EcranMois::ColDossier);
    s.dialogues->verifierFin();
}

TEST(Form45, AddInModePTakesBlanksAndAnEmptySectionGivesSectionZero)
{
    SessionMois s;
    s.ctx.modeSaisie = "P";
    s.ouvrir();
    const std::string avant = s.mois();
    s.utilitaire("ajout");
    Form45* u = s.f->findChild<Form45*>();
    ASSERT_TRUE(u);
    frappe(u->Text3(), "1");
    touche(u->Text3(), Qt::Key_Return);
    EXPECT_EQ(u->Text4()->text(), "1");
    EXPECT_EQ(u->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));
    // A key in the section box goes in, and the focus moves to OK.
    u->Text4()->clear();
    u->Text4()->setFocus();
    frappe(u->Text4(), "x");
    EXPECT_EQ(u->Text4()->text(), "x");
    clic(u->Command1());
    // Section "x" is 0: no calendar row, nothing closed.
    EXPECT_EQ(s.mois(), avant + ad("1", "0", std::string(31, ' ')));
    EXPECT_EQ(s.g().texte(7, EcranMois::ColS), "x");
}

TEST(Form45, AddRefusesWithoutCalendarOrCaseAndSearchesByName)
{
    SessionMois s;
    s.ouvrir();
    const std::string avant = s.mois();
    s.utilitaire("ajout");
    Form45* u = s.f->findChild<Form45*>();
    ASSERT_TRUE(u);

    // A number above the case count: the boxes keep their text, OK adds nothing.
    frappe(u->Text3(), "9");
    touche(u->Text3(), Qt::Key_Return);
    EXPECT_EQ(u->Text3()->text(), "9");
    EXPECT_TRUE(u->Command1()->isEnabled());
    clic(u->Command1());
    EXPECT_TRUE(u->isVisible());

    // A name: the hits of the child-name index, in the dialog's list.
    u->Text3()->setText("dup");
    touche(u->Text3(), Qt::Key_Return);
    ASSERT_TRUE(u->List1()->isVisible());
    ASSERT_EQ(u->List1()->count(), 1);
    EXPECT_TRUE(u->List1()->item(0)->text().startsWith("DUPONT JEAN"));
    EXPECT_EQ(u->List1()->currentRow(), 0);
    // The search read other cases: OK still adds nothing.
    clic(u->Command1());
    EXPECT_EQ(s.mois(), avant);
    // Enter on a hit gives its number back to the number box.
    touche(u->List1(), Qt::Key_Return);
    EXPECT_FALSE(u->List1()->isVisible());
    EXPECT_EQ(u->Text3()->text(), "1");
    touche(u->Text3(), Qt::Key_Return);
    EXPECT_EQ(u->Text3()->text(), "<1>DUPONT Jean");

    // Without the month's calendar: "Activer Fermeture", the dialog stays open.
    s.ctx.fs().supprimer("D:\\VBKRX\\travail\\fe032024.001");
    s.dialogues->attendMessage("Activer Fermeture");
    clic(u->Command1());
    EXPECT_TRUE(u->isVisible());
    EXPECT_EQ(s.mois(), avant);
    // An empty calendar is refused the same way.
    s.ctx.fs().ecrireTout("D:\\VBKRX\\travail\\fe032024.001", "");
    s.dialogues->attendMessage("Activer Fermeture");
    clic(u->Command1());
    clic(u->Command2());
    EXPECT_FALSE(s.charge<Form45>());
    EXPECT_EQ(s.mois(), avant);
    s.dialogues->verifierFin();
}

TEST(Form45, CopyDuplicatesTheRowAsANewRecord)
{
    SessionMois s;
    s.ouvrir();
    const std::string avant = s.mois();
    s.cliquer(4, col(23));
    s.utilitaire("copier");
    Grille& g = s.g();
    ASSERT_EQ(g.lignes(), 8);
    for (int c = 0; c <= EcranMois::ColJour31; ++c) EXPECT_EQ(g.texte(7, c), g.texte(4, c)) << c;
    EXPECT_EQ(g.texte(7, EcranMois::ColCle), "7");
    EXPECT_EQ(s.mois(), avant + s.enreg("AD202403.001", 4));
    EXPECT_EQ(g.colonne, EcranMois::ColDossier);
    // The copy is a line of its own: a code typed in it goes to record 7 only.
    s.cliquer(7, col(24));
    frappe(s.f->grille1(), "a");
    EXPECT_EQ(s.enreg("AD202403.001", 7)[30], 'A');
    EXPECT_EQ(s.enreg("AD202403.001", 4)[30], 'P');
}

TEST(Form45, DeleteKeepsTheSlotAndTheNextAdditionComesAfterIt)
{
    SessionMois s;
    s.ouvrir();
    const std::string avant = s.mois();
    std::vector<std::string> e = enregs(avant);
    s.cliquer(2, col(20));
    const std::string invite = "Confirmez la suppression de\r\nMARTIN Paul (pc:) 2\r\nOUI:NON";
    // Any answer but OUI or NON asks again; NON abandons.
    s.dialogues->attendSaisie(invite, "peut-etre").attendSaisie(invite, "non");
    s.utilitaire("supprimer");
    EXPECT_EQ(s.mois(), avant);
    s.dialogues->attendSaisie(invite, "oui");
    s.utilitaire("supprimer");
    e[1] = "0    0 " + std::string(31, ' ');
    std::string attendu;
    for (auto& x : e) attendu += x;
    EXPECT_EQ(s.mois(), attendu);
    Grille& g = s.g();
    EXPECT_EQ(g.hauteurLigne(2), 0);
    EXPECT_EQ(g.texte(2, EcranMois::ColDossier), "");
    EXPECT_EQ(g.texte(2, EcranMois::ColCle), "2");
    // The next copy gets record 7.
    s.cliquer(1, col(20));
    s.utilitaire("copier");
    EXPECT_EQ(s.mois().size(), 7u * 38);
    EXPECT_EQ(s.g().texte(7, EcranMois::ColCle), "7");
    s.dialogues->verifierFin();
}

TEST(Form45, DeleteAllRemovesTheFileAndTheFirstAdditionIsRecordOne)
{
    SessionMois s;
    s.ouvrir();
    const std::string invite = cp1252::depuisUtf8("Confirmez la suppression de toutes les données de ce mois OUI:NON");
    s.dialogues->attendSaisie(invite, "");
    s.utilitaire("tout");
    EXPECT_TRUE(s.ctx.fs().existe("D:\\VBKRX\\base202\\AD202403.001"));
    s.dialogues->attendSaisie(invite, "OUI");
    s.utilitaire("tout");
    EXPECT_FALSE(s.ctx.fs().existe("D:\\VBKRX\\base202\\AD202403.001"));
    EXPECT_TRUE(s.ctx.fs().existe("D:\\VBKRX\\travail\\fe032024.001"));
    EXPECT_EQ(s.g().lignes(), 1);
    EXPECT_EQ(s.g().lignesFixes(), 0);

    s.utilitaire("ajout");
    Form45* u = s.f->findChild<Form45*>();
    ASSERT_TRUE(u);
    frappe(u->Text3(), "2");
    touche(u->Text3(), Qt::Key_Return);
    clic(u->Command1());
    EXPECT_EQ(s.mois(), ad("2", "1", "P" + std::string(2, '.') + std::string(28, 'P')));
    EXPECT_EQ(s.g().texte(1, EcranMois::ColCle), "1");
    s.dialogues->verifierFin();
}

TEST(Form45, MarkingAndUnmarkingKeepWhatAnotherWorkstationWrote)
{
    SessionMois s;
    s.ouvrir();
    std::vector<std::string> e = enregs(s.mois());
    // Another workstation types "A" on day 31 of record 2 after the month was opened.
    {
        std::string x = e[1];
        x[37] = 'A';
        s.ctx.fs().ouvrir("D:\\VBKRX\\base202\\AD202403.001", Acces::LectureEcriture)->ecrire(38 + 1, x);
        e[1] = x;
    }
    s.dialogues->attendSaisie("Confirmez le marquage   OUI:NON", "OUI");
    s.utilitaire("marq");
    std::vector<std::string> m;
    for (auto& x : e) m.push_back(remplacer(x, "PX", 'F'));
    EXPECT_EQ(enregs(s.mois()), m);
    EXPECT_EQ(s.g().texte(2, col(31)), "A");
    EXPECT_EQ(s.g().texte(5, col(25)), "F");

    // The selected row only.
    s.cliquer(4, col(22));
    s.dialogues->attendSaisie(cp1252::depuisUtf8("Confirmez le démarquage de ce dossier   OUI:NON"), "oui");
    s.utilitaire("dem_sel");
    std::vector<std::string> d = m;
    d[3] = remplacer(m[3], "F", 'P');
    EXPECT_EQ(enregs(s.mois()), d);

    s.dialogues->attendSaisie(cp1252::depuisUtf8("Confirmez le démarquage   OUI:NON"), "OUI");
    s.utilitaire("dem");
    std::vector<std::string> p;
    for (auto& x : m) p.push_back(remplacer(x, "F", 'P'));
    EXPECT_EQ(enregs(s.mois()), p);
    // The X days come back as P, and the billed F days of the fixture too.
    EXPECT_EQ(s.g().texte(5, col(25)), "P");
    EXPECT_EQ(s.g().texte(4, col(1)), "P");
    s.dialogues->verifierFin();
}

TEST(Form45, UnmarkingASelectionWithoutBilledDaysRewritesItUnchanged)
{
    SessionMois s;
    s.ouvrir();
    const std::string avant = s.mois();
    s.cliquer(1, col(22));
    s.dialogues->attendSaisie(cp1252::depuisUtf8("Confirmez le démarquage de ce dossier   OUI:NON"), "OUI");
    s.utilitaire("dem_sel");
    EXPECT_EQ(s.mois(), avant);
    EXPECT_EQ(s.g().colonne, EcranMois::ColDossier);
}

TEST(Form45, ShowAllSwitchesTheClosedDaysBetweenHiddenAndGrey)
{
    SessionMois s;
    // Weekends closed; the first record is a deleted slot.
    std::string mars = "P..PPPPP..PPPPP..PPPPP..PPPPP..";
    s.ecrireMois("AD202403.001", {ad("0", "0", std::string(31, ' ')), ad("1", "1", mars), ad("2", "1", mars)});
    s.ouvrir();
    Grille& g = s.g();
    EXPECT_EQ(g.largeurColonne(col(2)), 0);
    EXPECT_EQ(g.largeurColonne(col(1)), 670);
    s.utilitaire("Expand");
    EXPECT_EQ(g.largeurColonne(col(2)), 700);
    EXPECT_EQ(g.largeurColonne(col(1)), 700);
    EXPECT_EQ(g.cellule(2, col(2)).fond, couleurAD::faceBouton);
    EXPECT_EQ(g.cellule(3, col(3)).fond, couleurAD::faceBouton);
    EXPECT_TRUE(g.visible());
    s.utilitaire("Expand");
    EXPECT_EQ(g.largeurColonne(col(2)), 0);
    EXPECT_EQ(g.largeurColonne(col(3)), 0);
    EXPECT_EQ(g.largeurColonne(col(1)), 700);
    s.utilitaire("Expand");
    EXPECT_EQ(g.largeurColonne(col(2)), 700);
}

TEST(Form45, ExportIsTheWholeGridAndOpensInTheSpreadsheet)
{
    SessionMois s;
    s.ouvrir();
    s.racine.ecrire("d/VBKRX/base202/EX202403.001", "older export, longer than the new one ...");
    s.utilitaire("exp");
    EXPECT_EQ(s.racine.lire("d/VBKRX/base202/EX202403.001"), dore("attendance/data/util_EX202403"));
    ASSERT_EQ(s.programmes->appels.size(), 1u);
    EXPECT_EQ(s.programmes->appels[0].nom, "volen_excel");
    EXPECT_FALSE(s.programmes->appels[0].attendu);
    EXPECT_EQ(s.programmes->appels[0].arguments,
              std::vector<std::string>{(s.racine.chemin() / "d/VBKRX/base202/EX202403.001").string()});

    // A launcher that cannot start is told.
    s.programmes->demarre = false;
    s.dialogues->attendMessageDebut("Veuillez noter le message suivant :\r\n\r\nErreur n° 53 Fichier introuvable"_w);
    s.utilitaire("exp");
    s.dialogues->verifierFin();
}

// The export read by the spreadsheet: LibreOffice converts it to CSV, which must hold the
// cells of the grid.
TEST(Form45, ExportOpensInLibreOfficeWithTheCellsOfTheGrid)
{
    QString lo = libreOffice();
    if (lo.isEmpty()) GTEST_SKIP() << "LibreOffice is not installed";
    SessionMois s;
    s.ouvrir();
    s.utilitaire("exp");
    std::vector<std::vector<std::string>> lignes;
    ASSERT_NO_FATAL_FAILURE(lignes = enTableur(lo, s.racine.chemin(), s.racine.chemin() / "d/VBKRX/base202/EX202403.001"));
    Grille& g = s.g();
    ASSERT_EQ(int(lignes.size()), g.lignes());
    for (int r = 0; r < g.lignes(); ++r) {
        std::vector<std::string>& l = lignes[size_t(r)];
        l.resize(size_t(g.colonnes()));
        for (int c = 0; c < g.colonnes(); ++c)
            EXPECT_EQ(l[size_t(c)], cp1252::versUtf8(g.texte(r, c))) << r << " " << c;
    }
}

// The number box's label is a sentence: laid out, it is shown whole, above nothing else.
TEST(Form45, AddDialogShowsTheWholeLabelOfTheNumberBox)
{
    SessionMois s;
    s.ouvrir();
    s.utilitaire("ajout");
    Form45* u = s.f->findChild<Form45*>();
    ASSERT_TRUE(u);
    auto* l = u->findChild<QLabel*>("Label1");
    ASSERT_TRUE(l);
    const QRect besoin = l->fontMetrics().boundingRect(QRect(0, 0, l->width(), 10000), Qt::TextWordWrap, l->text());
    EXPECT_LE(besoin.height(), l->height());
    EXPECT_LE(l->geometry().right(), u->Text3()->geometry().left());
    auto* l2 = u->findChild<QLabel*>("Label2");
    ASSERT_TRUE(l2);
    EXPECT_LE(l->geometry().bottom(), l2->geometry().top());
}
