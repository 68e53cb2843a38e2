// Symbolic links: kept as links with /SL (dangling, to a directory, to a
// device; compared by target text and time; purged as links), left out by
// /XJ /XJD /XJF, and links that lead in a circle skipped with a line.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "EngineHarness.h"

using namespace enginetest;
namespace fs = std::filesystem;

namespace {

bool has(const RunResult& r, const std::string& text) { return r.output.find(text) != std::string::npos; }

// lstat reads the link's own time, not its target's, so a dangling link still yields a value; a
// failed lstat leaves a zeroed time.
timespec linkTime(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mtim;
}

// AT_SYMLINK_NOFOLLOW sets the access and modification times of the link itself; following it
// would fail on "dangling" and "ping", or would change a target.
void setLinkTime(const std::string& path, time_t seconds) {
    timespec ts[2] = {{seconds, 0}, {seconds, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), ts, AT_SYMLINK_NOFOLLOW);
}

// A source of every kind of link: "dangling" to nothing, "dirlink" to a
// directory, "null" to a device, "filelink" to a file, "ping"/"pong" to each other.
void makeLinkSource(const TempDir& dir) {
    makeTree(dir / "src", {{"d/x.txt", "x"}, {"f.txt", "f"}});
    fs::create_symlink("nowhere", dir / "src/dangling");
    fs::create_directory_symlink("d", dir / "src/dirlink");
    fs::create_symlink("/dev/null", dir / "src/null");
    fs::create_symlink("f.txt", dir / "src/filelink");
    fs::create_symlink("pong", dir / "src/ping");
    fs::create_symlink("ping", dir / "src/pong");
    // Every link gets the same fixed time, so a later run finds it equal to its copy and skips it.
    for (const char* link : {"dangling", "dirlink", "null", "filelink", "ping", "pong"})
        setLinkTime(dir / ("src/" + std::string(link)), 1000000000);
}

// Links appear as "->" plus their target text; "dirlink" stays a link and is not copied as a
// directory.
const Tree kLinksKept = {{"d/", ""},          {"d/x.txt", "x"},           {"f.txt", "f"},         {"dangling", "->nowhere"},
                         {"dirlink", "->d"}, {"filelink", "->f.txt"}, {"null", "->/dev/null"}, {"ping", "->pong"},
                         {"pong", "->ping"}};

TEST(EngineLinks, KeptAsLinksWithTheirTargetTextAndTimeAndARerunCopiesNothing) {
    TempDir dir;
    makeLinkSource(dir);
    RunResult r = runEngine({dir / "src", dir / "dst", "/E", "/SL", "/R:0", "/W:0"});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_EQ(readTree(dir / "dst"), kLinksKept) << r.output;
    EXPECT_EQ(linkTime(dir / "dst/dangling").tv_sec, 1000000000);
    // Eight files: f.txt, d/x.txt and the six links, all copied, with the directory link counted
    // as a file.
    EXPECT_EQ(summaryRow(r.output, "Files"), (std::vector<long long>{8, 8, 0, 0, 0, 0})) << r.output;

    RunResult again = runEngine({dir / "src", dir / "dst", "/MIR", "/SL", "/R:0", "/W:0"});
    EXPECT_EQ(again.exitCode, 0) << again.output;
    // The same eight now fall in the third count and none in the second, because the rerun finds
    // every link equal by target text and time.
    EXPECT_EQ(summaryRow(again.output, "Files"), (std::vector<long long>{8, 0, 8, 0, 0, 0})) << again.output;
    EXPECT_EQ(readTree(dir / "dst"), kLinksKept);
}

TEST(EngineLinks, ChangedTargetTextReplacesTheLinkNotWhatItPointsTo) {
    TempDir dir;
    makeTree(dir / "outside", {{"precious.txt", "keep me"}});
    makeTree(dir / "src", {});
    makeTree(dir / "dst", {});
    fs::create_symlink("new-target", dir / "src/cfg");
    // The destination link points at an absolute path outside the tree; writing through it would
    // overwrite precious.txt, which the last check guards.
    fs::create_symlink(dir / "outside/precious.txt", dir / "dst/cfg");
    setLinkTime(dir / "src/cfg", 1000000000);
    setLinkTime(dir / "dst/cfg", 1000000000);  // same time: the text alone tells them apart
    RunResult r = runEngine({dir / "src", dir / "dst", "/SL", "/R:0", "/W:0"});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_TRUE(has(r, "Changed")) << r.output;
    EXPECT_EQ(readTree(dir / "dst"), (Tree{{"cfg", "->new-target"}}));
    EXPECT_EQ(readTree(dir / "outside"), (Tree{{"precious.txt", "keep me"}}));
}

// The destination's extra links, one of them to a directory, are purged as links; exit code 2
// marks extras with nothing copied, and the outside files, d/inner.txt included, must remain.
TEST(EngineLinks, MirrorPurgesALinkWithoutTouchingItsTarget) {
    TempDir dir;
    makeTree(dir / "outside", {{"precious.txt", "keep me"}, {"d/inner.txt", "keep too"}});
    makeTree(dir / "src", {{"a.txt", "a"}});
    makeTree(dir / "dst", {{"a.txt", "a"}});
    fs::create_directory_symlink(dir / "outside/d", dir / "dst/linkdir");
    fs::create_symlink(dir / "outside/precious.txt", dir / "dst/linkfile");
    RunResult r = runEngine({dir / "src", dir / "dst", "/MIR", "/SL", "/R:0", "/W:0"});
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_EQ(readTree(dir / "dst"), (Tree{{"a.txt", "a"}})) << r.output;
    EXPECT_EQ(readTree(dir / "outside"), (Tree{{"precious.txt", "keep me"}, {"d/", ""}, {"d/inner.txt", "keep too"}}));
}

TEST(EngineLinks, ExcludingSwitchesStillLeaveLinksOut) {
    struct Case {
        std::string switchName;
        Tree expected;
    } cases[] = {
        {"/XJ", {{"d/", ""}, {"d/x.txt", "x"}, {"f.txt", "f"}}},
        {"/XJD", {{"d/", ""}, {"d/x.txt", "x"}, {"f.txt", "f"}, {"dangling", "->nowhere"}, {"filelink", "->f.txt"},
                  {"null", "->/dev/null"}, {"ping", "->pong"}, {"pong", "->ping"}}},
        {"/XJF", {{"d/", ""}, {"d/x.txt", "x"}, {"f.txt", "f"}, {"dirlink", "->d"}}},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh directory, so no copy from an earlier switch is seen.
        TempDir dir;
        makeLinkSource(dir);
        RunResult r = runEngine({dir / "src", dir / "dst", "/E", "/SL", c.switchName, "/R:0", "/W:0"});
        EXPECT_EQ(r.exitCode, 1) << c.switchName << "\n" << r.output;
        EXPECT_EQ(readTree(dir / "dst"), c.expected) << c.switchName << "\n" << r.output;
    }
}

// Followed (without /SL), two links pointing at each other lead nowhere: one
// line each, no failure, and the same on every run; their copies are kept.
TEST(EngineLinks, LinksInACircleAreSkippedWithALineOnEveryRun) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "a"}});
    fs::create_symlink("pong", dir / "src/ping");
    fs::create_symlink("ping", dir / "src/pong");
    // The destination already holds a regular file named ping, which /MIR must keep.
    makeTree(dir / "dst", {{"ping", "an earlier copy"}});
    for (int run = 0; run < 2; ++run) {
        RunResult r = runEngine({dir / "src", dir / "dst", "/MIR", "/R:0", "/W:0"});
        // The first run copies a.txt (exit 1); the second finds it equal and copies nothing (exit
        // 0).
        EXPECT_EQ(r.exitCode, run == 0 ? 1 : 0) << r.output;
        // The exact line, tabs and padding included, must appear for each link of the circle on
        // both runs.
        EXPECT_TRUE(has(r, "link loop  \t             4\tping\n")) << r.output;
        EXPECT_TRUE(has(r, "link loop  \t             4\tpong\n")) << r.output;
        // The fifth count must stay zero: as the comment above says, the circle is no failure.
        EXPECT_EQ(summaryRow(r.output, "Files")[4], 0) << r.output;
        EXPECT_EQ(readTree(dir / "dst"), (Tree{{"a.txt", "a"}, {"ping", "an earlier copy"}}));
    }
}

}  // namespace
