/*
 * Checks the printed card at three levels: the small conversions, the four-column table built from
 * the card's values, and the traces a recording printer keeps. The fixture fills the pages from
 * the sample case and overrides the few values the tests rely on, such as the centre, the caisse
 * and the regime. These three select the address lines, which come from table files that the tests
 * write in their stored formats. Printing reads those files, builds the table and lays it out over
 * as many pages as needed; a damaged file or a printer failure must leave no document behind.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "casefiles/impressionfiche.h"
#include "casefiles/masque.h"
#include "exemple.h"
#include "outils.h"
#include "platform/cp1252.h"
#include "platform/grille.h"
#include "platform/imprimante.h"

using impressionfiche::LigneAdresse;
using impressionfiche::PagesFiche;

namespace {

// A length-prefixed table with one count, written by hand: the count left-aligned in 5,
// then each field as a 3-digit length and its text.
std::string tableLongueurs(const std::vector<std::vector<std::string>>& lignes)
{
    // For one line holding "x" and "1" the result is "1    001x0011": the count padded to 5, then
    // two prefixed fields.
    std::string s = std::to_string(lignes.size());
    s.resize(5, ' ');
    for (const auto& l : lignes)
        for (const auto& v : l) {
            // Room for three digits and the terminating null, so a field must stay under 1000
            // bytes.
            char n[4];
            std::snprintf(n, sizeof n, "%03zu", v.size());
            s += n + v;
        }
    return s;
}

// The caisse table as its editor saves it: tab text, 10 cells a line.
std::string newadr(const std::vector<std::vector<std::string>>& lignes)
{
    std::string s;
    for (const auto& l : lignes) {
        // Short lines are filled up with empty cells: {"", "2", "1", "MSA"} gives three tabs up to
        // MSA and six after it, nine in all.
        for (size_t i = 0; i < 10; ++i) s += (i ? "\t" : "") + (i < l.size() ? l[i] : std::string());
        s += "\r\n";
    }
    return s;
}

// The context gets only a pointer to the recording printer, which lives in the fixture, so
// documents stay readable after the print returns. Indexes into p.pc count from 0, while the
// positions named in the table test count from 1.
struct ImpressionFiche : ::testing::Test {
    essai::SiteDossiers site;
    Contexte& ctx = site.ctx;
    ImprimanteEnregistree imp;
    PagesFiche p;

    ImpressionFiche()
    {
        // The folder must exist before a test writes a table file, and before a reader creates a
        // missing one.
        ctx.fs().creerDossiers("D:\\SITE\\tables");
        ctx.imprimante = &imp;
        ctx.numDossier = "00042";
        ContenuDossier c = essai::exempleDossier();
        p.fiche = c.fiche;
        p.codes = c.codes;
        p.suite = c.suite;
        p.suite[0] = "<2> Deux fois";
        p.pc = c.pc[1];
        p.pc[10] = "123";                          // centre
        p.pc[12] = "521";                          // caisse
        p.pc[16] = "<1> Régime général"_w;         // regime
        p.pc[9] = "3112202";                       // 7 characters: as typed
        p.pc[19] = "01022026";
    }
    void centres(const std::vector<std::vector<std::string>>& l) { site.ecrire("tables\\centres.SSS", tableLongueurs(l)); }
    void adresses(const std::vector<std::vector<std::string>>& l) { site.ecrire("tables\\adresses.SSS", tableLongueurs(l)); }
};

} // namespace

TEST_F(ImpressionFiche, RegimeDuneValeurAffichee)
{
    struct Cas {
        const char* v;
        // The number is taken from between the angle brackets when there are some, otherwise from
        // the whole value with spaces ignored. An empty value or empty brackets give 0.
        int64_t r;
    } cas[] = {{"<1> Régime général", 1}, {"12", 12}, {"", 0}, {"<3>", 3}, {"<> rien", 0}, {" 7 ", 7}};
    for (const auto& c : cas) EXPECT_EQ(impressionfiche::regimeAffiche(c.v), c.r) << c.v;
}

// Left: identity, an empty row, codes. Right: "Suite", an empty row, the current care
// authorisation with the centre and the caisse followed by their address lines.
TEST_F(ImpressionFiche, TableDeLaFiche)
{
    // Cells 1 and 2 are the regime and the number, cell 3 the name, cells 4 to 7 the address. The
    // first line has the wrong regime; the second matches because 0123 and 123 are compared as
    // numbers; the third matches too, but the first match wins.
    std::vector<LigneAdresse> lc{{"", "2", "123", "Autre regime", "", "", "", ""},
                                 {"", "1", "0123", "CPAM Centre 123", "", "12 rue X", "", "75000 Paris"},
                                 {"", "1", "123", "Doublon", "", "", "", ""}};
    std::vector<LigneAdresse> lk{{"", "1", "521", "CPAM Brest", "Rue Y", "", "", "29200 Brest"}};
    Grille t = impressionfiche::table(ctx, p, lc, lk);
    // 22 identity rows, the empty row and 20 codes make 43 rows. The right half needs only 30, so
    // the left one sets the height here.
    ASSERT_EQ(t.lignes(), 22 + 1 + 20);
    ASSERT_EQ(t.colonnes(), 4);
    EXPECT_EQ(t.lignesFixes(), 0);
    EXPECT_EQ(t.colonnesFixes(), 0);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(t.largeurColonne(c), impressionfiche::largeursTable[c]);
        // Alignment codes run in threes, and 0 to 2 are the left ones, so the integer division
        // gives 0 for them alone.
        EXPECT_EQ(t.alignementColonne(c) / 3, 0) << c; // left-aligned
    }
    EXPECT_EQ(t.texte(0, 0), "Nom de l'enfant");
    // Plain text in the left half is set between spaces; dates and codes are not, nor is the same
    // name in the right half.
    EXPECT_EQ(t.texte(0, 1), " Le Gall ");
    EXPECT_EQ(t.texte(2, 0), "Date d'admission");
    EXPECT_EQ(t.texte(2, 1), "01-09-2025");
    EXPECT_EQ(t.texte(3, 1), "");
    EXPECT_EQ(t.texte(4, 1), "12-03-2015");
    EXPECT_EQ(t.texte(5, 1), "<2> Féminin"_w);
    EXPECT_EQ(t.texte(22, 0), "");
    EXPECT_EQ(t.texte(22, 1), "");
    EXPECT_EQ(t.texte(23, 0), "Code 1");
    EXPECT_EQ(t.texte(23, 1), "<12> Douze");
    EXPECT_EQ(t.texte(42, 1), "<7> Sept");

    EXPECT_EQ(t.texte(0, 2), "Rythme");
    EXPECT_EQ(t.texte(0, 3), "<2> Deux fois");
    EXPECT_EQ(t.texte(5, 2), "");
    EXPECT_EQ(t.texte(6, 2), "Nom de l'assuré"_w);
    EXPECT_EQ(t.texte(6, 3), "Le Gall");
    // The authorisation starts at row 6, so position n is on row n + 5: position 10 is row 15.
    // Only a date of 8 digits gets dashes, so this shorter one is left alone.
    EXPECT_EQ(t.texte(15, 3), "3112202");                // position 10, 7 characters
    EXPECT_EQ(t.texte(16, 2), "Centre de paiement");
    // The stored number comes first, then each filled cell of the matching line in brackets
    // followed by a space. Empty address cells leave no empty brackets.
    EXPECT_EQ(t.texte(16, 3), "123<CPAM Centre 123> <12 rue X> <75000 Paris> ");
    EXPECT_EQ(t.texte(18, 2), "Caisse");
    EXPECT_EQ(t.texte(18, 3), "521<CPAM Brest> <Rue Y> <29200 Brest> ");
    EXPECT_EQ(t.texte(20, 3), "01-09-2026");             // position 15
    EXPECT_EQ(t.texte(21, 3), "31-08-2027");             // position 16
    EXPECT_EQ(t.texte(25, 3), "01-02-2026");             // position 20
    EXPECT_EQ(t.texte(27, 3), "15-08-2026");             // position 22
    EXPECT_EQ(t.texte(12, 3), "1850775123457");          // position 7, as given
    EXPECT_EQ(t.texte(29, 2), "Exclure section exemple 2");
    EXPECT_EQ(t.texte(30, 2), "");
    // Only the centre and caisse rows are made higher, to give their address lines room to wrap;
    // -1 means the height was never set.
    for (int r = 0; r < t.lignes(); ++r)
        EXPECT_EQ(t.hauteurLigne(r), r == 16 || r == 18 ? 900 : -1) << r;
}

TEST_F(ImpressionFiche, SansLigneDAdresseLeNumeroSeul)
{
    // The centre exists only under regime 2 and the caisse has another number, so neither matches.
    // The rows keep their 900 height all the same, since it does not depend on an address being
    // found.
    std::vector<LigneAdresse> lc{{"", "2", "123", "Autre regime", "", "", "", ""}};
    std::vector<LigneAdresse> lk{{"", "1", "522", "Autre caisse", "", "", "", ""}};
    Grille t = impressionfiche::table(ctx, p, lc, lk);
    EXPECT_EQ(t.texte(16, 3), "123");
    EXPECT_EQ(t.texte(18, 3), "521");
    EXPECT_EQ(t.hauteurLigne(16), 900);
    EXPECT_EQ(t.hauteurLigne(18), 900);
    // No regime: regime 0.
    p.pc[16].clear();
    std::vector<LigneAdresse> zero{{"", "0", "123", "Centre sans regime", "", "", "", ""}};
    EXPECT_EQ(impressionfiche::table(ctx, p, zero, {}).texte(16, 3), "123<Centre sans regime> ");
}

// A right half longer than the left: rows are added, with empty cells on the left.
TEST_F(ImpressionFiche, MoitieDroitePlusLongue)
{
    // Names take 6 characters each, so this makes two identity fields and one code. The left half
    // is then 2 + 1 + 1 = 4 rows, and the right half's 30 decide the size.
    ctx.dossiers.rubFiche = "NOM1  PRE1  ";
    ctx.dossiers.rubCodes = "C01   ";
    Grille t = impressionfiche::table(ctx, p, {}, {});
    ASSERT_EQ(t.lignes(), 30);
    EXPECT_EQ(t.texte(3, 0), "Code 1");
    EXPECT_EQ(t.texte(4, 0), "");
    EXPECT_EQ(t.texte(29, 0), "");
    EXPECT_EQ(t.texte(29, 2), "Exclure section exemple 2");
}

TEST_F(ImpressionFiche, TablesAbsentesCreeesVides)
{
    // Reading creates the two older tables empty when they are missing, but never NEWADR: its
    // absence is what sends the reader to adresses.
    EXPECT_TRUE(impressionfiche::lireCentres(ctx).empty());
    EXPECT_TRUE(impressionfiche::lireCaisses(ctx).empty());
    EXPECT_EQ(site.lire("tables\\centres.SSS"), "");
    EXPECT_EQ(site.lire("tables\\adresses.SSS"), "");
    EXPECT_FALSE(site.existe("tables\\NEWADR.SSS"));
}

// The caisses come from the table the editor keeps, NEWADR, and from the older adresses
// only where NEWADR is missing or empty.
TEST_F(ImpressionFiche, CaissesDeNewadrPuisDAdresses)
{
    // The spaces around the cells are there on purpose: the reader trims them, so " 1 " comes back
    // as "1".
    adresses({{"G1", " 1 ", " 521 ", " Ancienne adresse ", "", "", "", ""}});
    auto k = impressionfiche::lireCaisses(ctx);
    ASSERT_EQ(k.size(), 1u);
    EXPECT_EQ(k[0][1], "1");
    EXPECT_EQ(k[0][3], "Ancienne adresse");
    site.ecrire("tables\\NEWADR.SSS", "");
    EXPECT_EQ(impressionfiche::lireCaisses(ctx).size(), 1u);

    // A filled NEWADR replaces the older table entirely. Its last two cells, after the address, do
    // not appear in the address text.
    site.ecrire("tables\\NEWADR.SSS", newadr({{"", "1", "521", " CPAM Brest ", "Rue Y", "", "", "29200 Brest", "BANQUE", "123"},
                                             {"", "2", "1", "MSA"}}));
    k = impressionfiche::lireCaisses(ctx);
    ASSERT_EQ(k.size(), 2u);
    EXPECT_EQ(k[0][3], "CPAM Brest");
    EXPECT_EQ(impressionfiche::adresse(k, 1, 521), "<CPAM Brest> <Rue Y> <29200 Brest> ");
    EXPECT_EQ(impressionfiche::adresse(k, 2, 1), "<MSA> ");
    EXPECT_EQ(impressionfiche::adresse(k, 2, 2), "");
}

// The print: one portrait document titled with the case number and the time, the table at
// its places, the start-up caisse table untouched.
TEST_F(ImpressionFiche, ImpressionDeLaFiche)
{
    centres({{"x", "1", "123", "CPAM Centre 123", "", "12 rue X", "", "75000 Paris"}});
    site.ecrire("tables\\NEWADR.SSS", newadr({{"", "1", "521", "CPAM Brest", "Rue Y", "", "", "29200 Brest"}}));
    // A marker value: printing looks up its caisses in a list of its own, and the end of the test
    // checks that this shared table and its count did not move.
    ctx.tabCaisses.assign(2, {});
    ctx.tabCaisses[1][2] = "9";
    ctx.nbCaisses = 1;
    EXPECT_TRUE(impressionfiche::imprimerFiche(ctx, p));

    ASSERT_EQ(imp.documents().size(), 1u);
    const auto& d = imp.documents()[0];
    // The case number loses its leading zeros, 00042 becoming 42.
    EXPECT_EQ(d.titre, "Fiche 42 (15/03/2026 à 10:00:00)"_w);
    ASSERT_EQ(d.pages.size(), 1u);
    EXPECT_EQ(d.pages[0].orientation, Orientation::Portrait);
    // Finds the first text equal to the one asked, or null. The spaces in " Le Gall " matter: they
    // pick the left column's name and not the one in the right half.
    auto trace = [&](const std::string& texte) -> const Trace* {
        for (const auto& t : d.pages[0].traces)
            if (t.genre == Trace::Texte && t.texte == texte) return &t;
        return nullptr;
    };
    // Left edges of the four columns: 100, 1900, 5400 and 7200. A text must start just inside its
    // column, less than 100 from the edge.
    const double x1 = 100, x2 = x1 + 1800, x3 = x2 + 3500, x4 = x3 + 1800;
    const Trace* nom = trace("Nom de l'enfant");
    const Trace* valeurNom = trace(" Le Gall ");
    const Trace* rythme = trace("Rythme");
    const Trace* admission = trace("01-09-2025");
    const Trace* centre = trace("Centre de paiement");
    ASSERT_TRUE(nom && valeurNom && rythme && admission && centre);
    EXPECT_GT(nom->x1, x1);
    EXPECT_LT(nom->x1, x1 + 100);
    EXPECT_GT(valeurNom->x1, x2);
    EXPECT_LT(valeurNom->x1, x2 + 100);
    EXPECT_GT(rythme->x1, x3);
    EXPECT_LT(rythme->x1, x3 + 100);
    EXPECT_EQ(nom->y1, rythme->y1);
    EXPECT_GT(admission->y1, nom->y1);
    EXPECT_GT(nom->y1, 300);
    // The centre's value and address lines run over the lines of its 900-twip row.
    std::string valeurCentre;
    double yMin = 1e9, yMax = 0;
    // A wrapped value is several traces, so the pieces are gathered by place: inside the fourth
    // column and within 450, half the row height, above or below the centre's label. yMax above
    // yMin then proves that there are at least two lines.
    for (const auto& t : d.pages[0].traces)
        if (t.genre == Trace::Texte && t.x1 > x4 && t.x1 < x4 + 100 && t.y1 >= centre->y1 - 450 && t.y1 <= centre->y1 + 450) {
            valeurCentre += t.texte + "|";
            yMin = std::min(yMin, t.y1);
            yMax = std::max(yMax, t.y1);
        }
    EXPECT_NE(valeurCentre.find("123<CPAM"), std::string::npos) << valeurCentre;
    EXPECT_NE(valeurCentre.find("Paris>"), std::string::npos) << valeurCentre;
    EXPECT_GT(yMax, yMin);
    bool caisse = false;
    // The caisse is two rows after the centre, so its value must start lower on the page.
    for (const auto& t : d.pages[0].traces)
        if (t.genre == Trace::Texte && t.texte.rfind("521<CPAM", 0) == 0 && t.x1 > x4) caisse = t.y1 > centre->y1;
    EXPECT_TRUE(caisse);

    EXPECT_EQ(ctx.nbCaisses, 1);
    EXPECT_EQ(ctx.tabCaisses[1][2], "9");

    // Every label of the dictionary prints whole, on its line.
    std::vector<std::string> t = imp.textes(0, 0);
    // Label tables are filled from index 1, and fields without a label are skipped. An exact match
    // is wanted, so a label that was cut or wrapped would fail.
    auto labels = [&](const std::array<std::string, 51>& libs, int n) {
        for (int k = 1; k <= n; ++k) {
            if (libs[size_t(k)].empty()) continue;
            EXPECT_TRUE(std::find(t.begin(), t.end(), libs[size_t(k)]) != t.end()) << libs[size_t(k)];
        }
    };
    labels(ctx.dossiers.tabLibFiche, nbRubriques(ctx.dossiers.rubFiche));
    labels(ctx.dossiers.tabLibSuite, nbRubriques(ctx.dossiers.rubSuite));
    labels(ctx.dossiers.tabLibPC, nbRubriques(ctx.dossiers.rubPC));
}

// A table longer than a page goes on over further pages, each under the title.
TEST_F(ImpressionFiche, SurPlusieursPages)
{
    ctx.dossiers.rubCodes.clear();
    // Fifty codes make the left half 22 + 1 + 50 = 73 rows, too many for one page. The names are
    // padded to 6 because the dictionary string is cut at that width.
    for (int k = 1; k <= 50; ++k) {
        std::string c = "C" + std::to_string(k);
        c.resize(6, ' ');
        ctx.dossiers.rubCodes += c;
        ctx.dossiers.tabLibCodes[size_t(k)] = "Code " + std::to_string(k);
    }
    EXPECT_TRUE(impressionfiche::imprimerFiche(ctx, p));
    ASSERT_EQ(imp.documents().size(), 1u);
    const auto& d = imp.documents()[0];
    ASSERT_EQ(d.pages.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        auto t = imp.textes(0, k);
        ASSERT_FALSE(t.empty());
        EXPECT_EQ(t[0], d.titre);
        EXPECT_EQ(d.pages[k].orientation, Orientation::Portrait);
    }
    auto t2 = imp.textes(0, 1);
    // The last code must be on the second page and absent from the first, so the table continues
    // and is not printed over again.
    EXPECT_NE(std::find(t2.begin(), t2.end(), "Code 50"), t2.end());
    auto t1 = imp.textes(0, 0);
    EXPECT_EQ(std::find(t1.begin(), t1.end(), "Code 50"), t1.end());
}

// A table file shorter than its count: the message, no print, the card as it was.
TEST_F(ImpressionFiche, TableEndommagee)
{
    // The count announces 3 lines, but the data stops after the three fields x, 1 and 123. Reading
    // runs past the end, error 62, before any document is started.
    site.ecrire("tables\\centres.SSS", "3    001x0011003123");
    site.dialogues->attendMessageDebut("D:\\SITE\\tables\\centres.SSS   Erreur bloquante  62 ");
    EXPECT_FALSE(impressionfiche::imprimerFiche(ctx, p));
    EXPECT_TRUE(imp.documents().empty());
}

TEST_F(ImpressionFiche, PanneImprimanteAbandonnee)
{
    imp.simulerPanne();
    // The operator's star is accepted with spaces around it. Giving up returns false and closes
    // the document in progress, so nothing half printed is recorded.
    site.dialogues->attendMessage("Imprimante !!!!  482 Erreur d'imprimante")
        .attendSaisie("Pour ABANDONNER appuyer sur * ", " * ");
    EXPECT_FALSE(impressionfiche::imprimerFiche(ctx, p));
    imp.simulerPanne(false);
    EXPECT_TRUE(imp.documents().empty());
    EXPECT_FALSE(imp.documentEnCours());
}

TEST_F(ImpressionFiche, DatesDuTitre)
{
    // Day, month and time parts are padded to two digits. At exactly midnight the time is left
    // out, as in the general date format of Visual Basic.
    EXPECT_EQ(impressionfiche::texteGeneral({2026, 1, 5, 9, 7, 3}), "05/01/2026 09:07:03");
    EXPECT_EQ(impressionfiche::texteGeneral({2026, 1, 5, 0, 0, 0}), "05/01/2026");
}
