/*
 * Tests the counting and pricing of attendance days, from the daily-price table to the printed
 * page. lirePrix turns the saved table into rows, prixDuJour picks the row for a day, valoriser
 * writes counts and amounts into the act grid, and imprimerEtValoriser asks whether to do so, then
 * prints. The fixture supplies an act grid, a recording printer and scripted answers. The grid is
 * altered by valoriser and by printing, so results depend on how often they have run on it.
 */
#include <gtest/gtest.h>

#include "casefiles/actes.h"
#include "casefiles/valorisation.h"
#include "outils.h"
#include "platform/cp1252.h"
#include "platform/grille.h"
#include "platform/imprimante.h"

namespace {

// The daily-price table as its editor saves it: tab text, data rows only.
std::string nsignal2(const std::vector<std::vector<std::string>>& lignes)
{
    std::string s;
    for (const auto& l : lignes) {
        // The tab goes before each cell but the first, so a row of five empty cells still comes
        // out as four tabs and a line end.
        for (size_t i = 0; i < l.size(); ++i) s += (i ? "\t" : "") + l[i];
        s += "\r\n";
    }
    return s;
}

struct Valorisation : ::testing::Test {
    essai::SiteDossiers site;
    Contexte& ctx = site.ctx;
    Grille page;
    ImprimanteEnregistree imp;

    Valorisation()
    {
        // prix writes into this folder, so it is created first.
        ctx.fs().creerDossiers("D:\\SITE\\tables");
        actes::preparerGrille(ctx, page);
        // The context keeps just the address of a printer owned by the fixture, which lets
        // SansImprimante set it to null.
        ctx.imprimante = &imp;
        ctx.numDossier = "00042";
        ctx.dossiers.tabFiche[1] = "DUPONT ";
        ctx.dossiers.tabFiche[2] = "Paul";
        // Set so that the print test can tell the bold screen font from the plain printed one.
        page.policeGrasse = true; // as the act view shows it
    }
    // A row of the act view: month, section, the 31 codes, the rank.
    void ligne(const std::string& mois, std::string jours, const std::string& rang = "1")
    {
        // Short strings are filled with blanks and longer ones cut to 31, so a row has 34 cells:
        // month 0, section 1, days 2 to 32, rank 33.
        jours.resize(31, ' ');
        std::vector<std::string> v{mois, "01"};
        for (char c : jours) v.push_back(std::string(1, c));
        v.push_back(rang);
        page.ajouterLigne(v);
    }
    void prix(const std::vector<std::vector<std::string>>& lignes)
    {
        site.ecrire("tables\\nsignal2.SSS", nsignal2(lignes));
    }
};

} // namespace

TEST_F(Valorisation, FormatDuMontant)
{
    // No zero is put before the comma when the amount is under 1, a blank parts the thousands, and
    // the value is rounded to cents, so 0.1 + 0.2 gives ",30".
    EXPECT_EQ(valorisation::formatMontant(0), ",00");
    EXPECT_EQ(valorisation::formatMontant(0.5), ",50");
    EXPECT_EQ(valorisation::formatMontant(100.56), "100,56");
    EXPECT_EQ(valorisation::formatMontant(1234.5), "1 234,50");
    EXPECT_EQ(valorisation::formatMontant(0.1 + 0.2), ",30");
}

TEST_F(Valorisation, LecturePrixEtAnnees)
{
    prix({{"1", "0", "0101", "3112", "10.5"},
          {"1", "95", "0101", "3112", "11"},
          {"2", "2024", "0101", "3006", "12"},
          {"2", "5", "0101", "3006", "13"},
          {"", "", "", "", ""}});
    auto p = valorisation::lirePrix(ctx);
    // The blank row is kept, not skipped: its empty price is what stops a lookup.
    ASSERT_EQ(p.size(), 5u);
    // "0" is read as 2000 and "95" as 1995, but "5" stays the year 5. That is why a day of 2005
    // finds no price below.
    EXPECT_EQ(p[0].annee, 2000);
    EXPECT_EQ(p[1].annee, 1995);
    EXPECT_EQ(p[2].annee, 2024);
    EXPECT_EQ(p[3].annee, 5);
    EXPECT_EQ(p[2].debut, "0101");
    EXPECT_EQ(p[2].fin, "3006");
    EXPECT_EQ(p[2].prix, "12");
    EXPECT_EQ(p[4].prix, "");
    EXPECT_NE(valorisation::prixDuJour(p, {2000, 6, 1}), nullptr);
    EXPECT_EQ(valorisation::prixDuJour(p, {1995, 12, 31})->prix, "11");
    EXPECT_EQ(valorisation::prixDuJour(p, {2005, 1, 1}), nullptr);
}

