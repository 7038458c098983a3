/*
 * Pins the date helpers to worked cases: the eight-digit JJMMAAAA text, the screen form, the
 * AAAAMMJJ number, the six-digit AAMMJJ text and day numbers. Most cases start from one written
 * form and check the parsed Date, then the way back to text or number. Impossible dates must come
 * back as an empty optional, not as a corrected date. The cases share no state, and the one that
 * needs today's date sets its own clock.
 */
#include <gtest/gtest.h>
#include "common/dates.h"
#include "platform/horloge.h"

using namespace dates;

TEST(Dates, JoursDuMoisEtAnneesBissextiles)
{
    // Century years decide the leap rule here: 2000 divides by 400 and has 29 days, while 1900 and
    // 2100 have 28. A month outside 1 to 12 gives 0 days.
    struct { int mois, annee, jours; } cas[] = {
        {1, 2026, 31}, {2, 2026, 28}, {2, 2024, 29}, {2, 2000, 29}, {2, 1900, 28}, {2, 2100, 28},
        {4, 2026, 30}, {6, 2026, 30}, {9, 2026, 30}, {11, 2026, 30}, {12, 2026, 31}, {8, 2026, 31},
        {0, 2026, 0}, {13, 2026, 0}};
    for (auto& c : cas) EXPECT_EQ(joursDuMois(c.mois, c.annee), c.jours) << c.mois << "/" << c.annee;
}

TEST(Dates, TexteJJMMAAAA)
{
    // Parsing is strict: exactly eight digits, with no trimming and no blank inside, and the day
    // must exist in that month. All blanks or all zeros are refused too.
    struct { const char* t; bool ok; Date d; } cas[] = {
        {"15032026", true, {2026, 3, 15}}, {"29022024", true, {2024, 2, 29}},
        {"29022026", false, {}}, {"29021900", false, {}}, {"31042026", false, {}},
        {"00012026", false, {}}, {"01132026", false, {}}, {"1503202", false, {}},
        {"150320260", false, {}}, {"15 32026", false, {}}, {"1a032026", false, {}},
        {"        ", false, {}}, {"00000000", false, {}}, {"31122099", true, {2099, 12, 31}}};
    for (auto& c : cas) {
        auto d = lireJJMMAAAA(c.t);
        EXPECT_EQ(d.has_value(), c.ok) << c.t;
        // Dereferencing an empty optional is undefined, so the date is compared only when one was
        // both expected and returned.
        if (d && c.ok) { EXPECT_EQ(*d, c.d) << c.t; }
    }
    EXPECT_EQ(jjmmaaaa({2026, 3, 5}), "05032026");
    // The case card's rule: the same, with the year between 1900 and 2040.
    EXPECT_TRUE(valideJJMMAAAA("01011900"));
    // Both default bounds are inclusive: 1900 and 2040 pass, 1899 and 2041 do not.
    EXPECT_TRUE(valideJJMMAAAA("31122040"));
    EXPECT_FALSE(valideJJMMAAAA("31121899"));
    EXPECT_FALSE(valideJJMMAAAA("01012041"));
    EXPECT_TRUE(valideJJMMAAAA("01012041", 1900, 2100));
}

TEST(Dates, FormeEcran)
{
    EXPECT_EQ(versEcran("15032026"), "15/03/2026");
    EXPECT_EQ(versEcran("15032026", '-'), "15-03-2026");
    EXPECT_EQ(versEcran(""), "");
    // Text that is not a full date comes back unchanged, so an incomplete entry is not lost on
    // screen.
    EXPECT_EQ(versEcran("1503"), "1503");
    EXPECT_EQ(ecran({2026, 1, 2}), "02/01/2026");
    // Day and month may have one digit and the separator may be a slash, dash or point, but there
    // must be exactly three parts and a four-digit year.
    struct { const char* t; bool ok; Date d; } cas[] = {
        {"15/03/2026", true, {2026, 3, 15}}, {"5/3/2026", true, {2026, 3, 5}},
        {"05-03-2026", true, {2026, 3, 5}}, {"05.03.2026", true, {2026, 3, 5}},
        {"30/02/2026", false, {}}, {"15/03/26", false, {}}, {"15032026", false, {}},
        {"15/03/2026/1", false, {}}, {"a/03/2026", false, {}}, {"", false, {}}};
    for (auto& c : cas) {
        auto d = lireEcran(c.t);
        EXPECT_EQ(d.has_value(), c.ok) << c.t;
        if (d && c.ok) { EXPECT_EQ(*d, c.d) << c.t; }
    }
}

TEST(Dates, VideRenseigneeEtDossierClos)
{
    // Zeros and blanks count as empty in any mix, but one other digit is enough to count as filled
    // in, even when the text is no valid date, as in the last row.
    struct { const char* t; bool vide; } cas[] = {
        {"", true}, {"        ", true}, {"00000000", true}, {"0", true}, {" 0      ", true},
        {"15032026", false}, {"01012000", false}, {"  032026", false}};
    for (auto& c : cas) {
        EXPECT_EQ(vide(c.t), c.vide) << '"' << c.t << '"';
        EXPECT_EQ(renseignee(c.t), !c.vide) << '"' << c.t << '"';
        EXPECT_EQ(dossierClos(c.t), !c.vide) << '"' << c.t << '"';
    }
}

