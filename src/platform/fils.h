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

    // travail runs on a thread of its own; the future holds its end or what it threw.
    // Throws std::system_error, with nothing started, when no thread can be had.
    std::future<void> lancer(std::function<void()> travail);

private:
    void servir();

    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::packaged_task<void()>> travaux_;
    std::vector<std::thread> fils_;
    size_t libres_ = 0; // idle threads no work was given to yet
    bool fin_ = false;
};
