// The output: summary table counts against what happened, German wording with
// a German locale, the shaping switches, the log file and the usage text.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <filesystem>
#include <map>
#include <sstream>

#include "EngineHarness.h"

using namespace enginetest;

namespace {

// Matched after trimming, but byte for byte, so the spacing between the labels is part of what is
// checked. In the German header some columns touch, as in "KopiertÜbersprungen".
const char* const kEnglishHeader = "Total    Copied   Skipped  Mismatch    FAILED    Extras";
const char* const kGermanHeader = "Insgesamt   KopiertÜbersprungenKeine Übereinstimmung    FEHLER    Extras";

// Trimmed lines, so a header can be compared as the front end compares it.
bool hasTrimmedLine(const std::string& output, const std::string& wanted) {
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        // Spaces, tabs and carriage returns are cut from both ends. A line made only of these
        // gives npos and is passed over, so `last` is used only when it is valid.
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
    // Bit 1 is set for the three new files, bit 2 for the extra file and bit 4 for the mismatch,
    // where "mism" is a file in the source but a directory in the destination.
    EXPECT_EQ(r.exitCode, 1 | 2 | 4) << r.output;
    EXPECT_TRUE(hasTrimmedLine(r.output, kEnglishHeader));
    // Total Copied Skipped Mismatch FAILED Extras
    EXPECT_EQ(summaryRow(r.output, "Dirs"), (std::vector<long long>{2, 0, 2, 0, 0, 0}));
    // Files: five in the source, of which new1, new2 and sub/n3 are copied, same is skipped and
    // mism mismatches, plus one extra. Bytes: 5+1+2+1+3 = 12 in total, 5+1+3 = 9 copied, 2
    // skipped, 1 mismatched and 4 extra. Both directories already exist, so both are skipped.
    EXPECT_EQ(summaryRow(r.output, "Files"), (std::vector<long long>{5, 3, 1, 1, 0, 1}));
    EXPECT_EQ(summaryRow(r.output, "Bytes"), (std::vector<long long>{12, 9, 2, 1, 0, 4}));
    EXPECT_NE(r.output.find("Ended :"), std::string::npos);
    EXPECT_NE(r.output.find("Speed :"), std::string::npos);
}

TEST(EngineOutput, GermanLocaleGivesTheGermanTable) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "a"}});
    // Each variable is tried on its own, including LC_MESSAGES with no encoding suffix. The
    // destination name carries the variable's name, so every run copies a.txt anew and ends with
    // 1.
    for (const auto& [variable, value] : std::vector<std::pair<std::string, std::string>>{
             {"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "de_AT"}, {"LC_ALL", "de_CH.UTF-8"}}) {
        RunResult r = runEngine({dir / "src", dir / "dst" + variable, "/R:0", "/W:0"}, {{variable, value}});
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_TRUE(hasTrimmedLine(r.output, kGermanHeader)) << variable << "\n" << r.output;
        EXPECT_NE(r.output.find("Tralvisync-Kopiermodul"), std::string::npos);
        EXPECT_NE(r.output.find("Neue Datei"), std::string::npos);
    }
    // LC_ALL=C outweighs a German LANG, so this run must print the English table.
    RunResult english = runEngine({dir / "src", dir / "dstC", "/R:0", "/W:0"}, {{"LANG", "de_DE"}, {"LC_ALL", "C"}});
    EXPECT_TRUE(hasTrimmedLine(english.output, kEnglishHeader)) << english.output;
}

// The 3000-byte file is shown as "2.9 k" (3000 / 1024 ≈ 2.93) unless /BYTES asks for the exact
// figure.
TEST(EngineOutput, ShapingSwitches) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", std::string(3000, 'x')}});
    struct Case {
        std::vector<std::string> switches;
        std::vector<std::string> present, absent;
    } cases[] = {
        {{}, {"New File", "2.9 k\ta.txt", "Started :", kEnglishHeader}, {"3000\ta.txt"}},
        {{"/BYTES"}, {"3000\ta.txt"}, {"2.9 k"}},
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
        // A fresh destination per case, so a.txt is a new file every time and its line is printed.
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
    // /LOG without /TEE sends everything to the file and nothing to the console.
    EXPECT_EQ(quiet.output, "");
    EXPECT_TRUE(hasTrimmedLine(readText(dir / "one.log"), kEnglishHeader));

    // /LOG+ appends to the same file, so it must now hold the tables of both runs.
    RunResult tee = runEngine({dir / "src", dir / "dst2", "/LOG+:" + (dir / "one.log"), "/TEE", "/R:0", "/W:0"});
    EXPECT_TRUE(hasTrimmedLine(tee.output, kEnglishHeader));
    std::string log = readText(dir / "one.log");
    // find and rfind give different positions only when the header appears at least twice.
    EXPECT_NE(log.find(kEnglishHeader), log.rfind(kEnglishHeader)) << "appended, so two tables";
}

// Lines are written a buffer at a time, yet a reader still sees each one while
// the run goes on: here the engine waits 30 s before a retry, and the line
// saying so must be in the pipe and in the log file long before.
TEST(EngineOutput, LinesReachPipeAndLogWhileTheRunWaits) {
    TempDir dir;
    makeTree(dir / "src", {{"blocked", "cannot be copied", 10}});
    makeTree(dir / "dst", {{"blocked", "older", 5000}});
    // The copy onto the destination fails, so with /R:1 the engine announces its 30-second wait
    // before retrying.
    ImmutableFile blocked(dir / "dst/blocked");  // the copy cannot replace it
    if (!blocked.isSet()) GTEST_SKIP() << "making a file immutable needs root and a file system that has the flag";
    EngineProcess engine({dir / "src", dir / "dst", "/LOG:" + (dir / "run.log"), "/TEE", "/R:1", "/W:30"});
    EXPECT_TRUE(engine.waitForOutput("Waiting 30 seconds", 10000));
    bool inLog = false;
    // Polls the log up to 100 times at 0.1 s, about 10 s in all, which is still within the
    // engine's 30-second wait.
    for (int i = 0; i < 100 && !inLog; ++i) {
        inLog = readText(dir / "run.log").find("Waiting 30 seconds") != std::string::npos;
        if (!inLog) usleep(100000);
    }
    EXPECT_TRUE(inLog) << readText(dir / "run.log");
    // Ends the run while it waits. The log must still receive the summary table, and bit 8 must be
    // set because the blocked file was never copied.
    engine.signal(SIGTERM);
    RunResult r = engine.finish(20000);
    EXPECT_NE(readText(dir / "run.log").find(kEnglishHeader), std::string::npos) << "the rest at the end";
    EXPECT_NE(r.exitCode & 8, 0) << r.output;
}

// The column (in characters) at which " :" stands in each line that begins
// with one of the labels; all equal when the block is aligned.
std::vector<std::size_t> labelColumns(const std::string& output, const std::vector<std::string>& labels) {
    std::istringstream lines(output);
    std::string line;
    std::vector<std::size_t> columns;
    while (std::getline(lines, line)) {
        auto first = line.find_first_not_of(' ');
        for (const auto& label : labels) {
            // A line matches when the label, then " :", starts at its first non-blank character.
            // The column recorded is the index of that blank, first + label.size().
            if (first == std::string::npos || line.compare(first, label.size() + 2, label + " :") != 0) continue;
            columns.push_back(first + label.size());
        }
    }
    return columns;
}

TEST(EngineOutput, GermanHeaderAndSummaryLabelsStayAligned) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "a"}});
    // /XF and /XD are given so that the header also prints the "Ausg. Dateien" and "Ausg. Verz."
    // lines.
    RunResult r = runEngine({dir / "src", dir / "dst", "/XF", "*.tmp", "/XD", "cache", "/R:0", "/W:0"},
                            {{"LANG", "de_DE.UTF-8"}});
    auto header = labelColumns(r.output, {"Gestartet", "Quelle", "Ziel", "Dateien", "Ausg. Dateien", "Ausg. Verz.",
                                          "Optionen"});
    ASSERT_EQ(header.size(), 8u) << r.output;  // "Dateien" is also a row of the table
    auto summary = labelColumns(r.output, {"Verzeich.", "Dateien", "Bytes", "Zeiten", "Geschwindigkeit", "Beendet"});
    ASSERT_EQ(summary.size(), 8u) << r.output;  // two speed lines, and "Dateien" of the header
    // The table's "Dateien" row comes after all the header lines, so it is the last entry here.
    header.pop_back();  // the table's row
    // The header's "Dateien" line comes before the whole summary, so it is the first entry here.
    summary.erase(summary.begin());  // the header's line
    for (auto column : header) EXPECT_EQ(column, header[0]) << r.output;
    for (auto column : summary) EXPECT_EQ(column, summary[0]) << r.output;
}

