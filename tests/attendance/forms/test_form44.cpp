// The controls menu of the month screen, driven through the real windows.
#include <gtest/gtest.h>

#include "attendance/forms/session_utilitaires.h"
#include "common/echec.h"

using namespace essai;

namespace {
// Path below the session's root folder, where drive D: is the folder d. Asked through ctx.fs(),
// the same file is D:\VBKRX\abs_03_2024.txt.
const char* const cheminAbs = "d/VBKRX/abs_03_2024.txt";
}

TEST(Form44, MenuOptionsInOrderAndQuitUnloads)
{
    SessionMois s;
    s.ouvrir();
    Form44* c = s.controles();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->menu()->title(), "options");
    QStringList noms, legendes;
    for (QAction* a : c->menu()->actions()) {
        noms << a->objectName();
        legendes << a->text();
    }
    EXPECT_EQ(noms.join(","), "decompte,impression,absence,quitter");
    EXPECT_EQ(legendes.join(","), QString::fromUtf8("Décompte,Impression,Absence,Quitter"));
    c->menu()->hide();
    c->entree("quitter")->trigger();
    EXPECT_FALSE(s.charge<Form44>());
}

// Days are present plus absent: two full rows of 31 give 62 = 57 + 5, and section 2 gives 42 = 36
// + 6. The total row of the print test adds up the same figures, 57 + 36 = 93 and 5 + 6 = 11.
TEST(Form44, CountsPerSectionThenUnloads)
{
    SessionMois s;
    s.ouvrir();
    // Section 1: rows 1 and 2 (row 6 counts nothing); section 2: rows 4 and 5.
    s.dialogues->attendMessage(cp1252::depuisUtf8("Section  1 =  62 jours\r\nPrésents  57\r\nAbsents 5\r\n"
                                                  "Section  2 =  42 jours\r\nPrésents  36\r\nAbsents 6\r\n"
                                                  "\r\nNombre de dossiers = 4"));
    s.controle("decompte");
    EXPECT_FALSE(s.charge<Form44>());
    s.dialogues->verifierFin();
}

TEST(Form44, CountsSkipSectionZeroButCountItsCase)
{
    SessionMois s;
    // Case 1 is in section 0, so its four days appear in no section line, yet it brings the case
    // count to 2. The record numbered 0 is counted nowhere. The file must be written before ouvrir
    // loads the month.
    s.ecrireMois("AD202403.001", {ad("1", "0", "PPAA"), ad("2", "1", "PPP"), ad("0", "0", "")});
    s.ouvrir();
    s.dialogues->attendMessage(cp1252::depuisUtf8("Section  1 =  3 jours\r\nPrésents  3\r\nAbsents 0\r\n"
                                                  "\r\nNombre de dossiers = 2"));
    s.controle("decompte");
    s.dialogues->verifierFin();
}

