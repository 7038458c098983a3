// The progress service: a window lends its own for a while, and gets it back untouched.
#include <gtest/gtest.h>

#include "platform/avancement.h"

namespace {

struct Compteur : Avancement {
    int barres = 0;
    int* detruits;
    explicit Compteur(int* d) : detruits(d) {}
    ~Compteur() override { ++*detruits; }
    void montrerBarre(int) override { ++barres; }
};

TEST(ServiceAvancement, UnPretSeRendSansQueRienNeSoitDetruit)
{
    int detruits = 0;
    ServiceAvancement s;
    auto propre = std::make_unique<Compteur>(&detruits);
    Compteur* p = propre.get();
    s = std::move(propre);
    {
        Compteur prete(&detruits);
        ServiceAvancement::Pret pret(s, prete);
        s->montrerBarre(3);
        {
            Compteur autre(&detruits);
            ServiceAvancement::Pret dedans(s, autre);
            EXPECT_EQ(s.get(), &autre);
        }
        EXPECT_EQ(detruits, 1); // `autre`, by its own scope only
        EXPECT_EQ(s.get(), &prete);
        EXPECT_EQ(prete.barres, 1);
    }
    EXPECT_EQ(detruits, 2);
    EXPECT_EQ(s.get(), p);
    s->montrerBarre(1);
    EXPECT_EQ(p->barres, 1);
    s = nullptr; // the silent base again; the owned one goes
    EXPECT_EQ(detruits, 3);
    EXPECT_NE(s.get(), nullptr);
}

} // namespace