TEST(EngineOutput, ClassesExtrasOptionsAndCopyTime) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "a"}, {"blocked", "b", 10}});
    makeTree(dir / "dst", {{"x.txt", "extra"}, {"blocked", "older", 5000}});
    ImmutableFile blocked(dir / "dst/blocked");  // the copy cannot replace it
    if (!blocked.isSet()) GTEST_SKIP() << "making a file immutable needs root and a file system that has the flag";
    // The options line ends with the last switch, without a trailing blank.
    RunResult plain = runEngine({dir / "src", dir / "plain"});
    EXPECT_NE(plain.output.find("Options : *.* /DCOPY:DA /COPY:DAT /R:1000000 /W:30\n"), std::string::npos)
        << plain.output;

    // /R:1 /W:2 make one retry of the blocked file after a two-second wait.
    RunResult r = runEngine({dir / "src", dir / "dst", "/R:1", "/W:2"});
    // The extra file's line holds its size, 5, right-aligned in a blank-padded column between two
    // tabs, followed by its full path.
    EXPECT_NE(r.output.find("*EXTRA File  \t             5\t" + (dir / "dst/x.txt") + "\n"), std::string::npos)
        << r.output;
    // The two seconds spent waiting for the retry are no copy time.
    std::istringstream lines(r.output);
    std::string line;
    bool seen = false;
    while (std::getline(lines, line)) {
        if (line.find("Times :") == std::string::npos) continue;
        seen = true;
        // The first figure, the total, includes the 2 s wait; the second, the copy time, stays at
        // 0:00:00.
        EXPECT_NE(line.find(":   0:00:02   0:00:00"), std::string::npos) << line;
    }
    EXPECT_TRUE(seen) << r.output;
}

