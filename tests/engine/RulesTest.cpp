// Robocopy's documented rules on real trees: links to nothing, wildcards on
// UTF-8 names, owners of folders, /MAX:0, the exit bits of extras, and the
// classes and switches that decide what is copied or counted.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "EngineHarness.h"

using namespace enginetest;
namespace fs = std::filesystem;

namespace {

// True when text occurs anywhere in the captured output. It is a plain substring search, so a
// check for ERROR also fires on any longer word or line that contains it.
bool has(const RunResult& r, const std::string& text) { return r.output.find(text) != std::string::npos; }

// Sets the access and modification times of the link itself, not of its target, so it works on
// links that point nowhere. On failure the ASSERT_EQ returns only from this helper, and the
// calling test goes on.
void setLinkTime(const std::string& path, time_t when) {
    timespec ts[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), ts, AT_SYMLINK_NOFOLLOW), 0);
}

// A link through a file leads nowhere, like a link to a missing name: left out
// without an error, and the folder's purge still runs.
TEST(EngineRules, LinksToNothingAreLeftOut) {
    // Neither target resolves: one names nothing, and the other passes through a regular file.
    // Each pass gets its own TempDir, so the second pass never sees what the first one left
    // behind.
    for (const std::string target : {"missing", "file.txt/x"}) {
        TempDir dir;
        makeTree(dir / "src", {{"file.txt", "f"}});
        makeTree(dir / "dst", {{"extra.txt", "x"}});
        fs::create_symlink(target, dir / "src/broken");
        RunResult r = runEngine({dir / "src", dir / "dst", "/MIR", "/R:0", "/W:0"});
        // 3 is 1 for the copied file.txt plus 2 for the purged extra.txt. The broken link adds no
        // failure bit.
        EXPECT_EQ(r.exitCode, 3) << target << r.output;
        EXPECT_FALSE(has(r, "ERROR")) << target << r.output;
        // Shows that the purge ran and that no link was made for the broken one.
        EXPECT_EQ(readTree(dir / "dst"), (Tree{{"file.txt", "f"}})) << target << r.output;
        // A second mirror finds nothing new and no extra, so the link is not reported as pending
        // on every run.
        EXPECT_EQ(runEngine({dir / "src", dir / "dst", "/MIR", "/R:0", "/W:0"}).exitCode, 0) << target;
    }
}

// Each pattern fails under byte-wise or ASCII-only matching. The ? must take the two-byte ü and ß
// as one character each, and ärger.txt must match Ärger.TXT by folding Ä as well as the extension.
// ok.txt survives because ?.txt matches one character and ok has two.
TEST(EngineRules, WildcardsMatchCharactersAndIgnoreCaseOfEveryLetter) {
    TempDir dir;
    makeTree(dir / "src", {{"ümlaut.txt", "1"}, {"Ärger.TXT", "2"}, {"ok.txt", "3"}, {"ß.txt", "4"}});
    RunResult r = runEngine({dir / "src", dir / "dst", "/XF", "?mlaut.txt", "ärger.txt", "?.txt", "/R:0", "/W:0"});
    EXPECT_EQ(readTree(dir / "dst"), (Tree{{"ok.txt", "3"}})) << r.output;
}

TEST(EngineRules, CopyingTheOwnerGivesFoldersTheirOwner) {
    // Giving files to another owner needs root, so without it the test is skipped rather than
    // failed.
    if (::geteuid() != 0) GTEST_SKIP() << "giving files to another user needs root";
    TempDir dir;
    makeTree(dir / "src", {{"sub/a.txt", "a"}});
    // Only the folder changes owner while a.txt keeps the test's own, so the check shows whether
    // owners reach directories and not just files.
    ASSERT_EQ(::chown((dir / "src/sub").c_str(), 65534, 65534), 0);
    // The O in /COPY:DATO asks for owners, and /E carries the walk into sub.
    RunResult r = runEngine({dir / "src", dir / "dst", "/E", "/COPY:DATO", "/R:0", "/W:0"});
    struct stat st;
    ASSERT_EQ(::stat((dir / "dst/sub").c_str(), &st), 0) << r.output;
    EXPECT_EQ(st.st_uid, 65534u) << r.output;
    EXPECT_EQ(st.st_gid, 65534u) << r.output;
}

TEST(EngineRules, MaxZeroCopiesOnlyEmptyFiles) {
    TempDir dir;
    makeTree(dir / "src", {{"empty.txt", ""}, {"a.txt", "a"}});
    RunResult r = runEngine({dir / "src", dir / "dst", "/MAX:0", "/R:0", "/W:0"});
    // The header echoes the switch, showing that a zero limit was kept and not read as no limit.
    EXPECT_TRUE(has(r, "/MAX:0")) << r.output;
    // a.txt has one byte, which is above the limit of zero, so only the empty file passes.
    EXPECT_EQ(readTree(dir / "dst"), (Tree{{"empty.txt", ""}})) << r.output;
}