// Periods: both bounds included; the first row of the file wins whatever its section; a
// row with an empty price ends the lookup.
TEST_F(Valorisation, RechercheDuPrix)
{
    std::vector<valorisation::LignePrix> p{
        {2024, "0101", "3006", "100"},
        {2024, "0101", "3112", "200"}, // another section, same period: never used before July
        {2024, "0107", "3112", "150"},
        {2025, "0101", "3112", ""},
        {2025, "0101", "3112", "90"},
    };
    // Bounds are written day then month, so they can't be compared as plain text: "0107" would
    // fall between "0101" and "3006" and 1 July would get 100. The first row has ended by then,
    // and the second, which runs to December, gives 200 before the 150 row is reached. In 2025 the
    // empty price ends the search ahead of the 90.
    struct Cas {
        Date jour;
        const char* prix;
    } cas[] = {
        {{2024, 1, 1}, "100"}, {{2024, 6, 30}, "100"}, {{2024, 7, 1}, "200"},
        {{2024, 12, 31}, "200"}, {{2025, 3, 1}, nullptr}, {{2023, 12, 31}, nullptr},
    };
    for (const auto& c : cas) {
        const auto* r = valorisation::prixDuJour(p, c.jour);
        if (!c.prix) EXPECT_EQ(r, nullptr) << c.jour.mois;
        else {
            ASSERT_NE(r, nullptr) << c.jour.mois;
            EXPECT_EQ(r->prix, c.prix);
        }
    }
}

// Only the first 998 rows are looked at.
TEST_F(Valorisation, LaRechercheSArreteA998Lignes)
{
    // 997 rows of another year push the two useful rows to positions 998 and 999, one on each side
    // of the limit.
    std::vector<valorisation::LignePrix> p(997, {1990, "0101", "3112", "1"});
    p.push_back({2024, "0101", "3112", "2"}); // row 998
    p.push_back({2025, "0101", "3112", "3"}); // row 999
    EXPECT_NE(valorisation::prixDuJour(p, {2024, 5, 5}), nullptr);
    EXPECT_EQ(valorisation::prixDuJour(p, {2025, 5, 5}), nullptr);
}

// "P", "X" and "F" are counted; "X" and "F" valued; "A", "C", "." and blanks neither.
TEST_F(Valorisation, CompteEtValeurParLigne)
{
    ligne("03/2024", "PXFAC. X");                 // 4 days, 3 valued
    ligne("04/2024", "PPP");                      // 3 days, none valued
    ligne("05/2024", "...");                      // nothing
    std::vector<valorisation::LignePrix> p{{2024, "0101", "3112", "100.56"}};
    auto t = valorisation::valoriser(page, p);
    // 4 + 3 + 0 days; the amount is the 3 valued days of March at 100.56, which is 301.68.
    EXPECT_EQ(t.jours, 7);
    EXPECT_DOUBLE_EQ(t.montant, 3 * 100.56);
    // The count takes over column 33, where the rank was, and the amount is a new column 34.
    ASSERT_EQ(page.colonnes(), 35);
    // The heading, three months and the totals row added at the end.
    ASSERT_EQ(page.lignes(), 5);
    EXPECT_EQ(page.texte(1, 33), "4");
    EXPECT_EQ(page.texte(1, 34), "301,68");
    EXPECT_EQ(page.texte(2, 33), "3");
    // A month with nothing to value has a blank amount, while a count of nothing is written as
    // "0".
    EXPECT_EQ(page.texte(2, 34), "");
    EXPECT_EQ(page.texte(3, 33), "0");
    EXPECT_EQ(page.texte(3, 34), "");
    EXPECT_EQ(page.texte(4, 0), "");
    EXPECT_EQ(page.texte(4, 33), "7");
    EXPECT_EQ(page.texte(4, 34), "301,68");
    EXPECT_EQ(page.texte(0, 33), "JOURS");
    EXPECT_EQ(page.texte(0, 34), "SOMME");
    EXPECT_EQ(page.largeurColonne(0), 800);
    EXPECT_EQ(page.largeurColonne(1), 0);
    EXPECT_EQ(page.largeurColonne(2), 450);
    EXPECT_EQ(page.largeurColonne(33), 450);
    EXPECT_EQ(page.largeurColonne(34), 1000);
}

TEST_F(Valorisation, SansTableDePrix)
{
    ligne("03/2024", "XXF");
    // The first turn has no table file and the second an empty one; both must act as a table
    // without prices.
    for (bool vide : {false, true}) {
        if (vide) site.ecrire("tables\\nsignal2.SSS", "");
        // valoriser adds a row and a column, so each turn works on its own copy.
        Grille g = page;
        auto t = valorisation::valoriser(g, valorisation::lirePrix(ctx));
        EXPECT_EQ(t.jours, 3);
        EXPECT_EQ(g.texte(1, 34), "");
        // Unlike the rows, the total is written even when it is zero.
        EXPECT_EQ(g.texte(2, 34), ",00");
    }
}

