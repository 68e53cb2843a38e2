// The command line: switches in any case, values after ":", list switches
// taking the following arguments, invalid parameters by number.

#include <gtest/gtest.h>

#include "CommandLine.h"
#include "Wildcard.h"

using engine::parseCommandLine;

namespace {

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

TEST(EngineCommandLine, ListSwitchesTakeArgumentsUntilTheNextSwitch) {
    auto r = parseCommandLine({"s", "d", "/XF", "*.tmp", "my file.txt", "/XD", "/abs/cache", "tmp", "/IF", "*.doc", "/S"});
    ASSERT_EQ(r.invalidIndex, 0);
    EXPECT_EQ(r.options.excludeFiles, (std::vector<std::string>{"*.tmp", "my file.txt"}));
    EXPECT_EQ(r.options.excludeDirs, (std::vector<std::string>{"/abs/cache", "tmp"}));
    EXPECT_EQ(r.options.fileSpecs, std::vector<std::string>{"*.doc"});
    EXPECT_TRUE(r.options.subdirs);
}

TEST(EngineCommandLine, DefaultsWhenNothingGiven) {
    auto o = parseCommandLine({"s", "d"}).options;
    EXPECT_EQ(o.fileSpecs, std::vector<std::string>{"*.*"});
    EXPECT_EQ(o.retries, 1000000);
    EXPECT_EQ(o.waitSeconds, 30);
    EXPECT_TRUE(o.copyData && o.copyAttributes && o.copyTimes);
    EXPECT_FALSE(o.subdirs);
}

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

INSTANTIATE_TEST_SUITE_P(EngineCommandLine, Invalid,
                         ::testing::Values(InvalidCase{{"s", "d", "/FOO"}, 3, "/FOO"},
                                           InvalidCase{{"s", "d", "/S", "/R:x"}, 4, "/R:x"},
                                           InvalidCase{{"s", "d", "/LEV"}, 3, "/LEV"},
                                           InvalidCase{{"s", "d", "/COPY:DQ"}, 3, "/COPY:DQ"},
                                           InvalidCase{{"s", "d", "/IA:Z"}, 3, "/IA:Z"},
                                           InvalidCase{{"s", "d", "/DCOPY:D"}, 3, "/DCOPY:D"},
                                           InvalidCase{{"s", "d", "/DCOPY:AT"}, 3, "/DCOPY:AT"},
                                           InvalidCase{{"s", "d", "/DCOPY:DAX"}, 3, "/DCOPY:DAX"},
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
