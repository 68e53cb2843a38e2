// Never lose data: links are not followed into loops, deleting a link never
// deletes its target, nothing outside the purged tree goes, a destination
// inside the source is not copied into itself, the copy never leaves a
// temporary file behind and sets mode and times.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>

#include "EngineHarness.h"

using namespace enginetest;
namespace fs = std::filesystem;

namespace {

TEST(EngineSafety, PurgeRemovesALinkButNotWhatItPointsTo) {
    TempDir dir;
    makeTree(dir / "outside", {{"precious.txt", "keep me"}, {"d/inner.txt", "keep too"}});
    makeTree(dir / "src", {{"a.txt", "a"}});
    makeTree(dir / "dst", {});
    fs::create_directory_symlink(dir / "outside/d", dir / "dst/linkdir");
    fs::create_symlink(dir / "outside/precious.txt", dir / "dst/linkfile");
    RunResult r = runEngine({dir / "src", dir / "dst", "/MIR", "/R:0", "/W:0"});
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_EQ(readTree(dir / "dst"), (Tree{{"a.txt", "a"}}));
    EXPECT_EQ(readTree(dir / "outside"),
              (Tree{{"precious.txt", "keep me"}, {"d/", ""}, {"d/inner.txt", "keep too"}}));
}

// A link in the destination is never entered: /MIR replaces it by a folder.
TEST(EngineSafety, NoPurgeInsideADestinationDirectoryReachedThroughALink) {
    TempDir dir;
    makeTree(dir / "outside", {{"other.txt", "not ours"}});
    makeTree(dir / "src", {{"sub/a.txt", "a"}});
    makeTree(dir / "dst", {});
    fs::create_directory_symlink(dir / "outside", dir / "dst/sub");
    RunResult r = runEngine({dir / "src", dir / "dst", "/MIR", "/R:0", "/W:0"});
    EXPECT_EQ(readTree(dir / "outside"), (Tree{{"other.txt", "not ours"}})) << r.output;
    EXPECT_EQ(readTree(dir / "dst"), (Tree{{"sub/", ""}, {"sub/a.txt", "a"}})) << r.output;
}

TEST(EngineSafety, LinkLoopInTheSourceIsNotFollowed) {
    TempDir dir;
    makeTree(dir / "src", {{"a/x.txt", "x"}});
    fs::create_directory_symlink("..", dir / "src/a/back");
    RunResult r = runEngine({dir / "src", dir / "dst", "/E", "/R:0", "/W:0"});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_EQ(readTree(dir / "dst"), (Tree{{"a/", ""}, {"a/x.txt", "x"}}));
}

TEST(EngineSafety, LinkedDirectoryIsCopiedLikeAJunction) {
    TempDir dir;
    makeTree(dir / "data", {{"d.txt", "d"}});
    makeTree(dir / "src", {{"a.txt", "a"}});
    fs::create_directory_symlink(dir / "data", dir / "src/linked");
    RunResult r = runEngine({dir / "src", dir / "dst", "/E", "/MOVE", "/R:0", "/W:0"});
    EXPECT_EQ(readTree(dir / "dst"), (Tree{{"a.txt", "a"}, {"linked/", ""}, {"linked/d.txt", "d"}})) << r.output;
    // /MOVE deletes nothing that it reached through the link.
    EXPECT_EQ(readTree(dir / "data"), (Tree{{"d.txt", "d"}}));
}

TEST(EngineSafety, ExcludedLinksAreNotCopied) {
    TempDir dir;
    makeTree(dir / "data", {{"d.txt", "d"}});
    makeTree(dir / "src", {{"a.txt", "a"}});
    fs::create_directory_symlink(dir / "data", dir / "src/linked");
    fs::create_symlink(dir / "data/d.txt", dir / "src/file.lnk");
    RunResult r = runEngine({dir / "src", dir / "dst", "/E", "/XJ", "/R:0", "/W:0"});
    EXPECT_EQ(readTree(dir / "dst"), (Tree{{"a.txt", "a"}})) << r.output;
}

TEST(EngineSafety, DestinationInsideTheSourceIsLeftOut) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "a"}, {"s/b.txt", "b"}});
    RunResult r = runEngine({dir / "src", dir / "src/backup", "/E", "/R:0", "/W:0"});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_EQ(readTree(dir / "src/backup"), (Tree{{"a.txt", "a"}, {"s/", ""}, {"s/b.txt", "b"}}));
    // A second run finds everything in place and copies nothing into itself.
    RunResult again = runEngine({dir / "src", dir / "src/backup", "/MIR", "/R:0", "/W:0"});
    EXPECT_EQ(again.exitCode, 0) << again.output;
}

