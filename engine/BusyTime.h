#pragma once
// The time during which at least one copy was running. The copy threads of
// /MT overlap; their times added up would exceed the run's own time, so the
// summary's "Copied" time counts every moment once.

#include <chrono>
#include <mutex>

namespace engine {

class BusyTime {
public:
    void begin();
    void end();
    double seconds();  // complete once every begin has had its end

private:
    std::mutex mutex_;
    int running_ = 0;
    std::chrono::steady_clock::time_point since_;
    double seconds_ = 0;
};

}  // namespace engine