TEST(Form44, PrintsTheMonthWithATotalRowInLandscape)
{
    SessionMois s;
    s.ouvrir();
    Grille& g = s.g();
    // The cursor on a day: the screen highlights it, the print does not.
    g.allerA(2, EcranMois::ColJour1 + 9);
    ASSERT_EQ(g.cellule(2, EcranMois::ColJour1 + 9).fond, couleurAD::jaune);
    // Width and row count are taken before printing, to check at the end that neither the total
    // row nor the print layout has stayed on the screen's grid.
    const int largeur2 = g.largeurColonne(EcranMois::ColDossier);
    const int lignes = g.lignes();
    s.dialogues->attendMessage("Impression OK");
    s.controle("impression");
    s.dialogues->verifierFin();
    ASSERT_EQ(s.imprimante.documents().size(), 1u);
    const auto& doc = s.imprimante.documents()[0];
    EXPECT_EQ(doc.titre, cp1252::depuisUtf8("Saisie 03/2024(15-03-2026 à 10:00:00)"));
    ASSERT_FALSE(doc.pages.empty());
    EXPECT_EQ(doc.pages[0].orientation, Orientation::Paysage);
    std::vector<std::string> t;
    for (size_t p = 0; p < doc.pages.size(); ++p)
        for (auto& x : s.imprimante.textes(0, p)) t.push_back(x);
    auto contient = [&](const std::string& x) { return std::find(t.begin(), t.end(), x) != t.end(); };
    // The total is shown once across the merged row.
    EXPECT_EQ(std::count(t.begin(), t.end(), cp1252::depuisUtf8("Total =  93 Journées  /   11 Absences")), 1);
    // Every day column, the closed days hidden on screen included, its header whole; the
    // removed case's row and the hidden columns not at all.
    EXPECT_TRUE(contient("V/1"));
    // A heading is the weekday's initial and the day: 7 March 2024 is a Thursday, jeudi.
    EXPECT_TRUE(contient("J/7"));
    // Every "A": the header, then rows 1, 2, 4 and 5 (days 1 and 2 are hidden on screen).
    EXPECT_EQ(std::count(t.begin(), t.end(), "A"), 1 + 2 + 3 + 1 + 4);
    EXPECT_TRUE(contient("MARTIN Paul (pc:)"));
    EXPECT_FALSE(contient(cp1252::depuisUtf8("Clé")));
    EXPECT_FALSE(contient("TRI"));
    for (const auto& x : doc.pages[0].traces) EXPECT_NE(x.remplissage, couleurAD::jaune);
    // The screen is as it was.
    EXPECT_EQ(g.cellule(2, EcranMois::ColJour1 + 9).fond, couleurAD::jaune);
    EXPECT_EQ(g.lignes(), lignes);
    EXPECT_EQ(g.largeurColonne(EcranMois::ColDossier), largeur2);
    EXPECT_EQ(g.largeurColonne(EcranMois::ColJour1), 0);
    EXPECT_TRUE(g.visible());
}

// An empty answer tries the print again, and since the fault stays on, the message and the
// question come a second time; "*" then gives up. The grid must be visible even after the
// exception has passed through the printing.
TEST(Form44, PrinterFailureFollowsThePrinterConvention)
{
    SessionMois s;
    s.ouvrir();
    s.imprimante.simulerPanne(true);
    s.dialogues->attendMessageDebut("Imprimante !!!! ");
    s.dialogues->attendSaisie("Pour ABANDONNER appuyer sur * ", "");
    s.dialogues->attendMessageDebut("Imprimante !!!! ");
    s.dialogues->attendSaisie("Pour ABANDONNER appuyer sur * ", "*");
    // "*" ends the program: the menu's handler lets it go on to the event loop.
    EXPECT_THROW(s.controle("impression"), FinProgramme);
    s.dialogues->verifierFin();
    EXPECT_TRUE(s.g().visible());
}

TEST(Form44, AbsenceValuationPerFundExportsAndOpensTheSpreadsheet)
{
    SessionMois s;
    s.ouvrir();
    // Longer than the export: if the file were overwritten without being cut, the old tail would
    // remain and the comparison with the golden file would fail.
    s.racine.ecrire(cheminAbs, "an older valuation that is longer than the new one, surely ...");
    s.controle("absence");
    s.dialogues->verifierFin();
    EXPECT_EQ(s.racine.lire(cheminAbs), dore("attendance/data/util_abs_03_2024.txt"));
    ASSERT_EQ(s.programmes->appels.size(), 1u);
    EXPECT_EQ(s.programmes->appels[0].nom, "volen_excel");
    EXPECT_EQ(s.programmes->appels[0].arguments,
              std::vector<std::string>{(s.racine.chemin() / cheminAbs).string()});
    // The form stays loaded; its price table has its decimal comma now.
    Form44* c = s.f->findChild<Form44*>();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->valorisation().tabPJ[3][4], "72,5");
    // Row 1 keeps its point while row 3 has a comma, so the conversion does not reach the whole
    // table.
    EXPECT_EQ(c->valorisation().tabPJ[1][4], "70.00");
}

TEST(Form44, AbsenceOfAMonthWithoutAbsences)
{
    SessionMois s;
    // Four present days and an empty record leave nothing to value, yet a file is still written.
    s.ecrireMois("AD202403.001", {ad("1", "1", "PPPP"), ad("0", "0", "")});
    s.ouvrir();
    s.controle("absence");
    EXPECT_EQ(s.racine.lire(cheminAbs), dore("attendance/data/util_abs_vide.txt"));
}