// The header shows the options in effect, defaults included, not only those given.
TEST(EngineOutput, OptionsLineShowsTheEffectiveOptions) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "a"}});
    struct Case {
        std::vector<std::string> switches;
        std::string expected;
    } cases[] = {
        {{"/R:0", "/W:0"}, "*.* /DCOPY:DA /COPY:DAT /R:0 /W:0"},
        {{"/MIR", "/NP"}, "*.* /S /E /DCOPY:DA /COPY:DAT /PURGE /MIR /R:1000000 /W:30"},
        {{"*.txt", "/E", "/COPY:DT", "/DCOPY:T", "/MT:4", "/SL", "/XJD", "/TEE", "/R:2", "/W:1"},
         "*.txt /TEE /S /E /DCOPY:DT /COPY:DT /SL /XJD /MT:4 /R:2 /W:1"},
        {{"/MOVE", "/A+:rh", "/XO", "/MAX:100", "/BYTES", "/dcopy:dat", "/XF", "*.tmp"},
         "*.* /BYTES /DCOPY:DAT /COPY:DAT /MOVE /A+:RH /XO /MAX:100 /R:1000000 /W:30"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The source is made again for every case, so each case starts from the same tree even
        // after a /MOVE run.
        makeTree(dir / "src", {{"a.txt", "a"}});
        std::vector<std::string> args = {dir / "src", dir / ("dst" + std::to_string(n++))};
        args.insert(args.end(), c.switches.begin(), c.switches.end());
        RunResult r = runEngine(args);
        // The order is the engine's own, not the order given on the command line. For example,
        // /TEE comes before /S although it was given last, and lower-case values such as "dat" and
        // "rh" are printed in upper case.
        EXPECT_NE(r.output.find("Options : " + c.expected + "\n"), std::string::npos) << c.expected << "\n" << r.output;
    }
}

// Ten digits and more (a sparse file of 20 GiB) keep the columns apart, and
// the table's header stays as the front end looks for it.
TEST(EngineOutput, ByteFiguresOfAnySizeKeepTheColumnsApart) {
    TempDir dir;
    makeTree(dir / "src", {});
    // 20 << 30 is 21474836480 bytes, eleven digits. ftruncate makes this a file that is a single
    // hole.
    const off_t size = 20ll << 30;
    int fd = ::open((dir / "src/disk.img").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "src/disk.img").c_str(), &st), 0);
    // st_blocks counts 512-byte units. When they cover the full size, the file is really
    // allocated, and the test is skipped.
    if (st.st_blocks * 512 >= size) GTEST_SKIP() << "this file system keeps no holes";
    RunResult r = runEngine({dir / "src", dir / "dst", "/BYTES", "/R:0", "/W:0"});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_TRUE(hasTrimmedLine(r.output, kEnglishHeader)) << r.output;
    EXPECT_EQ(summaryRow(r.output, "Bytes"), (std::vector<long long>{size, size, 0, 0, 0, 0})) << r.output;
    // Later columns keep their places where the figures leave room.
    EXPECT_NE(r.output.find("   Bytes : 21474836480 21474836480     0         0         0         0\n"),
              std::string::npos)
        << r.output;
}

