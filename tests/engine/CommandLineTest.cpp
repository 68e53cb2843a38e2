// The command line: switches in any case, values after ":", list switches
// taking the following arguments, invalid parameters by number.

#include <gtest/gtest.h>

#include "CommandLine.h"
#include "Usage.h"
#include "Wildcard.h"

using engine::parseCommandLine;

namespace {

// Switches match in any case, as "/s", "/Mir" and "/lev:2" show. /MIR alone sets subdirs,
// emptySubdirs and purge. An invalidIndex of 0 means nothing was refused, since refused positions
// count from 1.
TEST(EngineCommandLine, SourceDestinationFileSpecsAndSwitches) {
    auto r = parseCommandLine({"/data/src", "/data/dst", "*.txt", "/s", "/Mir", "/r:3", "/W:7", "/lev:2", "/mt:4"});
    ASSERT_EQ(r.invalidIndex, 0);
    const auto& o = r.options;
    EXPECT_EQ(o.source, "/data/src");
    EXPECT_EQ(o.destination, "/data/dst");
    EXPECT_EQ(o.fileSpecs, std::vector<std::string>{"*.txt"});
    EXPECT_TRUE(o.subdirs && o.emptySubdirs && o.purge);
    EXPECT_EQ(o.retries, 3);
    EXPECT_EQ(o.waitSeconds, 7);
    EXPECT_EQ(o.levels, 2);
    EXPECT_EQ(o.threads, 4);
}

// The lists end at the next known switch. "/abs/cache" after /XD stays an item and "/IF" closes
// the list. An argument with a space is one item, and /IF items become fileSpecs in place of the
// default.
TEST(EngineCommandLine, ListSwitchesTakeArgumentsUntilTheNextSwitch) {
    auto r = parseCommandLine({"s", "d", "/XF", "*.tmp", "my file.txt", "/XD", "/abs/cache", "tmp", "/IF", "*.doc", "/S"});
    ASSERT_EQ(r.invalidIndex, 0);
    EXPECT_EQ(r.options.excludeFiles, (std::vector<std::string>{"*.tmp", "my file.txt"}));
    EXPECT_EQ(r.options.excludeDirs, (std::vector<std::string>{"/abs/cache", "tmp"}));
    EXPECT_EQ(r.options.fileSpecs, std::vector<std::string>{"*.doc"});
    EXPECT_TRUE(r.options.subdirs);
}

// With only source and destination given: the spec "*.*", 1000000 retries, 30 seconds of waiting,
// data, attributes and times copied, and no subfolders.
TEST(EngineCommandLine, DefaultsWhenNothingGiven) {
    auto o = parseCommandLine({"s", "d"}).options;
    EXPECT_EQ(o.fileSpecs, std::vector<std::string>{"*.*"});
    EXPECT_EQ(o.retries, 1000000);
    EXPECT_EQ(o.waitSeconds, 30);
    EXPECT_TRUE(o.copyData && o.copyAttributes && o.copyTimes);
    EXPECT_FALSE(o.subdirs);
}

// Later switches win: /LOG:x.log is followed by /LOG+:y.log, which leaves y.log in append mode.
// Both the bare /MT and /MT:8 are accepted.
TEST(EngineCommandLine, EveryEmittableSwitchIsAccepted) {
    auto r = parseCommandLine({"s", "d", "/V", "/X", "/TS", "/FP", "/NC", "/NS", "/BYTES", "/Z", "/B", "/ZB",
                               "/COPY:DATSOU", "/A", "/M", "/S", "/E", "/MOV", "/MOVE", "/PURGE", "/LEV:3", "/TBD",
                               "/IT", "/FAT", "/FFT", "/CREATE", "/256", "/L", "/IS", "/NOCOPY", "/DCOPY:T",
                               "/SECFIX", "/TIMFIX", "/DST", "/XJD", "/XJF", "/R:0", "/W:0", "/A+:RASHCNET",
                               "/A-:RASHCNET", "/IA:RASHCNETO", "/XA:RASHCNETO", "/XJ", "/XO", "/XN", "/XC", "/XX",
                               "/XL", "/MAX:1000", "/MIN:1", "/MAXAGE:20110315", "/MINAGE:3", "/MAXLAD:5",
                               "/MINLAD:20000101", "/MON:2", "/MOT:10", "/NP", "/TEE", "/MIR", "/NFL", "/NDL",
                               "/NJH", "/NJS", "/LOG:x.log", "/LOG+:y.log", "/MT", "/MT:8", "/SL", "/?",
                               "/IF", "a", "/XF", "b", "/XD", "c"});
    EXPECT_EQ(r.invalidIndex, 0) << r.invalidArgument;
    EXPECT_EQ(r.options.logFile, "y.log");
    EXPECT_TRUE(r.options.logAppend);
    EXPECT_TRUE(r.options.includeAttrs.readOnly && r.options.includeAttrs.hidden && r.options.includeAttrs.others);
    EXPECT_TRUE(r.options.copyLinks);
}

// The arguments, the 1-based position expected to be refused, and the exact text expected back.
struct InvalidCase {
    std::vector<std::string> args;
    int index;
    std::string argument;
};

class Invalid : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(Invalid, NamesTheParameterByNumber) {
    auto r = parseCommandLine(GetParam().args);
    EXPECT_EQ(r.invalidIndex, GetParam().index);
    EXPECT_EQ(r.invalidArgument, GetParam().argument);
}

// Refusals covered: an unknown switch, a value that is not a number, a missing value, unknown
// letters, and a value on /S. A "/abs/path" with no list switch before it counts as a switch and
// is refused at position 4.
INSTANTIATE_TEST_SUITE_P(EngineCommandLine, Invalid,
                         ::testing::Values(InvalidCase{{"s", "d", "/FOO"}, 3, "/FOO"},
                                           InvalidCase{{"s", "d", "/S", "/R:x"}, 4, "/R:x"},
                                           InvalidCase{{"s", "d", "/LEV"}, 3, "/LEV"},
                                           InvalidCase{{"s", "d", "/COPY:DQ"}, 3, "/COPY:DQ"},
                                           InvalidCase{{"s", "d", "/IA:Z"}, 3, "/IA:Z"},
                                           InvalidCase{{"s", "d", "/DCOPY:D"}, 3, "/DCOPY:D"},
                                           InvalidCase{{"s", "d", "/DCOPY:AT"}, 3, "/DCOPY:AT"},
                                           InvalidCase{{"s", "d", "/DCOPY:DAQ"}, 3, "/DCOPY:DAQ"},
                                           InvalidCase{{"s", "d", "/S:1"}, 3, "/S:1"},
                                           InvalidCase{{"s", "d", "*.txt", "/abs/path"}, 4, "/abs/path"}));

struct WildcardCase {
    const char* pattern;
    const char* name;
    bool matches;
};

class Wildcards : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(Wildcards, MatchAsOnWindows) {
    EXPECT_EQ(engine::matchesWildcard(GetParam().pattern, GetParam().name), GetParam().matches)
        << GetParam().pattern << " " << GetParam().name;
}

// The cases show the rules. Matching ignores case and covers the whole name, so "*.txt" does not
// match "read.txt.bak". "*.*" and "report.*" also match names with no dot. "?" takes exactly one
// character, and an empty pattern matches only an empty name.
INSTANTIATE_TEST_SUITE_P(EngineCommandLine, Wildcards,
                         ::testing::Values(WildcardCase{"*.*", "Makefile", true}, WildcardCase{"*.*", "a.b.c", true},
                                           WildcardCase{"*.TXT", "read.txt", true},
                                           WildcardCase{"*.txt", "read.txt.bak", false},
                                           WildcardCase{"a?c", "abc", true}, WildcardCase{"a?c", "ac", false},
                                           WildcardCase{"*b*b*", "abxxb", true}, WildcardCase{"*b*b*", "ab", false},
                                           WildcardCase{"report.*", "report", true},
                                           WildcardCase{"", "", true}, WildcardCase{"x", "", false},
                                           // A wildcard matches a literal "*" or "?" in the name too.
                                           WildcardCase{"*.*", "*star", true}, WildcardCase{"*.*", "a*b", true},
                                           WildcardCase{"*", "*", true}, WildcardCase{"?", "*", true},
                                           WildcardCase{"*.txt", "*.txt", true}, WildcardCase{"a*", "*a", false}));

}  // namespace

