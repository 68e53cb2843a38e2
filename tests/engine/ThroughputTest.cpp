// The throughput switches change how the data moves, never what arrives:
// /IoMaxSize, /IoRate, /IPG, /Threshold, /NOCLONE, /NOOFFLOAD and /SPARSE.
// Their speed is measured by bench/engine/throttle_bench.sh, not here.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <regex>

#include "EngineHarness.h"
#include "Fd.h"

using namespace enginetest;

namespace {

std::string pattern(std::size_t size) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = char('a' + (i * 7 + i / 4093) % 26);
    return s;
}

TEST(EngineThroughput, EveryPaceDeliversTheSameData) {
    const std::vector<std::vector<std::string>> paces = {
        {"/IoMaxSize:4K"},           {"/IoMaxSize:1000", "/NOCLONE"}, {"/IoRate:64M", "/IoMaxSize:3K"},
        {"/IPG:1", "/Threshold:1M"}, {"/NOOFFLOAD", "/MT:4"},         {"/IoRate:32M", "/Threshold:100K", "/MT:2"},
        {"/J"},                      {"/J", "/IoMaxSize:5000", "/MT:2"}, {"/J", "/SPARSE:n"}};
    TempDir dir;
    makeTree(dir / "src", {{"small.txt", "tiny"}, {"odd.bin", pattern(200001)}, {"big.bin", pattern(1 << 20)},
                           {"block.bin", pattern(4096)}, {"empty", ""}});
    int n = 0;
    for (const auto& pace : paces) {
        const std::string dst = dir / ("dst" + std::to_string(++n));
        std::vector<std::string> args = {dir / "src", dst, "/R:0", "/W:0"};
        args.insert(args.end(), pace.begin(), pace.end());
        RunResult r = runEngine(args);
        EXPECT_EQ(r.exitCode, 1) << pace[0] << r.output;
        EXPECT_EQ(readTree(dst), readTree(dir / "src")) << pace[0];
    }
}

// A file of 8 MiB with one byte of data at its middle: kept as holes by
// default and with /SPARSE:y, written out with /SPARSE:n.
TEST(EngineThroughput, SparseChoosesBetweenHolesAndZeros) {
    TempDir dir;
    makeTree(dir / "src", {});
    {
        engine::Fd fd(::open((dir / "src/holes.bin").c_str(), O_WRONLY | O_CREAT, 0644));
        ASSERT_EQ(::pwrite(fd.get(), "x", 1, 4 << 20), 1);
        ASSERT_EQ(::ftruncate(fd.get(), 8 << 20), 0);
    }
    auto allocated = [](const std::string& path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return std::int64_t(st.st_blocks) * 512;
    };
    if (allocated(dir / "src/holes.bin") >= (1 << 20)) GTEST_SKIP() << "this file system keeps no holes";
    for (const char* sparse : {"/SPARSE:y", "/SPARSE:n"}) {
        const std::string dst = dir / (std::string("dst") + sparse[8]);
        RunResult r = runEngine({dir / "src", dst, sparse, "/R:0", "/W:0"});
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_EQ(readText(dst + "/holes.bin"), readText(dir / "src/holes.bin"));
        if (sparse[8] == 'y') EXPECT_LT(allocated(dst + "/holes.bin"), 1 << 20);
        else EXPECT_GE(allocated(dst + "/holes.bin"), 8 << 20);
    }
}

// ramfs refuses O_DIRECT: /J says so in one line and copies buffered.
TEST(EngineThroughput, UnbufferedWhereRefusedIsNamedOnceAndCopiesBuffered) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting needs root";
    TempDir dir;
    makeTree(dir / "src", {{"a.bin", pattern(300000)}, {"b.bin", pattern(5000)}});
    const std::string mountPoint = dir / "ramfs";
    ::mkdir(mountPoint.c_str(), 0700);
    if (::mount("ramfs", mountPoint.c_str(), "ramfs", 0, nullptr) != 0) GTEST_SKIP() << "ramfs cannot be mounted";
    RunResult r = runEngine({dir / "src", mountPoint + "/dst", "/J", "/R:0", "/W:0"}, {{"LANG", "C"}});
    const Tree copied = readTree(mountPoint + "/dst");
    ::umount2(mountPoint.c_str(), MNT_DETACH);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_EQ(copied, readTree(dir / "src"));
    const std::string note = "allows no unbuffered I/O";
    const auto first = r.output.find(note);
    EXPECT_NE(first, std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(note, first + 1), std::string::npos) << r.output;
}

// /ETA: from the second file on (the first gives the rate), each copy names
// the clock time it should be done by: at the rate of /IoRate, within seconds.
TEST(EngineThroughput, EtaNamesTheArrivalOfEachFileOnceARateIsKnown) {
    TempDir dir;
    makeTree(dir / "src", {{"a.bin", pattern(256 << 10)}, {"b.bin", pattern(256 << 10)}, {"c.bin", pattern(256 << 10)}});
    RunResult r = runEngine({dir / "src", dir / "dst", "/ETA", "/NP", "/IoRate:1M", "/R:0", "/W:0"}, {{"TZ", "UTC0"}});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    const std::regex eta(R"(ETA (\d\d):(\d\d):(\d\d))");
    int found = 0;
    const long now = long(std::time(nullptr) % 86400);
    for (auto it = std::sregex_iterator(r.output.begin(), r.output.end(), eta); it != std::sregex_iterator(); ++it) {
        ++found;
        const long at = std::stol((*it)[1]) * 3600 + std::stol((*it)[2]) * 60 + std::stol((*it)[3]);
        const long ahead = ((at - now) % 86400 + 86400 + 43200) % 86400 - 43200;
        EXPECT_GE(ahead, -5) << r.output;
        EXPECT_LE(ahead, 5) << r.output;
    }
    EXPECT_EQ(found, 2) << r.output;
}

}  // namespace