TEST(EngineSafety, MirrorIntoAParentKeepsTheSource) {
    TempDir dir;
    makeTree(dir / "top", {{"src/a.txt", "a"}, {"old.txt", "o"}});
    RunResult r = runEngine({dir / "top/src", dir / "top", "/MIR", "/R:0", "/W:0"});
    EXPECT_EQ(readTree(dir / "top/src"), (Tree{{"a.txt", "a"}})) << r.output;
    EXPECT_FALSE(fs::exists(dir / "top/old.txt"));
}

// The source lies inside the destination and holds a directory of its own
// name (at the top, or two levels down): the walk meets the source root as a
// destination directory and must neither write, purge nor move into it.
struct SourceInsideCase {
    const char* name;
    std::string sourceRoot;  // relative to the destination "D"
    std::vector<Item> tree;  // the whole of "D" before the run
    std::vector<std::string> switches;
    Tree expected;           // the whole of "D" after
};

std::ostream& operator<<(std::ostream& os, const SourceInsideCase& c) { return os << c.name; }

const std::vector<Item> kTop = {{"proj/a.txt", "a"}, {"proj/proj/c.txt", "c"}};
const Tree kTopKept = {{"proj/", ""}, {"proj/a.txt", "a"}, {"proj/proj/", ""}, {"proj/proj/c.txt", "c"}};
const std::vector<Item> kDeep = {{"x/y/a.txt", "a"}, {"x/y/x/b.txt", "b"}, {"x/y/x/y/c.txt", "c"}};
const Tree kDeepKept = {{"x/", ""}, {"x/y/", ""}, {"x/y/a.txt", "a"}, {"x/y/x/", ""}, {"x/y/x/b.txt", "b"},
                        {"x/y/x/y/", ""}, {"x/y/x/y/c.txt", "c"}};

Tree with(Tree tree, const Tree& more) {
    tree.insert(more.begin(), more.end());
    return tree;
}

const SourceInsideCase kSourceInside[] = {
    {"TopMirror", "proj", kTop, {"/MIR"}, with(kTopKept, {{"a.txt", "a"}})},
    {"TopE", "proj", kTop, {"/E"}, with(kTopKept, {{"a.txt", "a"}})},
    {"TopMove", "proj", kTop, {"/MOVE", "/E"},
     {{"a.txt", "a"}, {"proj/", ""}, {"proj/proj/", ""}, {"proj/proj/c.txt", "c"}}},
    {"DeepMirror", "x/y", kDeep, {"/MIR"}, with(kDeepKept, {{"a.txt", "a"}, {"x/b.txt", "b"}})},
    {"DeepE", "x/y", kDeep, {"/E"}, with(kDeepKept, {{"a.txt", "a"}, {"x/b.txt", "b"}})},
    {"DeepMove", "x/y", kDeep, {"/MOVE", "/E"},
     {{"a.txt", "a"}, {"x/", ""}, {"x/b.txt", "b"}, {"x/y/", ""}, {"x/y/x/", ""}, {"x/y/x/y/", ""},
      {"x/y/x/y/c.txt", "c"}}},
};

class SourceInsideTheDestination : public ::testing::TestWithParam<SourceInsideCase> {};