namespace {

// Every switch of Robocopy's documentation, with a value where it takes one:
// none is refused, and the help names each in both languages with what it
// does here (or why it changes nothing here).
struct Documented {
    // This text is looked up as a plain substring of the help, so a prefix such as "/COPY:" is
    // enough.
    const char* name;  // as the help names it
    std::vector<std::string> args;
};

// Some names appear twice, such as /DCOPY: and /LFSM, so that two forms of value are tried. The
// switch name is written in mixed or lower case here and there, such as "/iorate:10m".
const Documented kDocumented[] = {
    {"/S", {"/S"}}, {"/E", {"/E"}}, {"/LEV:n", {"/LEV:2"}}, {"/Z", {"/Z"}}, {"/B", {"/B"}}, {"/ZB", {"/ZB"}},
    {"/J", {"/J"}}, {"/EFSRAW", {"/EFSRAW"}}, {"/COPY:", {"/COPY:DATSOUX"}}, {"/DCOPY:", {"/DCOPY:DATEX"}},
    {"/DCOPY:", {"/DCOPY:E"}}, {"/SEC", {"/SEC"}}, {"/COPYALL", {"/COPYALL"}}, {"/NOCOPY", {"/NOCOPY"}},
    {"/SECFIX", {"/SECFIX"}}, {"/TIMFIX", {"/TIMFIX"}}, {"/PURGE", {"/PURGE"}}, {"/MIR", {"/MIR"}},
    {"/MOV", {"/MOV"}}, {"/MOVE", {"/MOVE"}}, {"/A+:", {"/A+:RASHCNET"}}, {"/A-:", {"/A-:RASHCNET"}},
    {"/CREATE", {"/CREATE"}}, {"/FAT", {"/FAT"}}, {"/256", {"/256"}}, {"/MON:n", {"/MON:3"}},
    {"/MOT:m", {"/MOT:2"}}, {"/RH:hhmm-hhmm", {"/RH:2200-0600"}}, {"/PF", {"/PF"}}, {"/IPG:n", {"/IPG:50"}},
    {"/SJ", {"/SJ"}}, {"/SL", {"/SL"}}, {"/MT", {"/MT:16"}}, {"/NODCOPY", {"/NODCOPY"}},
    {"/NOOFFLOAD", {"/NOOFFLOAD"}}, {"/COMPRESS", {"/COMPRESS"}}, {"/SPARSE:y|n", {"/SPARSE:n"}},
    {"/NOCLONE", {"/NOCLONE"}}, {"/IoMaxSize:", {"/IoMaxSize:1M"}}, {"/IoRate:", {"/iorate:10m"}},
    {"/Threshold:", {"/Threshold:64K"}}, {"/A", {"/A"}}, {"/M", {"/M"}}, {"/IA:", {"/IA:RH"}},
    {"/XA:", {"/XA:SH"}}, {"/XF", {"/XF", "*.tmp"}}, {"/XD", {"/XD", "cache"}}, {"/XC", {"/XC"}},
    {"/XN", {"/XN"}}, {"/XO", {"/XO"}}, {"/XX", {"/XX"}}, {"/XL", {"/XL"}}, {"/IM", {"/IM"}}, {"/IS", {"/IS"}},
    {"/IT", {"/IT"}}, {"/MAX:n", {"/MAX:100"}}, {"/MIN:n", {"/MIN:1"}}, {"/MAXAGE:n", {"/MAXAGE:30"}},
    {"/MINAGE:n", {"/MINAGE:20200101"}}, {"/MAXLAD:n", {"/MAXLAD:7"}}, {"/MINLAD:n", {"/MINLAD:1"}},
    {"/XJ", {"/XJ"}}, {"/FFT", {"/FFT"}}, {"/DST", {"/DST"}}, {"/XJD", {"/XJD"}}, {"/XJF", {"/XJF"}},
    {"/R:n", {"/R:2"}}, {"/W:n", {"/W:5"}}, {"/REG", {"/REG"}}, {"/TBD", {"/TBD"}}, {"/LFSM", {"/LFSM"}},
    {"/LFSM", {"/LFSM:500M"}}, {"/L", {"/L"}}, {"/X", {"/X"}}, {"/V", {"/V"}}, {"/TS", {"/TS"}},
    {"/FP", {"/FP"}}, {"/BYTES", {"/BYTES"}}, {"/NS", {"/NS"}}, {"/NC", {"/NC"}}, {"/NFL", {"/NFL"}},
    {"/NDL", {"/NDL"}}, {"/NP", {"/NP"}}, {"/ETA", {"/ETA"}}, {"/LOG:", {"/LOG:x.log"}},
    {"/LOG+:", {"/LOG+:x.log"}}, {"/UNILOG:", {"/UNILOG:x.log"}}, {"/UNILOG+:", {"/UNILOG+:x.log"}},
    {"/TEE", {"/TEE"}}, {"/NJH", {"/NJH"}}, {"/NJS", {"/NJS"}}, {"/UNICODE", {"/UNICODE"}},
    {"/JOB:", {"/JOB:nightly"}}, {"/SAVE:", {"/SAVE:nightly"}}, {"/QUIT", {"/QUIT"}}, {"/NOSD", {"/NOSD"}},
    {"/NODD", {"/NODD"}}, {"/IF", {"/IF", "*.doc"}},
};

class DocumentedSwitch : public ::testing::TestWithParam<Documented> {};

TEST_P(DocumentedSwitch, IsAcceptedAndExplainedInTheHelp) {
    // Putting "s" and "d" first puts the switch under test at position 3 or later.
    std::vector<std::string> args = {"s", "d"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    auto r = parseCommandLine(args);
    EXPECT_EQ(r.invalidIndex, 0) << r.invalidArgument;
    for (auto language : {engine::Language::English, engine::Language::German})
        EXPECT_NE(engine::usageText(language).find(GetParam().name), std::string::npos)
            << GetParam().name << " is not explained in the help";
}

// The case number names each test, because GoogleTest allows only letters, digits and underscores
// in parameter names, and switch texts contain "/" and ":".
INSTANTIATE_TEST_SUITE_P(EngineCommandLine, DocumentedSwitch, ::testing::ValuesIn(kDocumented),
                         [](const auto& info) { return "Switch" + std::to_string(info.index); });

// The switches that stand for others, and the values of the new kinds.
TEST(EngineCommandLine, ShorthandsAndValuesOfTheDocumentedSwitches) {
    // /SEC adds attributes, times and security on top of /COPY:D, but not owner. /COPYALL also
    // sets owner.
    auto sec = parseCommandLine({"s", "d", "/COPY:D", "/SEC"}).options;
    EXPECT_TRUE(sec.copyData && sec.copyAttributes && sec.copyTimes && sec.copySecurity && !sec.copyOwner);
    auto all = parseCommandLine({"s", "d", "/COPYALL"}).options;
    EXPECT_TRUE(all.copySecurity && all.copyOwner && all.copyTimes);
    // Size suffixes read as powers of 1024, in either case: 2M is 2097152, 64k is 65536, and 1G is
    // 1073741824, which needs 64 bits. /LFSM:10K both turns the check on and sets the floor to
    // 10240.
    auto sizes = parseCommandLine({"s", "d", "/IoRate:2M", "/IoMaxSize:64k", "/Threshold:1G", "/LFSM:10K"}).options;
    EXPECT_EQ(sizes.ioRate, 2 << 20);
    EXPECT_EQ(sizes.ioMaxSize, 64 << 10);
    EXPECT_EQ(sizes.ioThreshold, std::int64_t(1) << 30);
    EXPECT_TRUE(sizes.lowFreeSpace);
    EXPECT_EQ(sizes.freeSpaceFloor, 10 << 10);
    // Run hours become minutes since midnight: 22*60+30 is 1350 and 6*60+15 is 375, a span that
    // crosses midnight. /SPARSE:N turns keepHoles off, and /UNILOG+ sets unicodeLog, append and
    // the file together.
    auto hours = parseCommandLine({"s", "d", "/RH:2230-0615", "/SPARSE:N", "/UNILOG+:u.log", "/NODCOPY"}).options;
    EXPECT_EQ(hours.runHoursFrom, 22 * 60 + 30);
    EXPECT_EQ(hours.runHoursTo, 6 * 60 + 15);
    EXPECT_FALSE(hours.keepHoles);
    EXPECT_TRUE(hours.unicodeLog && hours.logAppend);
    EXPECT_EQ(hours.logFile, "u.log");
    EXPECT_FALSE(hours.copyDirAttributes || hours.copyDirTimes);
}

// Reuses the Invalid fixture for value checks: hour 25, a start time with no end, an unknown size
// suffix, a missing value, a sparse value other than y or n, /SAVE with no name, and Q among the
// copy letters.
INSTANTIATE_TEST_SUITE_P(EngineCommandLineValues, Invalid,
                         ::testing::Values(InvalidCase{{"s", "d", "/RH:2500-0100"}, 3, "/RH:2500-0100"},
                                           InvalidCase{{"s", "d", "/RH:0900"}, 3, "/RH:0900"},
                                           InvalidCase{{"s", "d", "/IoRate:5X"}, 3, "/IoRate:5X"},
                                           InvalidCase{{"s", "d", "/IoRate"}, 3, "/IoRate"},
                                           InvalidCase{{"s", "d", "/SPARSE:maybe"}, 3, "/SPARSE:maybe"},
                                           InvalidCase{{"s", "d", "/SAVE"}, 3, "/SAVE"},
                                           InvalidCase{{"s", "d", "/COPY:DATQ"}, 3, "/COPY:DATQ"},
                                           InvalidCase{{"s", "d", "/DCOPY:Q"}, 3, "/DCOPY:Q"}));

}  // namespace
