#include "Throttle.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "StopRequest.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

// The moment from which the next byte may move at the asked rate: every block
// pushes it on by its share of a second, so the threads of /MT together keep
// to the rate. The schedule may fall behind by a tenth of a second (the time
// the blocks themselves take to copy) without losing pace; a longer pause (a
// wait for a retry, a slow disk) saves up no more credit than that.
class RateLimit {
public:
    Clock::duration reserve(std::int64_t rate, std::size_t bytes) {
        std::lock_guard lock(mutex_);
        const auto now = Clock::now();
        next_ = std::max(next_, now - std::chrono::milliseconds(100));
        next_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(bytes) / double(rate)));
        return next_ - now;
    }

private:
    std::mutex mutex_;
    Clock::time_point next_{};
};

RateLimit& rateLimit() {
    static RateLimit limit;
    return limit;
}

}  // namespace

Pace paceFor(const Options& o, std::int64_t fileSize) {
    Pace pace;
    pace.kernelCopy = !o.plainCopy;
    if (fileSize < o.ioThreshold) return pace;
    pace.throttled = o.interPacketGapMs > 0 || o.ioRate > 0;
    std::size_t chunk = 0;
    if (o.interPacketGapMs > 0) chunk = kGapBlock;
    if (o.ioMaxSize > 0) chunk = chunk ? std::min(chunk, std::size_t(o.ioMaxSize)) : std::size_t(o.ioMaxSize);
    // A rate is kept by blocks of about a tenth of a second each.
    if (o.ioRate > 0) {
        const std::size_t tenth = std::max<std::size_t>(4096, std::size_t(o.ioRate / 10));
        chunk = chunk ? std::min(chunk, tenth) : tenth;
    }
    pace.maxChunk = chunk;
    return pace;
}

bool afterBlock(const Options& o, std::size_t bytes) {
    auto wait = std::chrono::milliseconds(o.interPacketGapMs);
    if (o.ioRate > 0) wait += std::chrono::duration_cast<std::chrono::milliseconds>(rateLimit().reserve(o.ioRate, bytes));
    if (wait.count() <= 0) return !stopRequested();
    return sleepUnlessStopped(int(wait.count()));
}

}  // namespace engine
