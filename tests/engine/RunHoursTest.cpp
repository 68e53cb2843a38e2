// /RH and /PF on the real clock: the test picks a time zone in which the
// local time now is just before a window opens or closes, as a run started
// at that hour would see it.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "EngineHarness.h"

using namespace enginetest;

namespace {

// A POSIX TZ value in which the local time now is the given time of day.
std::string zoneWhereNowIs(int hour, int minute, int second) {
    const long utc = long(std::time(nullptr) % 86400);
    long offset = utc - (hour * 3600L + minute * 60L + second);  // local = UTC - offset
    offset = ((offset % 86400) + 86400) % 86400;
    if (offset > 43200) offset -= 86400;
    const long a = offset < 0 ? -offset : offset;
    char zone[48];
    std::snprintf(zone, sizeof zone, "TST%c%02ld:%02ld:%02ld", offset < 0 ? '-' : '+', a / 3600, a / 60 % 60, a % 60);
    return zone;
}

std::vector<Item> files(int count, std::size_t size) {
    std::vector<Item> items;
    for (int i = 0; i < count; ++i) items.push_back({"f" + std::to_string(100 + i) + ".bin", std::string(size, 'x')});
    return items;
}

TEST(EngineRunHours, ARunOutsideTheWindowWaitsUntilItOpens) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "alpha"}});
    EngineProcess engine({dir / "src", dir / "dst", "/RH:0900-1000", "/R:0", "/W:0"},
                         {{"TZ", zoneWhereNowIs(8, 59, 57)}, {"LANG", "C"}});
    ASSERT_TRUE(engine.waitForOutput("Waiting for the run hours to begin at 09:00", 10000));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_TRUE(readTree(dir / "dst").empty()) << "nothing is copied before the window opens";
    RunResult r = engine.finish(20000);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_EQ(readTree(dir / "dst"), (Tree{{"a.txt", "alpha"}}));
}

// A window over midnight that excludes noon: the run waits until stopped.
TEST(EngineRunHours, AWaitingRunEndsAsStoppedWithNothingCopied) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "alpha"}});
    EngineProcess engine({dir / "src", dir / "dst", "/RH:2200-0600", "/R:0", "/W:0"},
                         {{"TZ", zoneWhereNowIs(12, 0, 0)}, {"LANG", "C"}});
    ASSERT_TRUE(engine.waitForOutput("Waiting for the run hours to begin at 22:00", 10000));
    engine.signal(SIGTERM);
    RunResult r = engine.finish(20000);
    EXPECT_TRUE(r.exitCode & 8) << r.exitCode << r.output;
    EXPECT_TRUE(readTree(dir / "dst").empty());
}

// Twenty files of 64 KiB with a pause of 250 ms each take some five seconds;
// the window closes after one or two. With /PF the run stops there, without
// it the run that began in time goes on to the end.
TEST(EngineRunHours, PerFileHoursStopTheRunWhenTheWindowCloses) {
    for (bool perFile : {true, false}) {
        TempDir dir;
        makeTree(dir / "src", files(20, 64 << 10));
        std::vector<std::string> args = {dir / "src", dir / "dst", "/RH:0900-1000", "/IPG:250", "/R:0", "/W:0"};
        if (perFile) args.push_back("/PF");
        RunResult r = runEngine(args, {{"TZ", zoneWhereNowIs(9, 59, 58)}, {"LANG", "C"}});
        const std::size_t copied = readTree(dir / "dst").size();
        if (perFile) {
            EXPECT_TRUE(r.exitCode & 8) << r.exitCode << r.output;
            EXPECT_NE(r.output.find("The run hours are over"), std::string::npos) << r.output;
            EXPECT_GT(copied, 0u);
            EXPECT_LT(copied, 20u);
        } else {
            EXPECT_EQ(r.exitCode, 1) << r.output;
            EXPECT_EQ(copied, 20u);
        }
    }
}

}  // namespace