TEST(Dates, ComparaisonsEnAAAAMMJJ)
{
    // The number is year * 10000 + month * 100 + day: 20260000 + 300 + 15.
    EXPECT_EQ(aaaammjj("15032026"), 20260315);
    EXPECT_EQ(aaaammjj("01011999"), 19990101);
    // Blank or zero: the caller's value (99999999 for a first date, 0 for a last one).
    EXPECT_EQ(aaaammjj("        ", 99999999), 99999999);
    EXPECT_EQ(aaaammjj("00000000", 99999999), 99999999);
    EXPECT_EQ(aaaammjj("", 0), 0);
    // Compared as JJMMAAAA text, 31121999 would sort after 01012000; the year-first number
    // restores date order.
    EXPECT_LT(aaaammjj("31121999"), aaaammjj("01012000"));
    EXPECT_EQ(aaaammjj(Date{2026, 3, 15}), 20260315);
    EXPECT_EQ(depuisAaaammjj(20260315), (Date{2026, 3, 15}));
}

TEST(Dates, AnneesADeuxChiffres)
{
    // A year below the pivot belongs to 2000 and the pivot itself to 1900: 29 with pivot 30 gives
    // 2029, 30 gives 1930.
    struct { int yy, pivot, annee; } cas[] = {
        {0, 30, 2000}, {29, 30, 2029}, {30, 30, 1930}, {99, 30, 1999}, {30, 31, 2030}, {31, 31, 1931}};
    for (auto& c : cas) EXPECT_EQ(anneeSur4(c.yy, c.pivot), c.annee) << c.yy;
    EXPECT_EQ(aammjj({2026, 3, 15}), "260315");
    EXPECT_EQ(aammjj({1998, 12, 1}), "981201");
    EXPECT_EQ(lireAAMMJJ("260315"), (Date{2026, 3, 15}));
    EXPECT_EQ(lireAAMMJJ("450101"), (Date{1945, 1, 1}));
    EXPECT_EQ(lireAAMMJJ("300101", 31), (Date{2030, 1, 1}));
    EXPECT_FALSE(lireAAMMJJ("260230"));
    EXPECT_FALSE(lireAAMMJJ("000229") == std::nullopt); // 2000 was a leap year
    EXPECT_FALSE(lireAAMMJJ("2603"));
    EXPECT_EQ(aammjjDepuisJJMMAAAA("15032026"), "260315");
    EXPECT_FALSE(aammjjDepuisJJMMAAAA("31022026"));
}

TEST(Dates, PeriodesDePrix)
{
    // Typed DDMM, compared MMDD: the two halves swapped, both ways.
    EXPECT_EQ(permuterPeriode("3112"), "1231");
    // Swapping the halves is its own inverse, so one function serves both directions.
    EXPECT_EQ(permuterPeriode("1231"), "3112");
    EXPECT_EQ(permuterPeriode("0107"), "0701");
    EXPECT_FALSE(permuterPeriode("311"));
    EXPECT_FALSE(permuterPeriode("31122"));
    EXPECT_FALSE(permuterPeriode(""));
    EXPECT_EQ(mmjj({2026, 7, 1}), 701);
    // 30 June gives 630 and the typed 0107 becomes 0701, read as 701, so the comparison follows
    // the calendar.
    EXPECT_LT(mmjj({2026, 6, 30}), std::stoi(*permuterPeriode("0107")));
}

TEST(Dates, JourDeLaSemaine)
{
    // Days count from 1 for Sunday to 7 for Saturday. 31 December 1969 is day number -1, where a
    // bare % 7 would go negative.
    struct { Date d; int j; } cas[] = {
        {{1970, 1, 1}, 5}, {{1970, 1, 4}, 1}, {{2026, 3, 15}, 1}, {{2026, 3, 16}, 2},
        {{2000, 2, 29}, 3}, {{1969, 12, 31}, 4}, {{2024, 12, 28}, 7}, {{1900, 1, 1}, 2}};
    for (auto& c : cas) EXPECT_EQ(jourSemaine(c.d), c.j) << jjmmaaaa(c.d);
}

TEST(Dates, EcartsEnJours)
{
    // The gap is second date minus first, so swapping them changes the sign.
    EXPECT_EQ(ecartJours({2026, 3, 1}, {2026, 3, 15}), 14);
    EXPECT_EQ(ecartJours({2026, 3, 15}, {2026, 3, 1}), -14);
    EXPECT_EQ(ecartJours({2024, 2, 28}, {2024, 3, 1}), 2);
    EXPECT_EQ(ecartJours({2026, 2, 28}, {2026, 3, 1}), 1);
    EXPECT_EQ(ecartJours({2025, 12, 31}, {2026, 1, 1}), 1);
    EXPECT_EQ(ecartJours({1999, 1, 1}, {2000, 1, 1}), 365);
    EXPECT_EQ(ecartJours({2000, 1, 1}, {2001, 1, 1}), 366);
    EXPECT_EQ(numeroJour({1970, 1, 1}), 0);
    EXPECT_EQ(ajouterJours({2026, 2, 28}, 1), (Date{2026, 3, 1}));
    EXPECT_EQ(ajouterJours({2024, 3, 1}, -1), (Date{2024, 2, 29}));
    // Every day of a long span goes there and back.
    for (int64_t n = numeroJour({1899, 12, 25}); n < numeroJour({2041, 1, 5}); ++n) {
        Date d = depuisNumeroJour(n);
        // ASSERT stops at the first bad day; EXPECT could report tens of thousands of them.
        ASSERT_TRUE(valide(d)) << n;
        ASSERT_EQ(numeroJour(d), n);
        ASSERT_EQ(jourSemaine(ajouterJours(d, 7)), jourSemaine(d));
    }
}

TEST(Dates, Aujourdhui)
{
    Horloge h;
    // A fixed clock keeps the result independent of the day the test runs.
    h.fixer({2026, 3, 15, 10, 0, 0});
    EXPECT_EQ(aujourdhui(h), (Date{2026, 3, 15}));
}
