#include <gtest/gtest.h>
#include "common/fichierlongueurs.h"
#include "platform/erreurs.h"

TEST(FichierLongueurs, VariantesDeComptesEtLongueurs)
{
    EXPECT_EQ(fl::formatCompte(92, fl::Variante::A), "92   ");
    EXPECT_EQ(fl::formatCompte(0, fl::Variante::A), "0    ");
    EXPECT_EQ(fl::formatCompte(12, fl::Variante::B), "   12");
    EXPECT_EQ(fl::formatValeur("abcdef", fl::Variante::A), "006abcdef");
    EXPECT_EQ(fl::formatValeur("", fl::Variante::A), "000");
    EXPECT_EQ(fl::formatValeur("", fl::Variante::B), "  0");
    EXPECT_EQ(fl::formatValeur("abcdefghijkl", fl::Variante::B), " 12abcdefghijkl");
    EXPECT_EQ(fl::lireNombre("   12"), 12);
    EXPECT_EQ(fl::lireNombre("12   "), 12);
    EXPECT_EQ(fl::lireNombre("abc"), 0);
}
