#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/fils.h"

// Work that waits for work given after it: the second gets a thread of its own, whatever
// the number already started, and the threads of the first rounds are given work again.
TEST(Fils, UnTravailQuiAttendUnAutreNeBloquePas)
{
    Fils fils;
    for (int tour = 0; tour < 3; ++tour) {
        std::promise<void> signal;
        std::future<void> vu = signal.get_future();
        bool signale = false;
        auto attend = fils.lancer([&] { signale = vu.wait_for(std::chrono::seconds(10)) == std::future_status::ready; });
        auto donne = fils.lancer([&] { signal.set_value(); });
        donne.attendre();
        attend.attendre();
        EXPECT_TRUE(signale) << "tour " << tour;
    }
}

TEST(Fils, CeQueLeTravailLanceRevientParSonFutur)
{
    Fils fils;
    auto f = fils.lancer([] { throw std::runtime_error("disque plein"); });
    try {
        f.attendre();
        FAIL() << "pas d'exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "disque plein");
    }
    // The thread that threw is given work again.
    std::atomic<int> n{0};
    fils.lancer([&] { ++n; }).attendre();
    EXPECT_EQ(n.load(), 1);
}

// A piece of work dropped is waited for first: nothing it works on goes before it ends.
TEST(Fils, UneTacheLacheeAttendSonTravail)
{
    Fils fils;
    std::atomic<int> faits{0};
    std::vector<Fils::Tache> taches;
    for (int i = 0; i < 20; ++i)
        taches.push_back(fils.lancer([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ++faits;
        }));
    taches.clear();
    EXPECT_EQ(faits.load(), 20);
}
