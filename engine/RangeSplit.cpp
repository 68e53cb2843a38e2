/*
 * Splits a range between the caller and one helper thread, started only with more than one
 * processor. run publishes the upper half in the single job slot under the mutex, wakes the
 * helper, works the lower half itself, then waits until serve clears busy_. With one slot, run
 * calls on one object must not overlap.
 */
#include "RangeSplit.h"

namespace engine {
namespace {

// Below this a thread's wake-up costs more than the calls it takes over.
constexpr std::size_t kWorthSplitting = 64;

}  // namespace

RangeSplit::RangeSplit() {
    if (std::thread::hardware_concurrency() > 1) helper_ = std::thread([this] { serve(); });
}

RangeSplit::~RangeSplit() {
    if (!helper_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_one();
    helper_.join();
}

void RangeSplit::run(std::size_t n, const Work& work) {
    if (n < kWorthSplitting || !helper_.joinable()) {
        work(0, n);
        return;
    }
    // For example, n = 100 gives the caller [0, 50) and the helper [50, 100).
    const std::size_t half = n / 2;
    {
        std::lock_guard lock(mutex_);
        work_ = &work;
        begin_ = half;
        end_ = n;
        busy_ = true;
    }
    wake_.notify_one();
    work(0, half);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return !busy_; });
}

void RangeSplit::serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return closing_ || work_; });
        // A job published before closing is still done; closing alone ends the thread.
        if (!work_) return;
        const Work* work = work_;
        const std::size_t begin = begin_, end = end_;
        // Clearing the slot before unlocking keeps the helper from taking the same job twice.
        work_ = nullptr;
        lock.unlock();
        (*work)(begin, end);
        lock.lock();
        busy_ = false;
        done_.notify_one();
    }
}

}  // namespace engine
