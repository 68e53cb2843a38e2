/*
 * Sums the wall time during which at least one begin lacks its end: the first begin starts the
 * clock, and the last end stops it.
 */
#include "BusyTime.h"

namespace engine {

void BusyTime::begin() {
    std::lock_guard lock(mutex_);
    if (running_++ == 0) since_ = std::chrono::steady_clock::now();
}

void BusyTime::end() {
    std::lock_guard lock(mutex_);
    if (--running_ == 0) seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - since_).count();
}

double BusyTime::seconds() {
    std::lock_guard lock(mutex_);
    return seconds_;
}

}  // namespace engine