TEST(EngineRules, ExtraFoldersAloneSetBitTwo) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "a"}});
    makeTree(dir / "dst", {{"a.txt", "a"}, {"only-here/", ""}});
    RunResult r = runEngine({dir / "src", dir / "dst", "/E", "/R:0", "/W:0"});
    // Only bit 2 is set. a.txt is equal and skipped, so nothing sets bit 1, and one extra folder
    // on its own is enough for the extras bit.
    EXPECT_EQ(r.exitCode, 2) << r.output;
}

TEST(EngineRules, ExcludedExtraIsNotCounted) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "a"}});
    makeTree(dir / "dst", {{"a.txt", "a"}, {"scratch.tmp", "x"}});
    RunResult r = runEngine({dir / "src", dir / "dst", "/MIR", "/XF", "*.tmp", "/R:0", "/W:0"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // Index 5 of the Files row is the Extras column, after Total, Copied, Skipped, Mismatch and
    // FAILED.
    EXPECT_EQ(summaryRow(r.output, "Files").at(5), 0) << r.output;
    // The file is still there, because an excluded extra lies outside the purge that /MIR runs.
    EXPECT_EQ(readText(dir / "dst/scratch.tmp"), "x");
}

TEST(EngineRules, DanglingLinkWithoutSlIsNotCopiedAsALink) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "a"}});
    fs::create_symlink("nowhere", dir / "src/dangling");
    RunResult r = runEngine({dir / "src", dir / "dst", "/E", "/R:0", "/W:0"});
    // 1 comes only from a.txt. Without /SL the dangling link is not named in the log at all: it is
    // neither copied, skipped nor failed.
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_FALSE(has(r, "dangling")) << r.output;
    EXPECT_EQ(readTree(dir / "dst"), (Tree{{"a.txt", "a"}})) << r.output;
}

TEST(EngineRules, ReadOnlyAttributeRemovesEveryWriteBit) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "a"}});
    // 0666 sets write bits for owner, group and others, so the check below covers all three.
    ASSERT_EQ(::chmod((dir / "src/a.txt").c_str(), 0666), 0);
    RunResult r = runEngine({dir / "src", dir / "dst", "/A+:R", "/R:0", "/W:0"});
    struct stat st;
    ASSERT_EQ(::stat((dir / "dst/a.txt").c_str(), &st), 0) << r.output;
    // 0222 masks the three write bits; the full mode is printed in octal when the check fails.
    EXPECT_EQ(st.st_mode & 0222, 0u) << std::oct << st.st_mode;
}

TEST(EngineRules, IncludeSameCopiesTweakedFiles) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "a"}});
    makeTree(dir / "dst", {{"a.txt", "a"}});
    // Content and size agree on both sides; only the permissions differ.
    ASSERT_EQ(::chmod((dir / "src/a.txt").c_str(), 0640), 0);
    ASSERT_EQ(::chmod((dir / "dst/a.txt").c_str(), 0600), 0);
    RunResult r = runEngine({dir / "src", dir / "dst", "/IS", "/R:0", "/W:0"});
    struct stat st;
    ASSERT_EQ(::stat((dir / "dst/a.txt").c_str(), &st), 0);
    // The source's mode reached the destination, showing that /IS replaced the file instead of
    // skipping it.
    EXPECT_EQ(st.st_mode & 0777, 0640u) << r.output;
}

TEST(EngineRules, LinksKeptAsLinksCompareTargetsOfEqualLength) {
    TempDir dir;
    makeTree(dir / "src", {});
    makeTree(dir / "dst", {});
    fs::create_symlink("aaaa", dir / "src/l");
    fs::create_symlink("bbbb", dir / "dst/l");
    // Targets of equal length and equal times leave size and time alike on both sides. Only
    // comparing the targets themselves shows that the links differ.
    setLinkTime(dir / "src/l", 1000000000);
    setLinkTime(dir / "dst/l", 1000000000);
    RunResult r = runEngine({dir / "src", dir / "dst", "/SL", "/R:0", "/W:0"});
    // The destination link now points at aaaa, the source's target.
    EXPECT_EQ(readTree(dir / "dst"), (Tree{{"l", "->aaaa"}})) << r.output;
}

// The trial counts a linked extra folder as one folder, not what lies behind it.
TEST(EngineRules, TrialRunDoesNotCountInsideLinkedExtras) {
    TempDir dir;
    makeTree(dir / "elsewhere", {{"1.txt", "1"}, {"2.txt", "2"}});
    makeTree(dir / "src", {{"a.txt", "a"}});
    makeTree(dir / "dst", {{"a.txt", "a"}});
    // A real link in dst to a folder holding two files; the files behind it must not show up as
    // extras.
    fs::create_directory_symlink(dir / "elsewhere", dir / "dst/linked");
    RunResult r = runEngine({dir / "src", dir / "dst", "/MIR", "/L", "/R:0", "/W:0"});
    // Files extras stay 0, and Dirs extras count the link once, as one folder.
    EXPECT_EQ(summaryRow(r.output, "Files").at(5), 0) << r.output;
    EXPECT_EQ(summaryRow(r.output, "Dirs").at(5), 1) << r.output;
}

}  // namespace
