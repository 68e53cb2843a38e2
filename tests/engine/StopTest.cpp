// Stopping: SIGTERM, SIGINT or eight bytes of value 3 on standard input end
// the run with the summary, the 8 bit in the exit code, no temporary file and
// no target that is not a complete copy.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "EngineHarness.h"

using namespace enginetest;

namespace {

enum class How { Term, Interrupt, InputBytes };

class Stop : public ::testing::TestWithParam<How> {};

TEST_P(Stop, EndsWithSummaryAndNoPartialTarget) {
    TempDir dir;
    std::vector<Item> items;
    for (int i = 0; i < 50; ++i) items.push_back({"f" + std::to_string(100 + i), std::string(10000 + i, 'a' + i % 26)});
    items.push_back({"zz-blocked", "cannot be copied"});
    makeTree(dir / "src", items);
    makeTree(dir / "dst", {{"zz-blocked", "older", 5000}});
    // The last file cannot replace its older copy, so the engine waits before its retry.
    ImmutableFile blocked(dir / "dst/zz-blocked");
    if (!blocked.isSet()) GTEST_SKIP() << "making a file immutable needs root and a file system that has the flag";

    EngineProcess engine({dir / "src", dir / "dst", "/R:5", "/W:30"});
    ASSERT_TRUE(engine.waitForOutput("Retrying...", 20000));
    switch (GetParam()) {
        case How::Term: engine.signal(SIGTERM); break;
        case How::Interrupt: engine.signal(SIGINT); break;
        case How::InputBytes: engine.writeInput(std::string(8, '\x03')); break;
    }
    RunResult r = engine.finish(20000);

    EXPECT_NE(r.exitCode & 8, 0) << r.output;
    EXPECT_NE(r.output.find("Total    Copied   Skipped  Mismatch    FAILED    Extras"), std::string::npos);
    EXPECT_NE(r.output.find("Stopped by request"), std::string::npos);
    Tree after = readTree(dir / "dst");
    for (const auto& item : items) {
        auto found = after.find(item.path);
        if (found != after.end() && item.path != "zz-blocked") {
            EXPECT_EQ(found->second, item.content) << item.path;
        }
    }
    for (const auto& [path, content] : after)
        EXPECT_EQ(path.find(".tvpart"), std::string::npos) << path;
}

INSTANTIATE_TEST_SUITE_P(Engine, Stop, ::testing::Values(How::Term, How::Interrupt, How::InputBytes));

// Even a run that is killed leaves no name behind for a new file that was
// being written: it is linked into the directory only when complete.
TEST(EngineStopKill, KilledRunLeavesNoPartialFile) {
    TempDir dir;
    const std::string big(96 << 20, 'k');
    makeTree(dir / "src", {{"big.bin", big}});
    EngineProcess engine({dir / "src", dir / "dst", "/R:0", "/W:0"});
    ASSERT_TRUE(engine.waitForOutput("New File", 20000));
    engine.signal(SIGKILL);
    engine.finish(20000);
    Tree after = readTree(dir / "dst");
    for (const auto& [path, content] : after) {
        EXPECT_EQ(path.find(".tvpart"), std::string::npos) << path;
        if (path == "big.bin") {
            EXPECT_EQ(content.size(), big.size());
        }
    }
}

TEST(EngineStopInput, FewerThanEightBytesAndEndOfInputDoNotStop) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "a"}});
    EngineProcess engine({dir / "src", dir / "dst", "/R:0", "/W:0"});
    engine.writeInput(std::string(7, '\x03') + "x" + std::string(3, '\x03'));
    engine.closeInput();
    RunResult r = engine.finish();
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_EQ(readText(dir / "dst/a.txt"), "a");
}

}  // namespace
