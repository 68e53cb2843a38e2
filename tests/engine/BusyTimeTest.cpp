// The "Copied" time of copies that overlap counts every moment once.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "BusyTime.h"

namespace {

TEST(EngineBusyTime, OverlappingCopiesCountOnce) {
    engine::BusyTime busy;
    const auto start = std::chrono::steady_clock::now();
    busy.begin();
    busy.begin();  // a second copy while the first runs
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    busy.end();
    busy.end();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(busy.seconds(), 0.1);
    EXPECT_LE(busy.seconds(), wall);
}

TEST(EngineBusyTime, IdleGapsDoNotCount) {
    engine::BusyTime busy;
    busy.begin();
    busy.end();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    busy.begin();
    busy.end();
    EXPECT_LT(busy.seconds(), 0.1);
}

}  // namespace
