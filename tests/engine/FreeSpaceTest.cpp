// /LFSM on a small tmpfs: the run pauses before a copy would leave less than
// the floor free, and goes on once space is freed.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "EngineHarness.h"

using namespace enginetest;

namespace {

// A tmpfs of the given size, unmounted with its owner whatever the test does.
class SmallTmpfs {
public:
    SmallTmpfs(const std::string& path, const char* size) : path_(path) {
        ::mkdir(path.c_str(), 0700);
        mounted_ = ::mount("tmpfs", path.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
    }
    ~SmallTmpfs() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

private:
    std::string path_;
    bool mounted_ = false;
};

TEST(EngineFreeSpace, PausesOnLowSpaceAndGoesOnWhenSpaceIsFreed) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    TempDir dir;
    SmallTmpfs fs(dir / "small", "8m");
    if (!fs.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    makeTree(dir / "src", {{"a.bin", std::string(1 << 20, 'a')}, {"b.bin", std::string(3 << 19, 'b')}});
    const std::string filler = dir / "small/filler";
    std::ofstream(filler, std::ios::binary) << std::string(5 << 20, 'f');  // 3 MiB stay free

    // a (1 MiB) leaves 2 MiB; b (1.5 MiB) would leave 0.5 MiB, below the floor of 1 MiB.
    EngineProcess engine({dir / "src", dir / "small/dst", "/LFSM:1M", "/R:0", "/W:0"}, {{"LANG", "C"}});
    ASSERT_TRUE(engine.waitForOutput("Low free space on the destination", 20000));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_EQ(readTree(dir / "small/dst").count("b.bin"), 0u) << "b waits while the space is short";
    EXPECT_EQ(readTree(dir / "small/dst").count("a.bin"), 1u);
    std::remove(filler.c_str());
    RunResult r = engine.finish(20000);
    const Tree copied = readTree(dir / "small/dst");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_EQ(copied.size(), 2u);
    EXPECT_EQ(r.output.find("ERROR"), std::string::npos) << r.output;
}

}  // namespace