TEST(Form44, AbsenceFailuresShowTheErrorAndTheStep)
{
    // One failure: preparer breaks the session before the month opens, message is the error
    // number, a tab, its text and the step reached, and exporte tells whether the file exists
    // afterwards.
    struct Cas {
        const char* nom;
        std::function<void(SessionMois&)> preparer;
        std::string message;
        bool exporte;
    };
    // The price line of the second case runs from 0104 to 3112, day then month, so it starts in
    // April and leaves 1 March without a price. The launcher fails only after the file is written,
    // hence true in the last case alone.
    const std::vector<Cas> cas = {
        {"no daily prices", [](SessionMois& s) { s.ctx.fs().supprimer("D:\\VBKRX\\tables\\nsignal2.SSS"); },
         "13\tType incompatible\r\nz85  2 ", false},
        {"no price for the 1st",
         [](SessionMois& s) { s.racine.ecrire("d/VBKRX/tables/nsignal2.SSS", "1\t2024\t0104\t3112\t70\t0\r\n"); },
         "13\tType incompatible\r\nz85  2 ", false},
        {"launcher missing", [](SessionMois& s) { s.programmes->demarre = false; },
         "53\tFichier introuvable\r\ng", true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // A new session for each case keeps a deleted table or a disabled launcher from reaching
        // the next one.
        SessionMois s;
        c.preparer(s);
        s.ouvrir();
        s.dialogues->attendMessage(cp1252::depuisUtf8(c.message));
        s.controle("absence");
        s.dialogues->verifierFin();
        EXPECT_EQ(s.ctx.fs().existe("D:\\VBKRX\\abs_03_2024.txt"), c.exporte);
    }
}

TEST(Form44, RegimeAboveTheTableStopsAtItsRow)
{
    SessionMois s;
    s.dossier("ROUX", "Emma", "", "1", {{"01012020", "100", "751", "1111111111111"}});
    s.ctx.dossiers.nbDossiersInitial = s.ctx.nbDossiers;
    // Row 1 has no absence; row 2 is case 4, added above, with two. The step in the message ends
    // in 2, that row, and the run stops before a file is written.
    s.ecrireMois("AD202403.001", {ad("2", "1", "PPPP"), ad("4", "1", "PAAP")});
    s.ouvrir();
    s.dialogues->attendMessage(cp1252::depuisUtf8("9\tL'indice n'appartient pas à la sélection\r\nz3   2"));
    s.controle("absence");
    s.dialogues->verifierFin();
    EXPECT_FALSE(s.ctx.fs().existe("D:\\VBKRX\\abs_03_2024.txt"));
}

// The valuation read by the spreadsheet with French settings: the same cells, the amounts
// with their decimal comma read as numbers.
TEST(Form44, AbsenceExportOpensInLibreOfficeWithTheCellsOfTheGrid)
{
    QString lo = libreOffice();
    if (lo.isEmpty()) GTEST_SKIP() << "LibreOffice is not installed";
    SessionMois s;
    s.ouvrir();
    s.controle("absence");
    Form44* c = s.f->findChild<Form44*>();
    ASSERT_TRUE(c);
    const Grille& g = c->valorisation().Grid1;
    std::vector<std::vector<std::string>> lignes;
    ASSERT_NO_FATAL_FAILURE(lignes = enTableur(lo, s.racine.chemin(), s.racine.chemin() / cheminAbs));
    ASSERT_EQ(int(lignes.size()), g.lignes());
    for (int r = 0; r < g.lignes(); ++r) {
        std::vector<std::string>& l = lignes[size_t(r)];
        // Pads a short row with empty strings, as the loop reads one cell for each grid column;
        // cells beyond that are cut off and not compared.
        l.resize(size_t(g.colonnes()));
        for (int k = 0; k < g.colonnes(); ++k) {
            std::string attendu = cp1252::versUtf8(g.texte(r, k));
            // An amount read as a number comes back with a point, 72,5 as 72.5; one left as text
            // would keep its comma and fail.
            if (attendu.find(',') != std::string::npos) std::replace(attendu.begin(), attendu.end(), ',', '.');
            EXPECT_EQ(l[size_t(k)], attendu) << r << " " << k;
        }
    }
}
