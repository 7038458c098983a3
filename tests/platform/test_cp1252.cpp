// Windows-1252 text: conversions at the edges and the system's upper and lower case.
#include <gtest/gtest.h>

#include <random>

#include "platform/cp1252.h"

namespace {

// 0x80..0x9F of the code page; 0 for the five bytes it leaves undefined.
const char32_t HAUT[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

TEST(Cp1252, LesDeuxCentCinquanteSixOctetsFontLAllerRetour)
{
    std::string tous;
    for (int c = 0; c < 256; ++c) tous += char(c);
    std::string utf8 = cp1252::versUtf8(tous);
    EXPECT_EQ(cp1252::depuisUtf8(utf8), tous);
    for (int c = 0; c < 256; ++c) {
        std::string un(1, char(c));
        EXPECT_EQ(cp1252::depuisUtf8(cp1252::versUtf8(un)), un) << c;
        char32_t attendu = (c >= 0x80 && c < 0xA0) ? (HAUT[c - 0x80] ? HAUT[c - 0x80] : char32_t(c)) : char32_t(c);
        EXPECT_EQ(cp1252::unicode((unsigned char)c), attendu) << c;
    }
    // The five undefined bytes go out as their C1 control points.
    EXPECT_EQ(cp1252::versUtf8("\x81\x8D\x8F\x90\x9D"), "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D");
}

TEST(Cp1252, CaracteresParticuliers)
{
    const std::pair<const char*, const char*> cas[] = {
        {"\x80", "€"}, {"\xE9", "é"}, {"\x9C", "œ"}, {"\x8C", "Œ"}, {"\x85", "…"},
        {"\x92", "’"}, {"\x96", "–"}, {"\xB0", "°"}, {"\xA0", "\xC2\xA0"}, {"\xFF", "ÿ"},
        {"\x9F", "Ÿ"}, {"\xAB\xBB", "«»"}, {"n\xB0 : 12,50 \x80", "n° : 12,50 €"},
    };
    for (const auto& [octets, utf8] : cas) {
        EXPECT_EQ(cp1252::versUtf8(octets), utf8);
        EXPECT_EQ(cp1252::depuisUtf8(utf8), octets);
    }
    EXPECT_EQ("Fichier occupé "_w, "Fichier occup\xE9 ");
    // What the code page lacks, and broken UTF-8, become '?'.
    EXPECT_EQ(cp1252::depuisUtf8("α→😀"), "???");
    EXPECT_EQ(cp1252::depuisUtf8("a\xC3"), "a?");
    EXPECT_EQ(cp1252::depuisUtf8("a\xC3x"), "a?x");
    EXPECT_EQ(cp1252::depuisUtf8("\xFF"), "?");
    EXPECT_EQ(cp1252::depuisUtf8("a\xC0\xAF" "b\xE0\x80\xAE"), "a?b?"); // overlong '/' and '.'
    EXPECT_EQ(cp1252::depuisUtf8("\xED\xA0\x80"), "?");               // a lone surrogate
    EXPECT_EQ(cp1252::depuisUtf8("\xC2\x80"), "?"); // U+0080 is not one of the undefined five
}

TEST(Cp1252, MajusculesEtMinuscules)
{
    const std::string bas = "abcxyz àâäçéèêëîïôöùûüÿ æøåñ šžœ"_w;
    const std::string haut = "ABCXYZ ÀÂÄÇÉÈÊËÎÏÔÖÙÛÜŸ ÆØÅÑ ŠŽŒ"_w;
    EXPECT_EQ(cp1252::majuscules(bas), haut);
    EXPECT_EQ(cp1252::minuscules(haut), bas);
    // Letters without a single-byte partner, and signs, stay as they are.
    const std::string fixes = "ß µ × ÷ ƒ € 0123 ,;:!-_"_w;
    EXPECT_EQ(cp1252::majuscules(fixes), fixes);
    EXPECT_EQ(cp1252::minuscules(fixes), fixes);
    // Every byte: case changes are each other's inverse on letters, and change nothing else.
    for (int c = 0; c < 256; ++c) {
        std::string o(1, char(c));
        std::string m = cp1252::majuscules(o), n = cp1252::minuscules(o);
        if (m != o) { EXPECT_EQ(cp1252::minuscules(m), o) << c; }
        if (n != o) { EXPECT_EQ(cp1252::majuscules(n), o) << c; }
        EXPECT_TRUE(m == o || n == o) << c;
    }
}

} // namespace

// The numbering sorts by this comparison: it must order as the capitals do, bytes above
// 127 included (é and É are one, ÿ and Ÿ too), a text before the longer ones it begins.
TEST(Cp1252, ComparaisonEnMajusculesCommeLesMajuscules)
{
    auto signe = [](int v) { return (v > 0) - (v < 0); };
    const std::string lettres = "aAzZ09 " + "éÉÿŸàÀ"_w + std::string("\x80\xff\x01", 3);
    std::mt19937 alea(7);
    for (int i = 0; i < 5000; ++i) {
        std::string a, b;
        for (size_t n = alea() % 6; n > 0; --n) a += lettres[alea() % lettres.size()];
        b = alea() % 3 == 0 ? a : std::string();
        for (size_t n = alea() % 6; n > 0; --n) b += lettres[alea() % lettres.size()];
        EXPECT_EQ(signe(cp1252::comparerMajuscules(a, b)),
                  signe(cp1252::majuscules(a).compare(cp1252::majuscules(b))))
            << cp1252::versUtf8(a) << " | " << cp1252::versUtf8(b);
    }
    EXPECT_EQ(cp1252::comparerMajuscules("Dupont"_w, "DUPONT"_w), 0);
    EXPECT_EQ(cp1252::comparerMajuscules("élise"_w, "ÉLISE"_w), 0);
    EXPECT_LT(cp1252::comparerMajuscules("DUP", "dupont"), 0);
}
