#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>

#include "platform/fils.h"

// Work that waits for work given after it: the second gets a thread of its own, whatever
// the number already started, and the threads of the first rounds are given work again.
TEST(Fils, UnTravailQuiAttendUnAutreNeBloquePas)
{
    Fils fils;
    for (int tour = 0; tour < 3; ++tour) {
        std::promise<void> signal;
        std::shared_future<void> vu = signal.get_future().share();
        auto attend = fils.lancer([vu] { vu.wait(); });
        auto donne = fils.lancer([&signal] { signal.set_value(); });
        ASSERT_EQ(attend.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "tour " << tour;
        donne.get();
        attend.get();
    }
}

TEST(Fils, CeQueLeTravailLanceRevientParSonFutur)
{
    Fils fils;
    auto f = fils.lancer([] { throw std::runtime_error("disque plein"); });
    try {
        f.get();
        FAIL() << "pas d'exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "disque plein");
    }
    // The thread that threw is given work again.
    std::atomic<int> n{0};
    fils.lancer([&] { ++n; }).get();
    EXPECT_EQ(n.load(), 1);
}

// The pool ends once the work given has ended, even work given just before.
TEST(Fils, LaFinAttendLeTravailDonne)
{
    std::atomic<int> faits{0};
    {
        Fils fils;
        for (int i = 0; i < 20; ++i)
            fils.lancer([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                ++faits;
            });
    }
    EXPECT_EQ(faits.load(), 20);
}