// A name holding a line break or another control character is printed with
// "?" in its place: it can neither split a line nor forge one.
TEST(EngineOutput, ControlCharactersInNamesNeverSplitOrForgeALine) {
    TempDir dir;
    const std::vector<std::pair<std::string, std::string>> names = {
        {"n\n\t    New File  \t             1\tFORGED", "n??    New File  ?             1?FORGED"},
        {"r\rFORGED", "r?FORGED"},
        {"e\x1b" "FORGED", "e?FORGED"},
        {"c1\xc2\x85" "FORGED", "c1?FORGED"},
    };
    makeTree(dir / "src", {});
    // An extra file in the destination, printed because of /X, so names in the extras list are
    // checked too.
    makeTree(dir / "dst", {{"x\nFORGED-extra", "x"}});
    for (const auto& [raw, shown] : names) {
        makeTree(dir / "src", {{raw, "1"}});
        // A directory whose name holds a line break and the raw name, so directory lines are
        // checked as well as file lines.
        makeTree(dir / "src", {{"dir\n" + raw + "/", ""}});
    }
    RunResult r = runEngine({dir / "src", dir / "dst", "/E", "/X", "/LOG:" + (dir / "run.log"), "/TEE", "/R:0", "/W:0"});
    // Bit 1 for the copied files and bit 2 for the extra file give 3.
    EXPECT_EQ(r.exitCode, 3) << r.output;
    for (const std::string& output : {r.output, readText(dir / "run.log")}) {
        for (const auto& [raw, shown] : names) {
            EXPECT_NE(output.find("\t" + shown + "\n"), std::string::npos) << shown << "\n" << output;
            EXPECT_NE(output.find("dir?" + shown + "/\n"), std::string::npos) << shown << "\n" << output;
        }
        EXPECT_NE(output.find("x?FORGED-extra\n"), std::string::npos) << output;
        std::istringstream lines(output);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.find("FORGED") != std::string::npos) {
                // Every "FORGED" stays behind its "?". A "FORGED" at the start of a line would
                // mean a name had broken its line.
                EXPECT_NE(line.find("?FORGED"), std::string::npos) << "a line split by a name: " << line;
            }
            EXPECT_EQ(line.find_first_of("\r\x1b"), std::string::npos) << line;
        }
    }
}

// With copy threads the copies overlap: the "Copied" time counts each moment once.
TEST(EngineOutput, CopiedTimeNeverExceedsTheTotalWithThreads) {
    TempDir dir;
    std::vector<Item> items;
    // Sixteen files of 4 MiB each (4 << 20 bytes), enough for the eight threads' copies to
    // overlap.
    for (int i = 0; i < 16; ++i) items.push_back({"f" + std::to_string(i), std::string(4 << 20, char('a' + i))});
    makeTree(dir / "src", items);
    RunResult r = runEngine({dir / "src", dir / "dst", "/MT:8", "/R:0", "/W:0"});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    std::istringstream lines(r.output);
    std::string line;
    int hours[2], minutes[2], seconds[2];
    bool seen = false;
    while (std::getline(lines, line)) {
        // The leading blank in the format matches any indentation. Only a line that yields all six
        // numbers counts as the Times line.
        if (std::sscanf(line.c_str(), " Times : %d:%d:%d %d:%d:%d", &hours[0], &minutes[0], &seconds[0], &hours[1],
                        &minutes[1], &seconds[1]) != 6)
            continue;
        seen = true;
        // The second figure, the copy time, must not exceed the first, the total, once both are
        // converted to seconds.
        EXPECT_LE(hours[1] * 3600 + minutes[1] * 60 + seconds[1], hours[0] * 3600 + minutes[0] * 60 + seconds[0]) << line;
    }
    EXPECT_TRUE(seen) << r.output;
}

TEST(EngineOutput, LogThatCannotBeOpenedIsReportedOnTheConsole) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "a"}});
    struct Case {
        std::string log;
        std::string error;
    } cases[] = {
        {"/LOG:" + (dir / "missing/run.log"), "ERROR 2 (0x00000002) Opening Log File"},
        {"/LOG+:" + dir.path(), "ERROR 21 (0x00000015) Opening Log File"},
    };
    for (const auto& c : cases) {
        RunResult r = runEngine({dir / "src", dir / "dst", c.log, "/R:0", "/W:0"});
        EXPECT_EQ(r.exitCode, 16) << r.output;
        EXPECT_NE(r.output.find(c.error), std::string::npos) << c.log << "\n" << r.output;
        // The run stops before anything is copied, so the destination is never created.
        EXPECT_FALSE(std::filesystem::exists(dir / "dst"));
    }
}