TEST_P(SourceInsideTheDestination, SourceRootIsNeverWrittenPurgedOrMovedInto) {
    const SourceInsideCase& c = GetParam();
    TempDir dir;
    makeTree(dir / "D", c.tree);
    std::vector<std::string> args = {dir / ("D/" + c.sourceRoot), dir / "D", "/R:0", "/W:0"};
    args.insert(args.end(), c.switches.begin(), c.switches.end());
    RunResult r = runEngine(args);
    EXPECT_EQ(r.exitCode, 1 | 4) << r.output;
    EXPECT_EQ(readTree(dir / "D"), c.expected) << r.output;
    const std::string line = "\tSkipped, this destination directory is the source or lies inside it\t" +
                             (dir / ("D/" + c.sourceRoot)) + "/\n";
    ASSERT_NE(r.output.find(line), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(line), r.output.rfind(line)) << "reported once\n" << r.output;
    EXPECT_EQ(summaryRow(r.output, "Dirs")[3], 1) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Engine, SourceInsideTheDestination, ::testing::ValuesIn(kSourceInside),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EngineSafety, DestinationLinkIntoTheSourceIsNotWrittenThrough) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "a"}, {"sub/b.txt", "b"}});
    makeTree(dir / "dst", {});
    fs::create_directory_symlink(dir / "src/sub", dir / "dst/sub");
    fs::create_directory_symlink(dir / "src", dir / "dst/back");
    makeTree(dir / "src", {{"back/", ""}});  // the source's "back" maps onto the link to the source root
    const Tree before = readTree(dir / "src");
    // Without /PURGE each link is a mismatch; /MIR replaces the links by folders.
    RunResult kept = runEngine({dir / "src", dir / "dst", "/E", "/IS", "/R:0", "/W:0"}, {{"LANG", "de_DE.UTF-8"}});
    EXPECT_EQ(readTree(dir / "src"), before) << kept.output;
    EXPECT_EQ(kept.exitCode, 1 | 4) << kept.output;
    EXPECT_EQ(summaryRow(kept.output, "Verzeich.").at(3), 2) << kept.output;
    RunResult r = runEngine({dir / "src", dir / "dst", "/MIR", "/IS", "/R:0", "/W:0"}, {{"LANG", "de_DE.UTF-8"}});
    EXPECT_EQ(readTree(dir / "src"), before) << r.output;
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_EQ(readTree(dir / "dst"), (Tree{{"a.txt", "a"}, {"back/", ""}, {"sub/", ""}, {"sub/b.txt", "b"}})) << r.output;
}

TEST(EngineSafety, CopyCarriesModeAndTimesAndLeavesNoTemporaryFile) {
    TempDir dir;
    makeTree(dir / "src", {{"run.sh", "#!/bin/sh\n", 5000}});
    ::chmod((dir / "src/run.sh").c_str(), 0751);
    // A partial file left by an earlier run (marked as the engine's) lends the
    // copy neither its mode nor its data, and goes.
    makeTree(dir / "dst", {{".run.sh.tvpart", "left over"}});
    ::chmod((dir / "dst/.run.sh.tvpart").c_str(), 0600);
    const std::string mark = "9 7 run.sh";
    if (::setxattr((dir / "dst/.run.sh.tvpart").c_str(), "user.tralvisync.partial", mark.data(), mark.size(), 0) != 0)
        GTEST_SKIP() << "this file system keeps no user attributes";
    RunResult r = runEngine({dir / "src", dir / "dst", "/R:0", "/W:0"});
    ASSERT_EQ(r.exitCode, 1) << r.output;
    struct stat s, d;
    ASSERT_EQ(::stat((dir / "src/run.sh").c_str(), &s), 0);
    ASSERT_EQ(::stat((dir / "dst/run.sh").c_str(), &d), 0);
    EXPECT_EQ(d.st_mode & 07777, 0751u);
    EXPECT_EQ(d.st_mtim.tv_sec, s.st_mtim.tv_sec);
    EXPECT_EQ(d.st_mtim.tv_nsec, s.st_mtim.tv_nsec);
    EXPECT_EQ(readTree(dir / "dst"), (Tree{{"run.sh", "#!/bin/sh\n"}}));
}

TEST(EngineSafety, ReadOnlyAttributeAddedAndTweakedFileCopiedOnlyWithIT) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "a"}});
    RunResult r = runEngine({dir / "src", dir / "dst", "/A+:R", "/R:0", "/W:0"});
    ASSERT_EQ(r.exitCode, 1) << r.output;
    struct stat d;
    ASSERT_EQ(::stat((dir / "dst/a.txt").c_str(), &d), 0);
    EXPECT_EQ(d.st_mode & 0222, 0u);
    // Same time and size, other permissions: tweaked, skipped unless /IT.
    RunResult skipped = runEngine({dir / "src", dir / "dst", "/V", "/R:0", "/W:0"});
    EXPECT_EQ(skipped.exitCode, 0) << skipped.output;
    EXPECT_NE(skipped.output.find("tweaked"), std::string::npos);
    RunResult copied = runEngine({dir / "src", dir / "dst", "/IT", "/R:0", "/W:0"});
    EXPECT_EQ(copied.exitCode, 1) << copied.output;
    EXPECT_NE(copied.output.find("Tweaked"), std::string::npos);
    ASSERT_EQ(::stat((dir / "dst/a.txt").c_str(), &d), 0);
    EXPECT_NE(d.st_mode & 0200, 0u);
}

