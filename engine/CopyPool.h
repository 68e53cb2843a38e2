#pragma once
// The copy threads of /MT:n. The walk hands out jobs and goes on at once; the
// queue holds a bounded number of them, so a walk that is far ahead waits (and
// the directories its jobs keep open stay few). With one thread the jobs run
// at once on the caller. The threads start with the first job, so a run that
// copies nothing (an unchanged re-run) is the same work as with one thread.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class CopyPool {
public:
    explicit CopyPool(int threads);
    ~CopyPool();
    CopyPool(const CopyPool&) = delete;
    CopyPool& operator=(const CopyPool&) = delete;

    void submit(std::function<void()> job);
    // Returns when every job has run and has been destroyed (with what it held).
    void waitIdle();

private:
    void work();

    std::vector<std::thread> workers_;
    std::deque<std::function<void()>> queue_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_, space_;
    const int threads_;
    std::size_t maxQueued_ = 0;
    int busy_ = 0;
    bool closing_ = false;
};

}  // namespace engine
