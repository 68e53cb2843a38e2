#pragma once
// Reading the entries of a large directory (one lstat each, on both sides) is
// most of an unchanged run; the system answers two such calls at once as fast
// as one. RangeSplit hands the upper half of a range to a helper thread while
// the caller does the lower half. The work must only read and fill its own
// slots: everything that is printed or counted stays with the caller, in order.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class RangeSplit {
public:
    RangeSplit();
    ~RangeSplit();
    RangeSplit(const RangeSplit&) = delete;
    RangeSplit& operator=(const RangeSplit&) = delete;

    using Work = std::function<void(std::size_t begin, std::size_t end)>;
    // Calls work over [0, n) and returns when all of it is done. Small ranges
    // (and any range on a single processor) are done by the caller alone.
    void run(std::size_t n, const Work& work);

private:
    void serve();

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const Work* work_ = nullptr;
    std::size_t begin_ = 0, end_ = 0;
    bool busy_ = false, closing_ = false;
    std::thread helper_;  // last: it starts once the rest is ready
};

}  // namespace engine
