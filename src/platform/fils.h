#pragma once
// The program's helper threads, each started once and given work again and again: starting
// a thread costs the system 50 to 100 µs, and one pre-billing starts a dozen. A piece of
// work never waits for a free thread: when none is idle, one more is started.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

class Fils {
public:
    Fils() = default;
    // Ends once the work given has ended.
    ~Fils();
    Fils(const Fils&) = delete;
    Fils& operator=(const Fils&) = delete;

    // One piece of work given: waited for before it goes, whatever happens meanwhile.
    class Tache {
    public:
        Tache() = default;
        Tache(Tache&&) = default;
        Tache& operator=(Tache&& o)
        {
            attendreFin();
            f_ = std::move(o.f_);
            return *this;
        }
        ~Tache() { attendreFin(); }
        bool valide() const { return f_.valid(); }
        // Its end; rethrows what it threw (once).
        void attendre()
        {
            if (f_.valid()) f_.get();
        }
        void attendreFin()
        {
            if (f_.valid()) f_.wait();
        }

    private:
        friend class Fils;
        explicit Tache(std::future<void> f) : f_(std::move(f)) {}
        std::future<void> f_;
    };

    // travail runs on a thread of its own. Throws std::system_error, with nothing started,
    // when no thread can be had.
    Tache lancer(std::function<void()> travail);

private:
    void servir();

    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::packaged_task<void()>> travaux_;
    std::vector<std::thread> fils_;
    size_t libres_ = 0; // idle threads no work was given to yet
    bool fin_ = false;
};
