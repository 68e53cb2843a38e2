// The output: summary table counts against what happened, German wording with
// a German locale, the shaping switches, the log file and the usage text.

#include <gtest/gtest.h>

#include "EngineHarness.h"

using namespace enginetest;

namespace {

const char* const kEnglishHeader = "Total    Copied   Skipped  Mismatch    FAILED    Extras";
const char* const kGermanHeader = "Insgesamt   KopiertÜbersprungenKeine Übereinstimmung    FEHLER    Extras";

// Trimmed lines, so a header can be compared as the front end compares it.
bool hasTrimmedLine(const std::string& output, const std::string& wanted) {
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        auto first = line.find_first_not_of(" \t\r");
        auto last = line.find_last_not_of(" \t\r");
        if (first != std::string::npos && line.substr(first, last - first + 1) == wanted) return true;
    }
    return false;
}

TEST(EngineOutput, SummaryCountsMatchTheRun) {
    TempDir dir;
    makeTree(dir / "src", {{"new1", "12345"}, {"new2", "1"}, {"same", "ss"}, {"mism", "m"}, {"sub/n3", "333"}});
    makeTree(dir / "dst", {{"same", "ss"}, {"mism/x", "x"}, {"extra", "eeee"}, {"sub/", ""}});
    RunResult r = runEngine({dir / "src", dir / "dst", "/S", "/BYTES", "/R:0", "/W:0"});
    EXPECT_EQ(r.exitCode, 1 | 2 | 4) << r.output;
    EXPECT_TRUE(hasTrimmedLine(r.output, kEnglishHeader));
    // Total Copied Skipped Mismatch FAILED Extras
    EXPECT_EQ(summaryRow(r.output, "Dirs"), (std::vector<long long>{2, 0, 2, 0, 0, 0}));
    EXPECT_EQ(summaryRow(r.output, "Files"), (std::vector<long long>{5, 3, 1, 1, 0, 1}));
    EXPECT_EQ(summaryRow(r.output, "Bytes"), (std::vector<long long>{12, 9, 2, 1, 0, 4}));
    EXPECT_NE(r.output.find("Ended :"), std::string::npos);
    EXPECT_NE(r.output.find("Speed :"), std::string::npos);
}

TEST(EngineOutput, GermanLocaleGivesTheGermanTable) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "a"}});
    for (const auto& [variable, value] : std::vector<std::pair<std::string, std::string>>{
             {"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "de_AT"}, {"LC_ALL", "de_CH.UTF-8"}}) {
        RunResult r = runEngine({dir / "src", dir / "dst" + variable, "/R:0", "/W:0"}, {{variable, value}});
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_TRUE(hasTrimmedLine(r.output, kGermanHeader)) << variable << "\n" << r.output;
        EXPECT_NE(r.output.find("Tralvisync-Kopiermodul"), std::string::npos);
        EXPECT_NE(r.output.find("Neue Datei"), std::string::npos);
    }
    RunResult english = runEngine({dir / "src", dir / "dstC", "/R:0", "/W:0"}, {{"LANG", "de_DE"}, {"LC_ALL", "C"}});
    EXPECT_TRUE(hasTrimmedLine(english.output, kEnglishHeader)) << english.output;
}

TEST(EngineOutput, ShapingSwitches) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", std::string(3000, 'x')}});
    struct Case {
        std::vector<std::string> switches;
        std::vector<std::string> present, absent;
    } cases[] = {
        {{}, {"New File", "2.9 k\ta.txt", "Started :", kEnglishHeader}, {"3000"}},
        {{"/BYTES"}, {"3000"}, {"2.9 k"}},
        {{"/NC"}, {"a.txt"}, {"New File"}},
        {{"/NS"}, {"New File"}, {"2.9 k\ta.txt"}},
        {{"/FP"}, {dir / "src/a.txt"}, {}},
        {{"/TS"}, {"/"}, {}},
        {{"/NFL"}, {kEnglishHeader}, {"a.txt"}},
        {{"/NDL"}, {"a.txt"}, {"New Dir"}},
        {{"/NJH"}, {kEnglishHeader}, {"Started :"}},
        {{"/NJS"}, {"a.txt"}, {kEnglishHeader}},
    };
    int n = 0;
    for (const auto& c : cases) {
        std::vector<std::string> args = {dir / "src", dir / ("dst" + std::to_string(n++)), "/R:0", "/W:0"};
        args.insert(args.end(), c.switches.begin(), c.switches.end());
        RunResult r = runEngine(args);
        for (const auto& text : c.present) EXPECT_NE(r.output.find(text), std::string::npos) << text << "\n" << r.output;
        for (const auto& text : c.absent) EXPECT_EQ(r.output.find(text), std::string::npos) << text << "\n" << r.output;
    }
}

TEST(EngineOutput, LogFileWithAndWithoutTee) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "a"}, {"b.txt", "b"}});
    RunResult quiet = runEngine({dir / "src", dir / "dst1", "/LOG:" + (dir / "one.log"), "/R:0", "/W:0"});
    EXPECT_EQ(quiet.exitCode, 1);
    EXPECT_EQ(quiet.output, "");
    EXPECT_TRUE(hasTrimmedLine(readText(dir / "one.log"), kEnglishHeader));

    RunResult tee = runEngine({dir / "src", dir / "dst2", "/LOG+:" + (dir / "one.log"), "/TEE", "/R:0", "/W:0"});
    EXPECT_TRUE(hasTrimmedLine(tee.output, kEnglishHeader));
    std::string log = readText(dir / "one.log");
    EXPECT_NE(log.find(kEnglishHeader), log.rfind(kEnglishHeader)) << "appended, so two tables";
}

TEST(EngineOutput, InvalidParameterUsageAndMissingDestination) {
    RunResult bad = runEngine({"/tmp/nowhere-src", "/tmp/nowhere-dst", "/S", "/BOGUS"});
    EXPECT_EQ(bad.exitCode, 16);
    EXPECT_NE(bad.output.find("ERROR : Invalid Parameter #4 : \"/BOGUS\""), std::string::npos) << bad.output;

    RunResult usage = runEngine({"/?"});
    EXPECT_EQ(usage.exitCode, 16);
    EXPECT_NE(usage.output.find("select no file"), std::string::npos) << usage.output;
    EXPECT_NE(usage.output.find("/FAT, /256, /TBD"), std::string::npos);

    RunResult german = runEngine({"/?"}, {{"LANG", "de_DE.UTF-8"}});
    EXPECT_NE(german.output.find("wählen /A und /M keine Datei aus"), std::string::npos) << german.output;

    RunResult missing = runEngine({"/tmp/only-source"});
    EXPECT_EQ(missing.exitCode, 16);
    EXPECT_NE(missing.output.find("No Destination Directory Specified."), std::string::npos);
}

TEST(EngineOutput, MissingSourceIsFatal) {
    TempDir dir;
    RunResult r = runEngine({dir / "absent", dir / "dst", "/R:0", "/W:0"});
    EXPECT_EQ(r.exitCode, 16);
    EXPECT_NE(r.output.find("ERROR 2 (0x00000002) Accessing Source Directory"), std::string::npos) << r.output;
}

}  // namespace
