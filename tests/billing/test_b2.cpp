/*
 * Checks how B2 records are laid out, from the parsing of the field descriptions to the finished
 * 128-character line. The tests prepare the layouts in a site's context, put values into its
 * shared value table or into a record object, and compare the composed text with positions or
 * strings written out by hand. The layouts must be prepared before a record is composed. Fields
 * are numbered from 1 in the context, while the expected tables here count from 0.
 */
#include <gtest/gtest.h>

#include "billing/b2.h"
#include "support/support.h"

namespace {

// j is the justification: 1 sets the value to the left and fills with blanks, 2 sets it to the
// right and fills with zeros. debut and fin count from 1 and are both included, so {2,1,3} is
// three characters wide.
struct F { int j, debut, fin; };

// The seven layouts, field by field: justification and positions of the norm.
const std::vector<std::vector<F>>& normes()
{
    // The row order is the layout index used by the code under test. In each row the fields follow
    // one another without gap or overlap from 1 to 128, which a changed position must preserve.
    static const std::vector<std::vector<F>> n = {
        {{2,1,3},{1,4,5},{2,6,19},{1,20,25},{1,26,27},{2,28,41},{1,42,47},{1,48,49},{1,50,55},{2,56,61},
         {1,62,65},{1,66,67},{1,68,68},{1,69,69},{1,70,82},{2,83,85},{1,86,91},{1,92,121},{1,122,128}},
        {{2,1,1},{2,2,10},{1,11,16},{2,17,19},{2,20,22},{1,23,25},{1,26,27},{1,28,29},{1,30,69},{1,70,71},
         {2,72,77},{1,78,78},{1,79,80},{1,81,81},{1,82,87},{1,88,88},{1,89,90},{1,91,93},{1,94,94},{1,95,128}},
        {{2,1,1},{2,2,10},{1,11,24},{2,25,26},{2,27,29},{2,30,38},{2,39,39},{2,40,48},{2,49,50},{2,51,53},
         {2,54,57},{2,58,58},{2,59,64},{2,65,70},{2,71,73},{2,74,76},{2,77,78},{2,79,79},{2,80,85},{2,86,94},
         {1,95,95},{2,96,101},{2,102,102},{2,103,108},{2,109,114},{2,115,116},{2,117,118},{1,119,128}},
        {{2,1,1},{2,2,10},{1,11,24},{2,25,26},{2,27,29},{2,30,38},{2,39,40},{2,41,43},{2,44,49},{2,50,55},
         {1,56,60},{2,61,63},{1,64,64},{2,65,69},{1,70,70},{2,71,75},{2,76,82},{2,83,90},{2,91,93},{2,94,101},
         {2,102,109},{2,110,116},{1,117,119},{1,120,120},{1,121,121},{2,122,128}},
        {{2,1,1},{2,2,10},{1,11,24},{2,25,26},{2,27,29},{2,30,38},{2,39,41},{2,42,49},{2,50,57},{2,58,65},
         {2,66,73},{2,74,81},{2,82,89},{2,90,97},{1,98,114},{2,115,122},{1,123,128}},
        {{2,1,1},{2,2,10},{2,11,13},{2,14,17},{2,18,21},{2,22,24},{2,25,33},{2,34,42},{2,43,51},{2,52,54},
         {1,55,55},{1,56,56},{1,57,60},{1,61,96},{1,97,128}},
        {{2,1,3},{1,4,5},{2,6,19},{1,20,25},{1,26,27},{2,28,41},{1,42,47},{1,48,49},{1,50,55},{2,56,63},
         {1,64,82},{2,83,85},{1,86,128}},
    };
    return n;
}

TEST(B2, ChaqueDispositionSuitLaNormeChampParChamp)
{
    essai::Site s;
    auto messages = b2::preparerDispositions(s.ctx);
    EXPECT_TRUE(messages.empty());
    for (int t = 0; t < b2::NbDispositions; ++t) {
        SCOPED_TRACE("disposition " + std::to_string(t));
        const auto& n = normes()[size_t(t)];
        ASSERT_EQ(s.ctx.facturation.nbChampsB2[size_t(t)], int(n.size()));
        // A value per field that shows where it lands: a letter for J = 1, the field
        // number for J = 2.
        for (size_t f = 1; f <= n.size(); ++f)
            s.ctx.facturation.tabValeursB2[f] = n[f - 1].j == 1 ? std::string(1, char('A' + f % 26)) : std::to_string(f);
        // Composing also writes the adjusted values back into tabValeursB2, as the last check of
        // the loop shows, so the table is refilled for each layout.
        std::string e = b2::composeEnregB2(s.ctx, t);
        ASSERT_EQ(e.size(), 128u);
        for (size_t f = 1; f <= n.size(); ++f) {
            const F& c = n[f - 1];
            size_t w = size_t(c.fin - c.debut + 1);
            std::string attendu;
            if (c.j == 1) {
                attendu = std::string(1, char('A' + f % 26)) + std::string(w - 1, ' ');
            } else {
                std::string d = std::to_string(f);
                // A number too long for its field keeps its last digits: in layout 2, field 12 is
                // one character wide and shows "2", while field 11, four wide, shows "0011".
                attendu = d.size() >= w ? d.substr(d.size() - w) : std::string(w - d.size(), '0') + d;
            }
            EXPECT_EQ(e.substr(size_t(c.debut - 1), w), attendu) << "champ " << f;
            EXPECT_EQ(s.ctx.facturation.tabValeursB2[f], attendu) << "valeur ajustée du champ " << f;
        }
    }
}

TEST(B2, EnregistrementDeFactureAvecDesValeursConnues)
{
    essai::Site s;
    b2::preparerDispositions(s.ctx);
    // The first entry is a filler, because fields count from 1. Field 6 shows the zero fill,
    // 5120001 becoming 005120001, and field 3 the blank added after 13 characters in a field of
    // 14.
    std::vector<std::string> v = {"", "2", "750000001", "1234567890123", "45", "1", "5120001", "1", "",
                                  "1", "381", "9999", "", "240115", "", "", "", "", "", "", "", "",
                                  "150312", "1", "240101", "240131", "", "", "MUT"};
    for (size_t f = 1; f < v.size(); ++f) s.ctx.facturation.tabValeursB2[f] = v[f];
    std::string e = b2::composeEnregB2(s.ctx, 2);
    std::string attendu = std::string("2") + "750000001" + "1234567890123 " + "45" + "001" + "005120001" +
                          "1" + "000000000" + "01" + "381" + "9999" + "0" + "240115" + "000000" + "000" +
                          "000" + "00" + "0" + "000000" + "000000000" + " " + "150312" + "1" + "240101" +
                          "240131" + "00" + "00" + "MUT       ";
    EXPECT_EQ(e, attendu);
}

// A number goes into its field as its decimal text would, whatever the field's width and
// justification: the same bytes, the same first field too long.
TEST(B2, NombreCommeSonTexte)
{
    essai::Site s;
    b2::preparerDispositions(s.ctx);
    // The lengths run from 1 to 18 characters around the field widths: 999999999 just fills a
    // field of nine and 1000000000 overflows it. In a negative number the sign counts as a
    // character.
    const std::vector<int64_t> valeurs = {0, 7, 42, 12345, 999999999, 1000000000, 123456789012345678, -5, -12345};
    for (int t : {2, 3, 4}) {
        for (int f = 1; f <= s.ctx.facturation.nbChampsB2[size_t(t)]; ++f)
            for (int64_t v : valeurs) {
                b2::Enregistrement a(s.ctx, t), b(s.ctx, t);
                // The next field is filled first, so a number that spills over its own field would
                // spoil the X and make the two records differ.
                a.texte(f + 1, "X");
                b.texte(f + 1, "X");
                a.nombre(f, v);
                b.texte(f, std::to_string(v));
                EXPECT_EQ(a.enreg(), b.enreg()) << "type " << t << " champ " << f << " valeur " << v;
                EXPECT_EQ(a.premierTropLong(), b.premierTropLong()) << "type " << t << " champ " << f << " valeur " << v;
            }
    }
}

TEST(B2, AjustementDesValeurs)
{
    // Too long a value loses its end when set to the left and its beginning when set to the right:
    // "ABCDEFGH" gives "ABCDEF", "1234" gives "234". The fill ignores the content, so " 7" in four
    // characters becomes "00 7".
    struct Cas { std::string v; int j, w; std::string attendu; };
    for (const Cas& c : std::vector<Cas>{{"7", 2, 3, "007"}, {"1234", 2, 3, "234"}, {"", 2, 3, "000"},
                                          {"AB", 1, 6, "AB    "}, {"ABCDEFGH", 1, 6, "ABCDEF"},
                                          {" 7", 2, 4, "00 7"}, {"A1", 2, 3, "0A1"}, {"", 1, 2, "  "}})
        EXPECT_EQ(b2::ajuster(c.v, c.j, c.w), c.attendu) << c.v;
}

TEST(B2, UneDispositionMalFormeeEstSignaleeEtLaMiseEnPlaceContinue)
{
    essai::Site s;
    auto defs = b2::definitions();
    // The widths add up to 1 + 9 + 117 = 127, one short of a record. The blanks around the numbers
    // must not hinder their reading.
    defs[3] = "TYPE ENR, 2 ,1 ,NO FINESS,2,9,RESTE,1,117,"; // 127
    defs[5] += "trop,1,2,";                                     // 130
    auto m = b2::preparerDispositions(s.ctx, defs);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0], "ERREUR DE LONGUEUR  3 127");
    EXPECT_EQ(m[1], "ERREUR DE LONGUEUR  5 130");
    // The faulty layout is still loaded with its three fields; the message only reports the
    // length.
    EXPECT_EQ(s.ctx.facturation.nbChampsB2[3], 3);
    EXPECT_EQ(s.ctx.facturation.tabJustifB2[3][1], 2);
    EXPECT_EQ(s.ctx.facturation.tabLongueursB2[3][1], 1);
    EXPECT_EQ(s.ctx.facturation.nbChampsB2[5], 16);
}

TEST(B2, AnalyseDesDescriptions)
{
    // Items are read in threes: name, justification, width. The name keeps its trailing blank, "14
    // x" is read as 14, and the lone last item makes no field, so the widths add up to 14 + 3 =
    // 17.
    auto c = b2::analyser("NOM A , 2 ,14 x,B,1,3,reste");
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].nom, "NOM A ");
    EXPECT_EQ(c[0].justif, 2);
    EXPECT_EQ(c[0].largeur, 14);
    EXPECT_EQ(c[1].nom, "B");
    EXPECT_EQ(b2::sommeLargeurs(c), 17);
}

} // namespace