TEST(EngineSafety, FailedCopyIsRetriedAndReportedWithoutTouchingTheTarget) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "new", 10}});
    makeTree(dir / "dst", {{"a.txt", "old", 500}});
    // A target that cannot be replaced makes every attempt fail.
    ImmutableFile blocked(dir / "dst/a.txt");
    if (!blocked.isSet()) GTEST_SKIP() << "making a file immutable needs root and a file system that has the flag";
    RunResult r = runEngine({dir / "src", dir / "dst", "/R:2", "/W:0"});
    EXPECT_EQ(r.exitCode, 8) << r.output;
    EXPECT_EQ(readText(dir / "dst/a.txt"), "old");
    EXPECT_NE(r.output.find("ERROR 1 (0x00000001) Copying File"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Waiting 0 seconds... Retrying..."), std::string::npos);
    EXPECT_NE(r.output.find("ERROR: RETRY LIMIT EXCEEDED."), std::string::npos);
    EXPECT_EQ(summaryRow(r.output, "Files"), (std::vector<long long>{1, 0, 0, 0, 1, 0}));
}

// A partial file is the engine's own only with its mark (the source's size,
// time and the target's name in user.tralvisync.partial); its first bytes are
// set apart here so that resuming can be told from copying afresh.
TEST(EngineSafety, RestartableCopyResumesOnlyItsOwnPartialOfTheSameSourceVersion) {
    TempDir dir;
    makeTree(dir / "src", {{"a.bin", "0123456789"}});
    struct stat s;
    ASSERT_EQ(::stat((dir / "src/a.bin").c_str(), &s), 0);
    const std::string sameVersion =
        "10 " + std::to_string(std::int64_t(s.st_mtim.tv_sec) * 1000000000 + s.st_mtim.tv_nsec) + " a.bin";
    struct Case {
        std::string mark;  // empty: none
        int exitCode;
        Tree after;
    } cases[] = {
        {sameVersion, 1, {{"a.bin", "ABCD456789"}}},
        {"10 7 a.bin", 1, {{"a.bin", "0123456789"}}},  // another version of the source: copied afresh
        {"", 3, {{"a.bin", "0123456789"}, {".a.bin.tvpart", "ABCD"}}},  // not the engine's: an extra file
    };
    for (const Case& c : cases) {
        const std::string dst = dir / ("dst" + std::to_string(&c - cases));
        makeTree(dst, {{".a.bin.tvpart", "ABCD"}});
        const std::string partial = dst + "/.a.bin.tvpart";
        if (!c.mark.empty() &&
            ::setxattr(partial.c_str(), "user.tralvisync.partial", c.mark.data(), c.mark.size(), 0) != 0)
            GTEST_SKIP() << "this file system keeps no user attributes";
        RunResult r = runEngine({dir / "src", dst, "/Z", "/R:0", "/W:0"});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.mark << r.output;
        EXPECT_EQ(readTree(dst), c.after) << c.mark << r.output;
    }
}

TEST(EngineSafety, DirectoryTimesAndFixesOfSkippedFiles) {
    TempDir dir;
    makeTree(dir / "src", {{"d/a.txt", "a", 3000}});
    timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "src/d").c_str(), old, 0), 0);
    RunResult r = runEngine({dir / "src", dir / "dst", "/E", "/DCOPY:T", "/R:0", "/W:0"});
    ASSERT_EQ(r.exitCode, 1) << r.output;
    struct stat d;
    ASSERT_EQ(::stat((dir / "dst/d").c_str(), &d), 0);
    EXPECT_EQ(d.st_mtim.tv_sec, 1000000000);

    // A skipped file gets its permission bits back with /SECFIX.
    ::chmod((dir / "dst/d/a.txt").c_str(), 0600);
    ::chmod((dir / "src/d/a.txt").c_str(), 0644);
    RunResult fixed = runEngine({dir / "src", dir / "dst", "/E", "/SECFIX", "/R:0", "/W:0"});
    EXPECT_EQ(fixed.exitCode, 0) << fixed.output;
    ASSERT_EQ(::stat((dir / "dst/d/a.txt").c_str(), &d), 0);
    EXPECT_EQ(d.st_mode & 0777, 0644u);
}

}  // namespace
