// Each class and switch as a scenario on real trees: the trees before, the
// switches, the trees after, the classes the output must name and the exit code.

#include <gtest/gtest.h>

#include "EngineHarness.h"

using namespace enginetest;

namespace {

// One row of the table: the source and destination built before the run, the extra switches, the
// whole destination and source expected after it, substrings the output must contain, and the
// exact exit code. In Item lists a trailing slash names a folder, and a third value acts as an
// age. In these rows a file with 10 is newer than one with 500.
struct Scenario {
    const char* name;
    std::vector<Item> source, dest;
    std::vector<std::string> switches;
    Tree expectedDest;
    // Each substring is searched for on its own and in any order, so one line may satisfy several
    // of them.
    std::vector<std::string> expectedLines;  // each must occur in the output
    int exitCode;
    // The sentinel {{"?", ""}} asks that the source be left as it was. Any other Tree, even an
    // empty one as in MoveFilesAndDirs, is the exact source expected after the run.
    Tree expectedSource = {{"?", ""}};  // "?" = the source must be unchanged
};

// Lets gtest print a failing parameter by its name rather than as raw bytes.
std::ostream& operator<<(std::ostream& os, const Scenario& s) { return os << s.name; }

// Holds an empty folder and two levels under sub, so /S, /E and /LEV:2 each give a different tree.
// For example, /LEV:2 keeps sub/b.txt but drops sub/deep.
const std::vector<Item> kBasic = {{"a.txt", "alpha"}, {"sub/b.txt", "beta"}, {"sub/deep/c.dat", "gamma"}, {"empty/", ""}};

// Exit codes add up bits. MirrorCopiesAndPurges gives 3: 1 for the new files plus 2 for the extra
// z.txt. Mismatch gives 4 because the source file a meets a destination folder a, which stays as
// it was. The OneHourApart rows use ages 10 and 3610, exactly 3600 seconds apart, which /DST
// counts as the same time. MaxAgeDate gives 0 because nothing is selected.
const Scenario kScenarios[] = {
    {"TopLevelOnly", kBasic, {}, {}, {{"a.txt", "alpha"}}, {"New File", "a.txt"}, 1},
    {"SubdirsWithoutEmpty", kBasic, {}, {"/S"},
     {{"a.txt", "alpha"}, {"sub/", ""}, {"sub/b.txt", "beta"}, {"sub/deep/", ""}, {"sub/deep/c.dat", "gamma"}},
     {"New Dir", "New File"}, 1},
    {"SubdirsWithEmpty", kBasic, {}, {"/E"},
     {{"a.txt", "alpha"}, {"empty/", ""}, {"sub/", ""}, {"sub/b.txt", "beta"}, {"sub/deep/", ""}, {"sub/deep/c.dat", "gamma"}},
     {"New File"}, 1},
    {"LevelLimit", kBasic, {}, {"/E", "/LEV:2"},
     {{"a.txt", "alpha"}, {"empty/", ""}, {"sub/", ""}, {"sub/b.txt", "beta"}}, {}, 1},
    {"Newer", {{"a.txt", "new", 10}}, {{"a.txt", "old", 500}}, {}, {{"a.txt", "new"}}, {"Newer"}, 1},
    {"Older", {{"a.txt", "old", 500}}, {{"a.txt", "new", 10}}, {}, {{"a.txt", "old"}}, {"Older"}, 1},
    {"ExcludeOlder", {{"a.txt", "old", 500}}, {{"a.txt", "new", 10}}, {"/XO", "/V"}, {{"a.txt", "new"}}, {"older"}, 0},
    {"ExcludeNewer", {{"a.txt", "new", 10}}, {{"a.txt", "old", 500}}, {"/XN", "/V"}, {{"a.txt", "old"}}, {"newer"}, 0},
    {"Changed", {{"a.txt", "longer"}}, {{"a.txt", "short"}}, {}, {{"a.txt", "longer"}}, {"Changed"}, 1},
    {"ExcludeChanged", {{"a.txt", "longer"}}, {{"a.txt", "short"}}, {"/XC", "/V"}, {{"a.txt", "short"}}, {"changed"}, 0},
    {"SameSkipped", {{"a.txt", "abc"}}, {{"a.txt", "xyz"}}, {"/V"}, {{"a.txt", "xyz"}}, {"same"}, 0},
    {"IncludeSame", {{"a.txt", "abc"}}, {{"a.txt", "xyz"}}, {"/IS"}, {{"a.txt", "abc"}}, {"Same"}, 1},
    {"ExtraReportedAndKept", {{"a.txt", "a"}}, {{"a.txt", "a"}, {"x.txt", "extra"}}, {},
     {{"a.txt", "a"}, {"x.txt", "extra"}}, {"*EXTRA File", "x.txt"}, 2},
    {"PurgeRemovesExtras", {{"a.txt", "a"}}, {{"a.txt", "a"}, {"x.txt", "extra"}, {"old/y.txt", "y"}}, {"/PURGE"},
     {{"a.txt", "a"}}, {"*EXTRA File", "*EXTRA Dir"}, 2},
    {"MirrorCopiesAndPurges", {{"a.txt", "a"}, {"d/e.txt", "e"}}, {{"z.txt", "z"}}, {"/MIR"},
     {{"a.txt", "a"}, {"d/", ""}, {"d/e.txt", "e"}}, {"New File", "*EXTRA File"}, 3},
    {"ExcludeExtras", {{"a.txt", "a"}}, {{"a.txt", "a"}, {"x.txt", "extra"}}, {"/XX", "/PURGE"},
     {{"a.txt", "a"}, {"x.txt", "extra"}}, {}, 0},
    {"ExcludedDirKeptFromPurge", {{"a.txt", "a"}, {"keep/k.txt", "k"}}, {{"keep/old.txt", "o"}}, {"/MIR", "/XD", "keep"},
     {{"a.txt", "a"}, {"keep/", ""}, {"keep/old.txt", "o"}}, {}, 1},
    {"Mismatch", {{"a", "file"}}, {{"a/inner.txt", "i"}}, {}, {{"a/", ""}, {"a/inner.txt", "i"}}, {"*Mismatch"}, 4},
    {"ExcludeFilesByWildcard", {{"a.txt", "a"}, {"b.TMP", "b"}}, {}, {"/XF", "*.tmp", "/V"}, {{"a.txt", "a"}},
     {"named"}, 1},
    {"FileSpec", {{"a.txt", "a"}, {"b.dat", "b"}}, {}, {"*.txt"}, {{"a.txt", "a"}}, {}, 1},
    {"IncludeFilesSwitch", {{"a.txt", "a"}, {"b.dat", "b"}, {"c.log", "c"}}, {}, {"/IF", "*.dat", "*.log"},
     {{"b.dat", "b"}, {"c.log", "c"}}, {}, 1},
    {"ExcludeDir", {{"a.txt", "a"}, {"skip/s.txt", "s"}}, {}, {"/S", "/XD", "skip"}, {{"a.txt", "a"}}, {}, 1},
    {"ListOnlyTouchesNothing", kBasic, {{"x.txt", "x"}}, {"/MIR", "/L"}, {{"x.txt", "x"}}, {"New File", "*EXTRA File"}, 3},
    {"CreateEmptyFiles", {{"a.txt", "alpha"}, {"s/b.txt", "beta"}}, {}, {"/CREATE", "/S"},
     {{"a.txt", ""}, {"s/", ""}, {"s/b.txt", ""}}, {}, 1},
    {"Lonely", {{"a.txt", "a"}, {"b.txt", "new"}}, {{"a.txt", "old", 500}}, {"/XL", "/V"}, {{"a.txt", "a"}},
     {"lonely"}, 1},
    {"LonelyDirsToo", {{"a.txt", "a"}, {"newdir/n.txt", "n"}, {"old/o.txt", "o"}}, {{"old/o.txt", "x", 500}}, {"/E", "/XL"},
     {{"old/", ""}, {"old/o.txt", "o"}}, {}, 1},
    {"MaxSize", {{"small", "12"}, {"big", "123456"}}, {}, {"/MAX:3"}, {{"small", "12"}}, {}, 1},
    {"MinSize", {{"small", "12"}, {"big", "123456"}}, {}, {"/MIN:3"}, {{"big", "123456"}}, {}, 1},
    {"MaxAgeDays", {{"fresh", "f", 10}, {"ancient", "a", 400 * 86400}}, {}, {"/MAXAGE:30"}, {{"fresh", "f"}}, {}, 1},
    {"MinAgeDays", {{"fresh", "f", 10}, {"ancient", "a", 400 * 86400}}, {}, {"/MINAGE:30"}, {{"ancient", "a"}}, {}, 1},
    {"MaxAgeDate", {{"fresh", "f", 10}}, {}, {"/MAXAGE:29991231"}, {}, {}, 0},
    {"ExcludeHidden", {{"a.txt", "a"}, {".hidden", "h"}}, {}, {"/XA:H"}, {{"a.txt", "a"}}, {}, 1},
    {"IncludeOnlyHidden", {{"a.txt", "a"}, {".hidden", "h"}}, {}, {"/IA:H"}, {{".hidden", "h"}}, {}, 1},
    {"ArchiveSelectsNothing", {{"a.txt", "a"}}, {}, {"/A"}, {}, {}, 0},
    {"MoveFiles", {{"a.txt", "a"}, {"s/b.txt", "b"}}, {}, {"/MOV", "/S"}, {{"a.txt", "a"}, {"s/", ""}, {"s/b.txt", "b"}},
     {}, 1, Tree{{"s/", ""}}},
    {"MoveFilesAndDirs", {{"a.txt", "a"}, {"s/b.txt", "b"}}, {}, {"/MOVE", "/S"},
     {{"a.txt", "a"}, {"s/", ""}, {"s/b.txt", "b"}}, {}, 1, Tree{}},
    {"MoveKeepsSkippedFiles", {{"a.txt", "a"}, {"b.tmp", "b"}}, {}, {"/MOV", "/XF", "*.tmp"}, {{"a.txt", "a"}},
     {}, 1, Tree{{"b.tmp", "b"}}},
    // /X reports every extra file, but /PURGE deletes only those the selection covers.
    {"PurgeWithAllExtrasReportedKeepsExcludedOnes", {{"a.txt", "a"}}, {{"a.txt", "a"}, {"x.tmp", "x"}, {"y.txt", "y"}},
     {"/PURGE", "/X", "/XF", "*.tmp"}, {{"a.txt", "a"}, {"x.tmp", "x"}}, {"*EXTRA File", "x.tmp", "y.txt"}, 2},
    // One hour apart: newer without /DST, the same with it.
    {"OneHourApartIsNewerWithoutDST", {{"a.txt", "new", 10}}, {{"a.txt", "old", 3610}}, {}, {{"a.txt", "new"}},
     {"Newer"}, 1},
    {"OneHourApartIsTheSameWithDST", {{"a.txt", "new", 10}}, {{"a.txt", "old", 3610}}, {"/DST", "/V"},
     {{"a.txt", "old"}}, {"same"}, 0},
    // The limits themselves are inside: /MAX:n and /MIN:n keep a file of exactly n bytes.
    {"MaxSizeKeepsAFileOfExactlyN", {{"four", "1234"}, {"five", "12345"}, {"six", "123456"}}, {}, {"/MAX:5"},
     {{"four", "1234"}, {"five", "12345"}}, {}, 1},
    {"MinSizeKeepsAFileOfExactlyN", {{"four", "1234"}, {"five", "12345"}, {"six", "123456"}}, {}, {"/MIN:5"},
     {{"five", "12345"}, {"six", "123456"}}, {}, 1},
};

// Holds nothing itself; each test reads its Scenario through GetParam.
class Scenarios : public ::testing::TestWithParam<Scenario> {};

TEST_P(Scenarios, TreeOutputAndExitCode) {
    const Scenario& s = GetParam();
    // Every row gets fresh folders, so no row sees another row's trees.
    TempDir dir;
    makeTree(dir / "src", s.source);
    // dst is made only when the row has items for it, so rows with an empty destination leave
    // creating it to the engine.
    if (!s.dest.empty()) makeTree(dir / "dst", s.dest);
    // Taken before the run, for the check that the source is unchanged.
    Tree sourceBefore = readTree(dir / "src");
    std::vector<std::string> args = {dir / "src", dir / "dst"};
    args.insert(args.end(), s.switches.begin(), s.switches.end());
    // Appended after the row's own switches. No retries and no waits make a failure end at once,
    // and /NP keeps progress figures out of the output searched below.
    args.insert(args.end(), {"/R:0", "/W:0", "/NP"});

    RunResult r = runEngine(args);

    // An exact match, so an extra bit fails the row just as a missing one does.
    EXPECT_EQ(r.exitCode, s.exitCode) << r.output;
    EXPECT_EQ(readTree(dir / "dst"), s.expectedDest) << r.output;
    // Tree supports count, so the sentinel is found by its key "?".
    if (s.expectedSource.count("?")) EXPECT_EQ(readTree(dir / "src"), sourceBefore);
    else EXPECT_EQ(readTree(dir / "src"), s.expectedSource);
    for (const auto& text : s.expectedLines) EXPECT_NE(r.output.find(text), std::string::npos) << text << "\n" << r.output;
    // The summary header must appear in every run, including trial runs and runs that copy
    // nothing.
    EXPECT_NE(r.output.find("Total    Copied   Skipped  Mismatch    FAILED    Extras"), std::string::npos);
}

// Each row's name becomes the test name, so names must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Engine, Scenarios, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

// The only copy stays where it is when its copy failed (the target cannot be replaced).
TEST(EngineScenario, MoveKeepsTheSourceWhenTheCopyFailed) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "new", 10}});
    makeTree(dir / "dst", {{"a.txt", "old", 500}});
    // Makes dst/a.txt impossible to replace. The guard below skips the test when the flag could
    // not be set.
    ImmutableFile blocked(dir / "dst/a.txt");
    if (!blocked.isSet()) GTEST_SKIP() << "making a file immutable needs root and a file system that has the flag";
    // The source a.txt is newer, so a copy is tried, and /R:0 allows that single attempt only.
    RunResult r = runEngine({dir / "src", dir / "dst", "/MOV", "/R:0", "/W:0"});
    // 8 alone: the failure bit, with no copied-file bit.
    EXPECT_EQ(r.exitCode, 8) << r.output;
    EXPECT_EQ(readTree(dir / "dst"), (Tree{{"a.txt", "old"}}));
    // The source still holds new: /MOV removed nothing, because its copy failed.
    EXPECT_EQ(readTree(dir / "src"), (Tree{{"a.txt", "new"}}));
}

}  // namespace
