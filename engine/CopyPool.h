#pragma once
// The copy threads of /MT:n. Jobs of one directory are handed out and waited
// for before the walk moves on, so the queue never holds more than one
// directory's files. With one thread the jobs run at once on the caller.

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
    void waitIdle();

private:
    void work();

    std::vector<std::thread> workers_;
    std::deque<std::function<void()>> queue_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    int busy_ = 0;
    bool closing_ = false;
};

}  // namespace engine
