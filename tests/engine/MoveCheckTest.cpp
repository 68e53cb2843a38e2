// When a move may delete its source: the copy's size and kind are checked as
// well as the source's, on real files.

#include <gtest/gtest.h>

#include "EngineHarness.h"
#include "MoveCheck.h"

using namespace enginetest;

TEST(EngineMoveCheck, TheSourceGoesOnlyWhenItsDataAreInTheDestination) {
    TempDir dir;
    makeTree(dir / "src", {{"file", "0123456789", 100}});
    makeTree(dir / "good", {{"file", "0123456789", 100}});
    makeTree(dir / "short", {{"file", "01234", 100}});
    makeTree(dir / "grown", {{"file", "0123456789+", 100}});
    makeTree(dir / "changed", {{"file", "0123456789", 200}});
    makeTree(dir / "empty", {});
    const engine::FileInfo listed = engine::readFileInfo(dir / "src/file");
    ASSERT_TRUE(listed.exists);
    struct Case {
        const char* name;
        const char* source;  // the source as it is when the copy is done
        const char* copy;
        bool mayGo;
    };
    const Case cases[] = {
        {"complete copy", "src", "good", true},
        {"copy shorter than the source", "src", "short", false},
        {"copy longer than the source", "src", "grown", false},
        {"no copy", "src", "empty", false},
        {"source changed in time while read", "changed", "good", false},
        {"source changed in size while read", "grown", "good", false},
        {"source gone", "empty", "good", false},
    };
    for (const Case& c : cases) {
        const engine::FileInfo sourceNow = engine::readFileInfo(dir / (std::string(c.source) + "/file"));
        const engine::FileInfo copy = engine::readFileInfo(dir / (std::string(c.copy) + "/file"));
        EXPECT_EQ(engine::sourceMayGo(listed, sourceNow, copy, false), c.mayGo) << c.name;
    }
}