TEST(EngineOutput, InvalidParameterUsageAndMissingDestination) {
    RunResult bad = runEngine({"/tmp/nowhere-src", "/tmp/nowhere-dst", "/S", "/BOGUS"});
    EXPECT_EQ(bad.exitCode, 16);
    // The parameter count starts at 1 with the source, so "/BOGUS" is parameter #4.
    EXPECT_NE(bad.output.find("ERROR : Invalid Parameter #4 : \"/BOGUS\""), std::string::npos) << bad.output;

    RunResult usage = runEngine({"/?"});
    EXPECT_EQ(usage.exitCode, 0);
    EXPECT_NE(usage.output.find("select no file"), std::string::npos) << usage.output;
    EXPECT_NE(usage.output.find("/FAT, /256, /TBD"), std::string::npos);
    EXPECT_NE(usage.output.find("Hard links are not kept"), std::string::npos);

    RunResult german = runEngine({"/?"}, {{"LANG", "de_DE.UTF-8"}});
    EXPECT_NE(german.output.find("wählen /A und /M keine Datei aus"), std::string::npos) << german.output;
    EXPECT_NE(german.output.find("Harte Links bleiben nicht"), std::string::npos);

    // A source with no destination is fatal, exit 16, and no help is printed as an answer.
    RunResult missing = runEngine({"/tmp/only-source"});
    EXPECT_EQ(missing.exitCode, 16);
    EXPECT_NE(missing.output.find("No Destination Directory Specified."), std::string::npos);
}

// Help asked for is an answer (0); with a German locale every line is German,
// the system's error texts included.
TEST(EngineOutput, HelpEndsWithZeroAndGermanOutputHasNoEnglishLine) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "a"}});
    const std::map<std::string, std::string> german = {{"LANG", "de_DE.UTF-8"}};
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        int exitCode;
        std::vector<std::string> present, absent;
    } cases[] = {
        {{"--help"}, {}, 0, {"Usage :: robocopy", "/SL", "Links and special files"}, {"No Destination"}},
        {{"/?"}, german, 0, {"Aufruf :: robocopy", "/SL", "Links und Sonderdateien"}, {"Usage"}},
        {{"--help"}, german, 0, {"Aufruf :: robocopy"}, {"Kein Zielverzeichnis"}},
        {{}, {}, 16, {"Usage :: robocopy"}, {}},
        {{dir / "src", dir / "dst", "/S", "/BOGUS"}, german, 16,
         {"FEHLER : Ungültiger Parameter Nr. 4 : \"/BOGUS\"", "Aufruf :: robocopy"}, {"Invalid", "Usage"}},
        {{dir / "absent", dir / "dst"}, german, 16,
         {"FEHLER 2 (0x00000002) Zugriff auf das Quellverzeichnis", "Datei oder Verzeichnis nicht gefunden."},
         {"ERROR", "No such file"}},
        {{dir / "src", dir / "src/a.txt"}, german, 16, {"FEHLER 20 (0x00000014)", "Kein Verzeichnis."}, {"Not a directory"}},
        {{dir / "src", dir / "dst", "/LOG:" + (dir / "missing/run.log")}, german, 16,
         {"Öffnen der Protokolldatei", "Datei oder Verzeichnis nicht gefunden."}, {"No such file"}},
    };
    for (const auto& c : cases) {
        RunResult r = runEngine(c.args, c.env);
        // The last argument identifies the case in a failure message, with "(none)" when there are
        // no arguments.
        const std::string what = (c.args.empty() ? "(none)" : c.args.back()) + "\n" + r.output;
        EXPECT_EQ(r.exitCode, c.exitCode) << what;
        for (const auto& text : c.present) EXPECT_NE(r.output.find(text), std::string::npos) << text << "\n" << what;
        for (const auto& text : c.absent) EXPECT_EQ(r.output.find(text), std::string::npos) << text << "\n" << what;
    }
}

TEST(EngineOutput, MissingSourceIsFatal) {
    TempDir dir;
    RunResult r = runEngine({dir / "absent", dir / "dst", "/R:0", "/W:0"});
    // A missing source is reported as error 2 and ends the run with 16.
    EXPECT_EQ(r.exitCode, 16);
    EXPECT_NE(r.output.find("ERROR 2 (0x00000002) Accessing Source Directory"), std::string::npos) << r.output;
}

}  // namespace