// The No path: nothing counted, no column added, headers kept, an empty row added.
TEST_F(Valorisation, ImpressionSansValorisation)
{
    ligne("03/2024", "XX", "7");
    site.dialogues->attendMessage("Souhaiter vous valoriser les séances ?"_w, vb::No);
    EXPECT_TRUE(valorisation::imprimerEtValoriser(ctx, page));
    ASSERT_EQ(page.colonnes(), 34);
    ASSERT_EQ(page.lignes(), 3);
    EXPECT_EQ(page.texte(0, 33), "Rang");
    EXPECT_EQ(page.texte(1, 33), "7");
    EXPECT_EQ(page.texte(2, 33), "");
    EXPECT_EQ(page.largeurColonne(0), 800);
    EXPECT_EQ(page.largeurColonne(1), 0);
    EXPECT_EQ(page.largeurColonne(32), 450);
    // Zero width hides the rank, and hidden columns are left out of the print, as the searches for
    // "Section" and "Rang" confirm.
    EXPECT_EQ(page.largeurColonne(33), 0);

    ASSERT_EQ(imp.documents().size(), 1u);
    const auto& d = imp.documents()[0];
    EXPECT_EQ(d.titre, "Dossier : 00042 DUPONT Paul   15/03/2026 10:00:00");
    ASSERT_EQ(d.pages.size(), 1u);
    EXPECT_EQ(d.pages[0].orientation, Orientation::Paysage);
    auto t = imp.textes(0, 0);
    EXPECT_NE(std::find(t.begin(), t.end(), "Mois/Année"_w), t.end());
    EXPECT_EQ(std::find(t.begin(), t.end(), "Section"), t.end());
    EXPECT_EQ(std::find(t.begin(), t.end(), "Rang"), t.end());
    EXPECT_EQ(std::find(t.begin(), t.end(), "JOURS"), t.end());
}

// Yes: the page printed with its counts and amounts at their places, then the amount
// column removed, the counts and the totals row kept.
TEST_F(Valorisation, ImpressionValorisee)
{
    prix({{"1", "2024", "0101", "3006", "45.50"}, {"1", "2024", "0107", "3112", "50"}});
    ligne("06/2024", "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"); // 30 days at 45.50
    // P counts without being valued, so July has 2 days but one amount of 50. With June at 30 ×
    // 45.50 = 1365, the totals are 32 days and 1415.
    ligne("07/2024", "PF");
    site.dialogues->attendMessage("Souhaiter vous valoriser les séances ?"_w, vb::Yes);
    EXPECT_TRUE(valorisation::imprimerEtValoriser(ctx, page));

    ASSERT_EQ(imp.documents().size(), 1u);
    const auto& pg = imp.documents()[0].pages.at(0);
    EXPECT_EQ(pg.orientation, Orientation::Paysage);
    // Columns: 0 at 0 (800 wide), 1 hidden, days 1-31 450 each, then JOURS and SOMME.
    const double xJours = 800 + 31 * 450, xSomme = xJours + 450;
    // Finds a text by its exact wording and by lying wholly between two x positions, so the same
    // figure in another column does not match. The pointers lead into the recorded document and
    // are used before anything further is printed.
    auto trouve = [&](const std::string& texte, double gauche, double droite) -> const Trace* {
        for (const auto& t : pg.traces)
            if (t.genre == Trace::Texte && t.texte == texte && t.x1 >= gauche && t.x2 <= droite) return &t;
        return nullptr;
    };
    const Trace* jours = trouve("JOURS", xJours, xSomme);
    const Trace* somme = trouve("SOMME", xSomme, xSomme + 1000);
    const Trace* montant = trouve("1 365,00", xSomme, xSomme + 1000);
    const Trace* total = trouve("1 415,00", xSomme, xSomme + 1000);
    const Trace* juillet = trouve("50,00", xSomme, xSomme + 1000);
    // The pointers are read just below, so the test must stop here if one is null.
    ASSERT_TRUE(jours && somme && montant && total && juillet);
    // The amounts and their total on one right edge, whatever their blanks.
    EXPECT_DOUBLE_EQ(montant->x2, total->x2);
    EXPECT_DOUBLE_EQ(juillet->x2, total->x2);
    EXPECT_EQ(jours->y1, somme->y1);
    // y grows down the page: heading, then June, then the total.
    EXPECT_LT(jours->y1, montant->y1);
    EXPECT_LT(montant->y1, total->y1);
    ASSERT_TRUE(trouve("30", xJours, xSomme));
    ASSERT_TRUE(trouve("32", xJours, xSomme));
    EXPECT_TRUE(trouve("06/2024", 0, 800));
    EXPECT_FALSE(trouve("01", 0, 20000)); // the section is hidden
    // The grid on screen is bold, yet the printed cells must not be; the title alone is exempt.
    for (const auto& t : pg.traces)
        if (t.genre == Trace::Texte && t.texte != imp.documents()[0].titre) {
            EXPECT_FALSE(t.police.gras) << t.texte;
        }

    // Taking the amount column away brings the grid back to 34 columns, but column 33 now holds
    // the counts in place of the rank.
    ASSERT_EQ(page.colonnes(), 34);
    ASSERT_EQ(page.lignes(), 4);
    EXPECT_EQ(page.texte(0, 33), "JOURS");
    EXPECT_EQ(page.texte(1, 33), "30");
    EXPECT_EQ(page.texte(2, 33), "2");
    EXPECT_EQ(page.texte(3, 33), "32");
    EXPECT_EQ(page.largeurColonne(33), 450);
    EXPECT_TRUE(page.policeGrasse); // the screen keeps its font

    // Pressed again: the earlier totals row counts 0 and a further totals row comes.
    site.dialogues->attendMessage("Souhaiter vous valoriser les séances ?"_w, vb::Yes);
    // The totals row left by the first print has no day codes, so it adds nothing and the new
    // total is again 32.
    EXPECT_TRUE(valorisation::imprimerEtValoriser(ctx, page));
    ASSERT_EQ(page.lignes(), 5);
    EXPECT_EQ(page.texte(3, 33), "0");
    EXPECT_EQ(page.texte(4, 33), "32");
    EXPECT_EQ(imp.documents().size(), 2u);
}

