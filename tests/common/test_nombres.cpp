/*
 * Checks the conversions between typed text, numbers and money held as whole cents. Reading is
 * lenient for plain numbers, which give 0 when nothing is readable, but strict for amounts, which
 * give an empty optional. Results too large for the type are held at a limit instead of wrapping.
 * Exact halves go to the even neighbour when a value is rounded to a whole number or to cents, but
 * a display pattern that drops the decimals rounds them up.
 */
#include <gtest/gtest.h>
#include <limits>
#include "common/montants.h"
#include "common/nombres.h"

TEST(Nombres, ValeurNumeriqueDUnTexte)
{
    // Reading stops at the first character that cannot belong to the number, so "3,50" gives 3.
    // The result is held at eighteen nines either way, even for a 1 followed by eighteen zeros,
    // which int64_t could still carry. Leading zeros do not count towards that limit.
    struct { const char* t; int64_t n; } cas[] = {
        {"12AB", 12}, {"  42", 42}, {"42  ", 42}, {"", 0}, {"   ", 0}, {"abc", 0}, {"00012", 12},
        {"1 2", 1}, {"-5", -5}, {"+7x", 7}, {"3,50", 3}, {"\t9", 9}, {"0", 0},
        {"99999999999999999999999", 999999999999999999LL}, {"999999999999999998", 999999999999999998LL},
        {"1000000000000000000", 999999999999999999LL}, {"-1234567890123456789", -999999999999999999LL},
        {"000000000000000000000123", 123}, {"123456789012345678x9", 123456789012345678LL}};
    for (auto& c : cas) EXPECT_EQ(valeur(c.t), c.n) << '"' << c.t << '"';
}

TEST(Nombres, ValeurDecimale)
{
    struct { const char* t; double x; } cas[] = {
        {"12,50", 12.5}, {"12.50", 12.5}, {" 3", 3}, {"-0,25", -0.25}, {"", 0}, {",5", 0.5}, {"7,5 €", 7.5}};
    for (auto& c : cas) EXPECT_DOUBLE_EQ(valeurDecimale(c.t), c.x) << c.t;
}

