#include <gtest/gtest.h>

#include "common/nombres.h"
#include "statistics/sources.h"

// Every byte, at every day, for every length of month: the masks say what jourPresent says.
TEST(Sources, JoursDUnEnregistrementCommeJourParJour)
{
    for (int n : {28, 29, 30, 31})
        for (int b = 0; b < 256; ++b) {
            std::string e = "12   1 " + std::string(31, char(b));
            e += "X"; // the next record's first byte, never read
            const stats::JoursEnreg j = stats::joursEnreg(e.data(), n);
            const bool present = stats::jourPresent(char(b), 1, 31);
            const uint32_t mois = n == 31 ? 0x7FFFFFFFu : (1u << n) - 1;
            ASSERT_EQ(j.presents, present ? mois : 0u) << b << " " << n;
            ASSERT_EQ(j.factures, b == 'F' || b == 'f' ? mois : 0u) << b << " " << n;
            ASSERT_EQ(stats::compterJours(j.presents), present ? n : 0);
        }
    // Each day on its own.
    std::string e = "1    1 " + std::string(31, 'P');
    e[7 + 4] = 'A';  // day 5
    e[7 + 15] = 'f'; // day 16, in both halves of the record
    e[7 + 30] = '>'; // day 31
    const stats::JoursEnreg j = stats::joursEnreg(e.data(), 31);
    EXPECT_EQ(j.presents, 0x3FFFFFFFu & ~(1u << 4));
    EXPECT_EQ(j.factures, 1u << 15);
}

TEST(Sources, EntreesEtChamps)
{
    EXPECT_EQ(stats::entreeJour(3, 11, 2024), "(03/11/2024)");
    // As valeur() reads them: the digits up to the first other character.
    for (const char* n : {"12   ", "99999", "1a3  ", "00012", "-5   ", "  7  ", "7 7  ", "0    ", "     ", "+3   ", "5\t   "})
        EXPECT_EQ(stats::numeroEnreg(std::string(n) + "1 "), valeur(n)) << n;
    // Every number as the writers leave it, and followed at once by the section.
    for (int n = 0; n <= 99999; ++n) {
        const std::string t = std::to_string(n);
        ASSERT_EQ(stats::numeroEnreg(t + std::string(5 - t.size(), ' ') + "1 P"), n);
        if (t.size() < 5) {
            ASSERT_EQ(stats::numeroEnreg(t + std::string(5 - t.size(), 'x') + "12P"), n);
        }
    }
    EXPECT_EQ(stats::numeroEnreg("12   1 "), 12);
    EXPECT_EQ(stats::numeroEnreg("  7  1 "), 7);
    EXPECT_EQ(stats::numeroEnreg("0    0 "), 0);
    EXPECT_EQ(stats::numeroEnreg("     1 "), 0);
    EXPECT_EQ(stats::sectionEnreg("12   2 "), 2);
    EXPECT_EQ(stats::sectionEnreg("12   12"), 12);
    EXPECT_EQ(stats::sectionEnreg("12     "), 0);
}

// Summed over many records (more than the 255 a byte counter holds), as record by record.
TEST(Sources, CompteurDeJoursCommeEnregistrementParEnregistrement)
{
    for (int n : {28, 29, 30, 31}) {
        stats::CompteurJours c(n);
        int64_t p = 0, f = 0;
        for (int k = 0; k < 700; ++k) {
            std::string e = "1    1 ";
            for (int d = 1; d <= 31; ++d) e += "PFfAaCc.<> XT"[size_t((k * 7 + d * 3) % 13)];
            e += "9";
            c.ajouter(e.data());
            const stats::JoursEnreg j = stats::joursEnreg(e.data(), n);
            p += stats::compterJours(j.presents);
            f += stats::compterJours(j.factures);
        }
        EXPECT_EQ(c.presents(), p) << n;
        EXPECT_EQ(c.factures(), f) << n;
        EXPECT_GT(p, 0);
    }
}