// A printer failure: the convention's box and prompt; "*" gives the print up and the card
// stays open, anything else tries again.
TEST_F(Valorisation, PanneImprimante)
{
    struct Dlg : DialoguesScriptes {
        ImprimanteEnregistree* imp = nullptr;
        std::string saisie(const std::string& invite, const std::string& titre, const std::string& defaut) override
        {
            std::string r = DialoguesScriptes::saisie(invite, titre, defaut);
            // An empty reply asks for another try, so the fault is lifted here and the next
            // attempt succeeds. With "*" it stays.
            if (r.empty()) imp->simulerPanne(false); // the user fixed the printer
            return r;
        }
    };
    auto d = std::make_unique<Dlg>();
    Dlg* dlg = d.get();
    dlg->imp = &imp;
    // ctx takes ownership of the new object below, so the site's pointer is moved to it as well
    // and does not keep pointing at the dialogues being replaced.
    site.dialogues = dlg;
    ctx.dialogues = std::move(d);

    ligne("03/2024", "XX");
    imp.simulerPanne();
    dlg->attendMessage("Souhaiter vous valoriser les séances ?"_w, vb::Yes)
        .attendMessage("Imprimante !!!!  482 Erreur d'imprimante")
        .attendSaisie("Pour ABANDONNER appuyer sur * ", "*");
    EXPECT_FALSE(valorisation::imprimerEtValoriser(ctx, page));
    EXPECT_TRUE(imp.documents().empty());
    // Giving up also removes the amount column, so the next attempt starts from the usual 34
    // columns.
    EXPECT_EQ(page.colonnes(), 34);

    dlg->attendMessage("Souhaiter vous valoriser les séances ?"_w, vb::Yes)
        .attendMessage("Imprimante !!!!  482 Erreur d'imprimante")
        .attendSaisie("Pour ABANDONNER appuyer sur * ", "");
    EXPECT_TRUE(valorisation::imprimerEtValoriser(ctx, page));
    // The failed attempt leaves no document behind: one print, one page.
    ASSERT_EQ(imp.documents().size(), 1u);
    EXPECT_EQ(imp.documents()[0].pages.size(), 1u);
    EXPECT_EQ(page.colonnes(), 34);
    dlg->verifierFin();
}

TEST_F(Valorisation, SansImprimante)
{
    // No printer at all leads to the same box and prompt as one that fails.
    ctx.imprimante = nullptr;
    ligne("03/2024", "XX");
    site.dialogues->attendMessage("Souhaiter vous valoriser les séances ?"_w, vb::No)
        .attendMessage("Imprimante !!!!  482 Erreur d'imprimante")
        .attendSaisie("Pour ABANDONNER appuyer sur * ", "*");
    EXPECT_FALSE(valorisation::imprimerEtValoriser(ctx, page));
}
