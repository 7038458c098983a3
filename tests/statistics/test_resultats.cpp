/*
 * Checks where stats::disposition and stats::placeTri put the controls for a given frame, two
 * scale factors and the button sizes. The first test pins exact places at scale 1; the second
 * compares places with one another at a larger scale.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "statistics/resultats.h"

using stats::Place;

TEST(Resultats, DispositionDeLEcran)
{
    // A 640x480 screen's scale factors: the places as designed.
    const double cl = 9600.0 / 9600, ch = 7200.0 / 7200;
    // Only a button's width and height matter here; its place is computed.
    const Place b{0, 0, 1300, 375};
    const auto d = stats::disposition(7250, 5300, cl, ch, 375, b, b);
    EXPECT_EQ(d.grid91, (Place{50, 300, 6950, 4500}));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(d.command9[size_t(i)], (Place{50 + i * 1400, 4950, 1300, 375})) << i;
    EXPECT_EQ(d.command9Stats4, d.command9[1]);
    EXPECT_EQ(d.list19, (Place{3000, 2000, 1500, 3000}));
    EXPECT_EQ(stats::placeTri(d.list19, 7, cl, ch), (Place{3000, 2000, 2000, 2100}));
    EXPECT_EQ(d.bar1, (Place{50, 4700, 6950, 150}));
    EXPECT_EQ(d.grid2, (Place{50, 300, 6950, 4500}));
    EXPECT_EQ(d.command3, (Place{50, 4900, 1300, 375}));
    EXPECT_EQ(d.command2, (Place{1450, 4900, 1300, 375}));
}

TEST(Resultats, BoutonsDeLaListeDansLeCadreSurUnGrandEcran)
{
    // 1280x1024: the buttons are scaled, the list's margin is not.
    const double cl = 19200.0 / 9600, ch = 15360.0 / 7200;
    const Place b{0, 0, int(1300 * cl), int(375 * ch)};
    const auto d = stats::disposition(7250 * cl, 5300 * ch, cl, ch, b.hauteur, b, b);
    const int hauteur = int(std::lround(5300 * ch));
    EXPECT_LE(d.command3.haut + d.command3.hauteur, hauteur);
    // One unit is left for rounding: 5300 * ch is 11306.67, so hauteur is 11307.
    EXPECT_GE(d.command3.haut + d.command3.hauteur, hauteur - 1);
    // The 100 stays unscaled; at scale 1 the same sum is 300 + 4500 + 100 = 4900.
    EXPECT_EQ(d.command3.haut, d.grid2.haut + d.grid2.hauteur + 100);
    EXPECT_EQ(d.command2.haut, d.command3.haut);
    EXPECT_EQ(d.grid91.hauteur, int(std::lround(5300 * ch - 800 * ch)));
    EXPECT_LE(d.command9[0].haut + d.command9[0].hauteur, hauteur);
}