TEST(Nombres, ArrondiAuPairLePlusProche)
{
    // Exact halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. 1e30 has to be caught
    // before the cast, as converting an out-of-range double to an integer is undefined.
    struct { double x; int64_t n; } cas[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
        {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {7, 7}, {1e30, INT64_MAX}};
    for (auto& c : cas) EXPECT_EQ(arrondi(c.x), c.n) << c.x;
}

TEST(Nombres, NombreDansUnTexte)
{
    // The first character is the sign place: a blank for zero and positive numbers, a minus for
    // negative ones.
    EXPECT_EQ(nombreTexte(int64_t(53)), " 53");
    EXPECT_EQ(nombreTexte(int64_t(0)), " 0");
    EXPECT_EQ(nombreTexte(int64_t(-4)), "-4");
    EXPECT_EQ("Erreur grave n\xB0 : " + nombreTexte(int64_t(53)), "Erreur grave n\xB0 :  53");
    EXPECT_EQ(nombreTexte(12.5), " 12.5");
    EXPECT_EQ(nombreTexte(3.0), " 3");
    EXPECT_EQ(nombreTexte(-0.25), "-0.25");
    // 0.1 + 0.2 is slightly more than 0.3 in binary; limiting the text to fifteen significant
    // digits hides the excess.
    EXPECT_EQ(nombreTexte(0.1 + 0.2), " 0.3");
    EXPECT_EQ(decimalTexte(152.4), "152,4");
    EXPECT_EQ(decimalTexte(1.0 / 3), "0,333333333333333");
    EXPECT_EQ(decimalTexte(2.5, '.'), "2.5");
}

TEST(Nombres, MiseEnPlaceDansUnChamp)
{
    EXPECT_EQ(aDroite("12", 5), "   12");
    // aDroite pads but does not cut, so a long text overflows its field. aDroiteCoupe keeps the
    // last characters and aGauche the first.
    EXPECT_EQ(aDroite("123456", 3), "123456");
    EXPECT_EQ(aDroite("7", 3, '0'), "007");
    EXPECT_EQ(aDroiteCoupe("0101", 4), "0101");
    EXPECT_EQ(aDroiteCoupe("12", 4), "  12");
    EXPECT_EQ(aDroiteCoupe("1234567", 4), "4567");
    EXPECT_EQ(aGauche("NOM1", 6), "NOM1  ");
    EXPECT_EQ(aGauche("ABCDEFGH", 6), "ABCDEF");
    EXPECT_EQ(zeros(42, 5), "00042");
    EXPECT_EQ(zeros(123456, 5), "123456");
    // The width counts digits only, so the minus sign makes this four characters.
    EXPECT_EQ(zeros(-3, 3), "-003");
    EXPECT_EQ(rogner("  a b  "), "a b");
    EXPECT_EQ(rognerChaine("   "), "");
}

TEST(Montants, CentimesDesEuros)
{
    // 0.29 * 100 is just under 29 in binary, so plain truncation would lose a cent.
    struct { double e; int64_t c; } cas[] = {
        {0.29, 29}, {12.5, 1250}, {65.5, 6550}, {0, 0}, {1.005, 100}, {152.4, 15240}, {19.99, 1999}};
    for (auto& c : cas) EXPECT_EQ(montants::centimes(c.e), c.c) << c.e;
    // Francs into euros, rounded to cents.
    EXPECT_EQ(montants::centimesArrondis(100 / 6.55957), 1524);
    // 12.5 cents goes down to 12 and 13.5 up to 14, both even.
    EXPECT_EQ(montants::centimesArrondis(0.125), 12);
    EXPECT_EQ(montants::centimesArrondis(0.135), 14);
}

TEST(Montants, TexteADeuxDecimales)
{
    // For -5 the whole part is 0 and has no sign of its own, so the minus must be written
    // separately.
    struct { int64_t c; const char* t; } cas[] = {
        {1250, "12,50"}, {5, "0,05"}, {0, "0,00"}, {-1250, "-12,50"}, {123456789, "1234567,89"}, {-5, "-0,05"}};
    for (auto& c : cas) EXPECT_EQ(montants::texte(c.c), c.t) << c.c;
    EXPECT_EQ(montants::texte(1250, '.'), "12.50");
}

TEST(Montants, Motifs)
{
    // A # shows a digit only when there is one, while a 0 forces it: 50 cents gives ",50" or
    // "0,50". Extra leading digits are kept even beyond the pattern's places. With pattern "0",
    // 12.50 becomes 13, unlike the half-to-even rule used when reading.
    struct { int64_t c; const char* motif; char sep; const char* t; } cas[] = {
        {1234550, "## ###.00", ',', "12 345,50"},
        {1250, "## ###.00", ',', "12,50"},
        {50, "## ###.00", ',', ",50"},
        {50, "# ### ##0.00", ',', "0,50"},
        {123456789, "# ### ##0.00", ',', "1 234 567,89"},
        {123456789, "#####.00", '.', "1234567.89"},
        {1250, "#####.00", '.', "12.50"},
        {1250, "-# ### ##0.00", ',', "-12,50"},
        {99999999999, "## ### ###.00", ',', "999 999 999,99"},
        {1250, "0", ',', "13"},
        {1150, "0", ',', "12"},
        {0, "0.00", '.', "0.00"},
        {-1250, "0.00", '.', "-12.50"},
        {1250, "0.##", ',', "12,5"},
        {1200, "0.##", ',', "12,"},
    };
    for (auto& c : cas) EXPECT_EQ(montants::motif(c.c, c.motif, c.sep), c.t) << c.motif << " " << c.c;
}

TEST(Montants, LectureDUnMontantSaisi)
{
    // Thousands blanks are dropped, and a third decimal is rounded half to even: 0,125 gives 12,
    // but 0,1251 is past the half and gives 13. Unreadable text or too many digits give no value,
    // which a caller can tell apart from a real zero.
    struct { const char* t; std::optional<int64_t> c; } cas[] = {
        {"12,50", 1250}, {"12.5", 1250}, {"12", 1200}, {" 12,5 ", 1250}, {"1 234,56", 123456},
        {"-3", -300}, {",05", 5}, {"0,125", 12}, {"0,135", 14}, {"0,1251", 13}, {"12,", 1200},
        {"", std::nullopt}, {"abc", std::nullopt}, {"12a", std::nullopt}, {"1,2,3", std::nullopt},
        {"-", std::nullopt}, {"1234567890123456", std::nullopt}};
    for (auto& c : cas) EXPECT_EQ(montants::lire(c.t), c.c) << '"' << c.t << '"';
}

TEST(Nombres, ValeurArrondieDUnTexteTape)
{
    // Rounds where valeur cuts: "0.51" gives 1, and the half in "2.5" goes to the even 2.
    const std::pair<const char*, int64_t> cas[] = {
        {"12", 12}, {"  7", 7}, {"2.5", 2}, {"3.5", 4}, {"2,5", 2}, {"12AB", 12},
        {"-3", -3}, {"", 0}, {"abc", 0}, {"0.51", 1},
    };
    for (const auto& [texte, attendu] : cas) EXPECT_EQ(valeurArrondie(texte), attendu) << texte;
}

TEST(Nombres, SommeBorneeSansDebordement)
{
    // Signed overflow is undefined in C++, so sums past either end must stop at that limit.
    const int64_t M = std::numeric_limits<int64_t>::max(), m = std::numeric_limits<int64_t>::min();
    EXPECT_EQ(sommeBornee(2, 3), 5);
    EXPECT_EQ(sommeBornee(-2, 3), 1);
    EXPECT_EQ(sommeBornee(M, 1), M);
    EXPECT_EQ(sommeBornee(valeur("999999999999999999"), M), M);
    EXPECT_EQ(sommeBornee(m, -1), m);
}

TEST(Nombres, QueDesChiffres)
{
    EXPECT_TRUE(chiffres("0512"));
    // Empty text is refused too, so a true result means at least one digit and nothing else.
    for (const char* t : {"", " 512", "512 ", "-5", "5\\12", "5.1"}) EXPECT_FALSE(chiffres(t)) << t;
}
