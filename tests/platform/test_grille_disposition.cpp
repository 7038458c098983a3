/*
 * Checks the conversions between twips, pixels and screen scale, and colours packed in one integer
 * with red in the lowest byte.
 */
#include <gtest/gtest.h>

#include "platform/disposition.h"

TEST(Disposition, EchelleDeLEcran)
{
    // 1024 x 768 pixels of 15 twips: 15360 / 9600 and 11520 / 7200.
    EXPECT_DOUBLE_EQ(disposition::coefLargeur(1024), 1.6);
    EXPECT_DOUBLE_EQ(disposition::coefHauteur(768), 1.6);
    EXPECT_EQ(disposition::largeur(1500, 1.6), 2400);
    // 9450 x 1.6 = 15120 twips, and 15120 / 15 = 1008 pixels.
    EXPECT_EQ(disposition::pixelsX(9450, 1.6), 1008);
    EXPECT_EQ(disposition::pixels(1440), 96);
    EXPECT_EQ(disposition::twips(96), 1440);
    // Halves go to the even side.
    EXPECT_EQ(disposition::largeur(5, 0.5), 2);
    EXPECT_EQ(disposition::largeur(7, 0.5), 4);
}

TEST(Disposition, Couleurs)
{
    EXPECT_EQ(couleur::rgb(255, 128, 128), 0x8080FF);
    EXPECT_EQ(couleur::rouge(0x8080FF), 255);
    EXPECT_EQ(couleur::vert(0x8080FF), 128);
    EXPECT_EQ(couleur::bleu(0xFFF1D9), 255);
    EXPECT_EQ(couleur::lire("&H8080FF"), 0x8080FF);
    EXPECT_EQ(couleur::lire("&h00ff00&"), 0x00FF00);
    // -1 means no colour: a missing &H prefix or a bad digit gives it, and resoudre replaces it
    // with the given default.
    EXPECT_EQ(couleur::lire("8080FF"), -1);
    EXPECT_EQ(couleur::lire("&HXYZ"), -1);
    EXPECT_EQ(couleur::ecrire(0x8080FF), "&H8080FF&");
    EXPECT_EQ(couleur::resoudre(couleur::FaceBouton), couleur::rgb(240, 240, 240));
    EXPECT_EQ(couleur::resoudre(-1, couleur::Noir), couleur::Noir);
    // Only the low 24 bits are kept.
    EXPECT_EQ(couleur::resoudre(0x1FFFFFF), 0xFFFFFF);
    EXPECT_TRUE(couleur::systeme(couleur::FondFenetre));
    EXPECT_FALSE(couleur::systeme(0xFF));
}
