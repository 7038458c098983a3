/*
 * Runs work on reusable threads through a queue that lancer fills and servir empties, both under
 * m_.
 */
#include "platform/fils.h"

Fils::~Fils()
{
    {
        std::lock_guard l(m_);
        fin_ = true;
    }
    cv_.notify_all();
    for (auto& f : fils_) f.join();
}

Fils::Tache Fils::lancer(std::function<void()> travail)
{
    std::packaged_task<void()> t(std::move(travail));
    std::future<void> r = t.get_future();
    {
        std::lock_guard l(m_);
        // A new thread is counted idle, then reserved at once below, so each queued piece has a
        // thread due to take it.
        if (libres_ == 0) {
            fils_.emplace_back([this] { servir(); });
            ++libres_;
        }
        --libres_;
        travaux_.push_back(std::move(t));
    }
    cv_.notify_one();
    return Tache(std::move(r));
}

void Fils::servir()
{
    std::unique_lock l(m_);
    for (;;) {
        cv_.wait(l, [&] { return fin_ || !travaux_.empty(); });
        // Empty here means fin_ is set: work still queued runs before the thread ends.
        if (travaux_.empty()) return;
        std::packaged_task<void()> t = std::move(travaux_.front());
        travaux_.pop_front();
        l.unlock();
        t();
        t = {}; // what the work holds goes before the thread is counted idle
        l.lock();
        ++libres_;
    }
}
