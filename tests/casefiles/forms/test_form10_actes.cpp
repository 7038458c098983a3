/*
 * Checks the act page and both print buttons of the card, with month files, prices and a centre
 * list written to a test site. SetUp shows case 2 on its first page; heading 6 then builds the act
 * rows from the month files, and Command3 values and prints them, while Command1 prints the card
 * itself. The printer only records its documents, so titles, orientation and texts can be read
 * back. Dialogs must be queued before the click that raises them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>

#include "casefiles/forms/form10.h"
#include "casefiles/outils.h"
#include "platform/cp1252.h"
#include "platform/forms/grillevue.h"
#include "platform/grille.h"
#include "platform/imprimante.h"

namespace {

// Builds one month record of fixed width, 5 + 2 + 31 = 38 characters. Records follow each other
// with no separator, so the padding is what keeps the next one in place; a longer value would be
// cut.
std::string ad(std::string numero, std::string section, std::string jours)
{
    numero.resize(5, ' ');
    section.resize(2, ' ');
    jours.resize(31, ' ');
    return numero + section + jours;
}

// Builds one 260-character record with the first and last dates at offsets 81 and 89. Both must
// have 8 characters, or replace() would change the record's length.
std::string fixe(const std::string& premiere, const std::string& derniere)
{
    std::string r(260, ' ');
    r.replace(81, 8, premiere);
    r.replace(89, 8, derniere);
    return r;
}

// A case card on page "1-Fiche" for case 2, with two years of month files and prices.
struct CarteActes : ::testing::Test {
    essai::SiteDossiers site;
    Contexte& ctx = site.ctx;
    ImprimanteEnregistree imp;
    std::unique_ptr<Form10> f;
    std::vector<std::pair<std::string, bool>> statuts;

    void SetUp() override
    {
        ctx.presences.attenteVerrouMs = 0;
        ctx.derniereAnnee = 2026;
        ctx.imprimante = &imp;
        ctx.fs().creerDossiers("D:\\SITE\\base202");
        ctx.fs().creerDossiers("D:\\SITE\\tables");
        // Records are found by case number, so case 1 needs one too for case 2 to come second.
        // Case 2 runs from 15 November 2025 to 20 January 2026.
        site.ecrire("dossier0\\fixe.ABC", fixe("01012020", "31122020") + fixe("15112025", "20012026"));
        // Fourteen dots put case 2's marks on days 15, 16 and 17. The record of case 1 must not
        // show up on the page.
        site.ecrire("base202\\AD202511.ABC", ad("1", "1", "XXXX") + ad("2", "1", "..............XXP"));
        // Section 2 is written before section 1, to show that the page sorts them.
        site.ecrire("base202\\AD202512.ABC", ad("2", "2", "F") + ad("2", "1", "XA"));
        // The number is padded with zeros here and with spaces in the other months; both must be
        // read as case 2.
        site.ecrire("base202\\AD202601.ABC", ad("00002", "1 ", "PX"));
        // The price depends on the year: 100 for 2025 and 110.50 for 2026.
        site.ecrire("tables\\nsignal2.SSS", "1\t2025\t0101\t3112\t100\r\n1\t2026\t0101\t3112\t110.50\r\n");
        site.ecrire("tables\\centres.SSS", "1    001x0011003123015CPAM Centre 123000000000011Rue du Port");

        ctx.numDossier = "00002";
        ctx.dossiers.tabFiche[1] = "DUPONT";
        ctx.dossiers.tabFiche[2] = "Paul";
        ctx.dossiers.tabFiche[3] = "15112025";
        ctx.dossiers.nbPC = 1;
        // The same centre number as in centres.SSS, which lets the printed card show the centre's
        // name.
        ctx.dossiers.tabPriseEnCharge[11][1] = "123";
        ctx.dossiers.tabPriseEnCharge[17][1] = "1";

        f = std::make_unique<Form10>(ctx, nullptr);
        // With no work frame to take a size from, the card is sized by hand: 9000 and 6500 twips
        // give 600 and 433 pixels.
        f->resize(9000 / 15, 6500 / 15);
        f->statut = [&](const std::string& t, bool rouge) { statuts.emplace_back(t, rouge); };
        f->remplir();
        f->show();
        QApplication::processEvents();
    }
    Grille& actes() { return f->logique().grille1[fiche::PageActes]; }
};

} // namespace

TEST_F(CarteActes, PageActesAvecSesLignesEtSonTotal)
{
    EXPECT_TRUE(f->Command1->isVisible());
    EXPECT_FALSE(f->Command3->isVisible());
    f->grille9_MouseDown(6);
    QApplication::processEvents();

    EXPECT_EQ(ctx.dossiers.pageFiche, fiche::PageActes);
    EXPECT_TRUE(f->grille1[fiche::PageActes]->isVisible());
    EXPECT_FALSE(f->grille1[fiche::PageFiche]->isVisible());
    EXPECT_TRUE(f->Command3->isVisible());
    EXPECT_FALSE(f->Command1->isVisible());
    EXPECT_FALSE(f->curHorizontal->isVisible());
    EXPECT_EQ(f->Command3->text(), "Imprimer && valoriser");

    Grille& g = actes();
    // A heading row and four more: November, two sections in December, and January.
    ASSERT_EQ(g.lignes(), 5);
    EXPECT_EQ(g.texte(1, 0), "11/2025");
    // Column 0 holds the month and column 1 the section, so day 15 falls in column 16.
    EXPECT_EQ(g.texte(1, 16), "X");
    EXPECT_EQ(g.texte(1, 33), "2");
    EXPECT_EQ(g.texte(2, 0), "12/2025");
    EXPECT_EQ(g.texte(2, 1), "01");
    EXPECT_EQ(g.texte(3, 1), "02");
    EXPECT_EQ(g.texte(4, 0), "01/2026");
    EXPECT_EQ(g.ligne, 4);
    ASSERT_FALSE(statuts.empty());
    EXPECT_EQ(statuts.back().first, "Dossier numéro 2  DUPONT Paul  < 22 Journées>"_w);

    // Pressed again: the same rows and one total.
    f->grille9_MouseDown(6);
    // The page is rebuilt, not added to, so a second press must not double the rows.
    EXPECT_EQ(g.lignes(), 5);
    EXPECT_EQ(statuts.back().first, "Dossier numéro 2  DUPONT Paul  < 22 Journées>"_w);

    // Back on "1-Fiche": "Imprimer" again, the valuation button hidden.
    f->grille9_MouseDown(0);
    EXPECT_TRUE(f->Command1->isVisible());
    EXPECT_FALSE(f->Command3->isVisible());

    // Another case opened after leaving from "7-Actes" starts on "1-Fiche" as well.
    f->grille9_MouseDown(6);
    ctx.numDossier = "00001";
    // remplir() must bring the page back to the first one itself, since the context still holds
    // the act page.
    f->remplir();
    EXPECT_EQ(ctx.dossiers.pageFiche, fiche::PageFiche);
    EXPECT_TRUE(f->Command1->isVisible());
    EXPECT_FALSE(f->Command3->isVisible());
    EXPECT_FALSE(f->grille1[fiche::PageActes]->isVisible());
}

TEST_F(CarteActes, ImprimerEtValoriser)
{
    f->grille9_MouseDown(6);
    site.dialogues->attendMessage("Souhaiter vous valoriser les séances ?"_w, vb::Yes);
    f->Command3->click();
    QApplication::processEvents();

    ASSERT_EQ(imp.documents().size(), 1u);
    const auto& d = imp.documents()[0];
    EXPECT_EQ(d.titre, "Dossier : 00002 DUPONT Paul   15/03/2026 10:00:00");
    ASSERT_EQ(d.pages.size(), 1u);
    EXPECT_EQ(d.pages[0].orientation, Orientation::Paysage);
    auto t = imp.textes(0, 0);
    // November 2025: 2 X at 100; December: F and X at 100 (two sections); January 2026: X at 110.50.
    for (const char* s : {"JOURS", "SOMME", "200,00", "100,00", "110,50", "510,50", "7"})
        EXPECT_NE(std::find(t.begin(), t.end(), s), t.end()) << s;

    Grille& g = actes();
    // The SOMME column is only on paper: the grid on screen still ends at column 33, with the
    // totals row left below the months.
    EXPECT_EQ(g.colonnes(), 34);
    EXPECT_EQ(g.texte(0, 33), "JOURS");
    // Days marked X, P or F count and A does not: 3 in November, 1 for each December section and 2
    // in January make 7.
    EXPECT_EQ(g.texte(5, 33), "7");
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), f->Command9);
    EXPECT_EQ(ctx.dossiers.majFiche, "");
}

// "Imprimer" prints the card as it shows, unsaved changes included; a printer failure
// given up with "*" leaves the card open with its changes.
TEST_F(CarteActes, ImprimerLaFicheSansPerdreLesChangements)
{
    Fiche& fi = f->logique();
    // setTexte() alone does not flag a change, so marquer() follows it, as the save mark is what
    // this test watches.
    fi.grille1[fiche::PageFiche].setTexte(0, 2, "DURAND");
    fi.marquer();
    ASSERT_EQ(ctx.dossiers.majFiche, "maj");

    // The failure raises a message and then an input box, queued in that order; "*" gives up the
    // print.
    imp.simulerPanne();
    site.dialogues->attendMessage("Imprimante !!!!  482 Erreur d'imprimante")
        .attendSaisie("Pour ABANDONNER appuyer sur * ", "*");
    f->Command1->click();
    QApplication::processEvents();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(ctx.dossiers.majFiche, "maj");
    EXPECT_EQ(fi.grille1[fiche::PageFiche].texte(0, 2), "DURAND");
    EXPECT_TRUE(imp.documents().empty());

    // The same card prints once the printer works again, which shows that the failed try left
    // nothing behind.
    imp.simulerPanne(false);
    f->Command1->click();
    QApplication::processEvents();
    ASSERT_EQ(imp.documents().size(), 1u);
    EXPECT_EQ(imp.documents()[0].titre, "Fiche 2 (15/03/2026 à 10:00:00)"_w);
    auto t = imp.textes(0, 0);
    EXPECT_NE(std::find(t.begin(), t.end(), "DURAND"), t.end());
    EXPECT_NE(std::find(t.begin(), t.end(), "15-11-2025"), t.end());
    bool centre = false;
    // rfind() from position 0 tests only the start of the text, since more of the address may
    // follow the name.
    for (const auto& s : t) centre = centre || s.rfind("123<CPAM Centre 123>", 0) == 0;
    EXPECT_TRUE(centre);
    EXPECT_EQ(ctx.dossiers.majFiche, "maj");
    EXPECT_EQ(QApplication::focusWidget(), f->grille1[fiche::PageFiche]);
}
