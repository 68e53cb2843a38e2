/*
 * Runs jobs on worker threads started by the first submit, sharing one mutex-guarded queue capped
 * at 64 jobs per thread. submit blocks on space_ while the queue is full, and each pop signals it.
 * A worker that leaves the queue empty with nothing running signals idle_ for waitIdle. The
 * destructor sets closing_, wakes every worker and joins them.
 */
#include "CopyPool.h"

namespace engine {

CopyPool::CopyPool(int threads) : threads_(threads), maxQueued_(std::size_t(threads) * 64) {}

CopyPool::~CopyPool() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    for (auto& worker : workers_) worker.join();
}

void CopyPool::submit(std::function<void()> job) {
    if (threads_ <= 1) {
        job();
        return;
    }
    if (workers_.empty())  // only the walking thread submits
        for (int i = 0; i < threads_; ++i) workers_.emplace_back([this] { work(); });
    {
        std::unique_lock lock(mutex_);
        space_.wait(lock, [this] { return queue_.size() < maxQueued_; });
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void CopyPool::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
}

void CopyPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return closing_ || !queue_.empty(); });
        // Reached only once closing_ is set, so jobs still queued are run before a worker exits.
        if (queue_.empty()) return;
        auto job = std::move(queue_.front());
        queue_.pop_front();
        ++busy_;
        lock.unlock();
        space_.notify_one();
        job();
        job = nullptr;  // what the job holds goes before the pool counts as idle
        lock.lock();
        --busy_;
        if (queue_.empty() && busy_ == 0) idle_.notify_all();
    }
}

}  // namespace engine
