// Job files: /SAVE then /JOB gives the same run, a job file made on Windows
// (UTF-16 or UTF-8 with a byte order mark, CR LF, comments) is read, and the
// line's own switches and directories come on top of the job's.

#include <gtest/gtest.h>

#include <fstream>

#include "EngineHarness.h"
#include "JobFile.h"
#include "Utf16.h"

using namespace enginetest;

namespace {

// Returns the "Options :" line up to its newline, or an empty string when the output has none; if
// no newline follows, find yields npos and substr stops at the end of the output.
std::string optionsLine(const std::string& output) {
    const auto at = output.find("Options :");
    return at == std::string::npos ? "" : output.substr(at, output.find('\n', at) - at);
}

// Binary mode writes the bytes as given, so byte order marks and UTF-16 bytes reach the file
// unchanged.
void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// As Windows writes it: CR LF, comments after "::", tabs, names with blanks.
const std::string kWindowsJob =
    ":: Robocopy Job NACHT\r\n"
    ":: Created by Administrator on Mittwoch, 16. Dezember 2026 at 22:00:00\r\n"
    "::\r\n:: Source Directory :\r\n::\r\n"
    "\t/SD:SOURCE\t:: Source Directory.\r\n"
    "::\r\n:: Destination Directory :\r\n::\r\n"
    "\t/DD:DEST\t:: Destination Directory.\r\n"
    "::\r\n:: Exclude These Files :\r\n::\r\n"
    "\t/XF\t\t:: eXclude Files matching these names\r\n"
    "\t\t*.tmp\r\n"
    "\t\tgeheim datei.txt\r\n"
    "::\r\n:: Copy options :\r\n::\r\n"
    "\t/S\t\t:: copy Subdirectories, but not empty ones.\r\n"
    "\t/R:0 /W:0\r\n";

TEST(EngineJobFile, WindowsFormsReadAlike) {
    // The expected list shows the parsing rules: comments after "::" and comment-only lines drop
    // out, tabs separate words, and "/R:0 /W:0" gives two arguments, while "geheim datei.txt" on
    // its own line stays one argument with its blank.
    const std::vector<std::string> expected = {"/SD:SOURCE", "/DD:DEST", "/XF", "*.tmp", "geheim datei.txt",
                                               "/S",         "/R:0",     "/W:0"};
    EXPECT_EQ(engine::jobFileArguments(kWindowsJob), expected);
    // The same job behind a UTF-8 byte order mark, and then as UTF-16 little-endian behind FF FE,
    // must give the same arguments.
    EXPECT_EQ(engine::jobFileArguments("\xEF\xBB\xBF" + kWindowsJob), expected);
    EXPECT_EQ(engine::jobFileArguments("\xFF\xFE" + engine::utf8ToUtf16le(kWindowsJob)), expected);
    std::string bigEndian;
    const std::string little = engine::utf8ToUtf16le(kWindowsJob);
    // Swaps each byte pair, turning the little-endian text into big-endian for the FE FF case.
    for (std::size_t i = 0; i + 1 < little.size(); i += 2) bigEndian += std::string{little[i + 1], little[i]};
    EXPECT_EQ(engine::jobFileArguments("\xFE\xFF" + bigEndian), expected);
}

TEST(EngineJobFile, NamesBeyondAsciiSurviveUtf16) {
    // ü takes two UTF-8 bytes, € three and 𝄞 four, which in UTF-16 becomes a surrogate pair, so
    // the round trip covers each width.
    const std::string name = "Bücher € 𝄞.txt";
    EXPECT_EQ(engine::utf16ToUtf8(engine::utf8ToUtf16le(name), false), name);
    // ".RCJ" is added only when the name lacks the extension; "nacht.rcj" comes back unchanged, so
    // the check ignores case.
    EXPECT_EQ(engine::jobFilePath("nacht"), "nacht.RCJ");
    EXPECT_EQ(engine::jobFilePath("nacht.rcj"), "nacht.rcj");
}

// b.tmp is there for /XF *.tmp and skip/ for /XD skip, so the expected copy holds only a.txt and
// sub/c.txt.
const std::vector<Item> kTree = {{"a.txt", "alpha"}, {"b.tmp", "temp"}, {"skip/s.txt", "s"}, {"sub/c.txt", "gamma"}};

TEST(EngineJobFile, SaveThenJobGivesTheSameRun) {
    TempDir dir;
    makeTree(dir / "src", kTree);
    const std::vector<std::string> switches = {"/E", "/XF", "*.tmp", "/XD", "skip", "/COPY:DT", "/R:0", "/W:0"};
    std::vector<std::string> direct = {dir / "src", dir / "direct"};
    direct.insert(direct.end(), switches.begin(), switches.end());
    const RunResult plain = runEngine(direct);

    std::vector<std::string> save = {dir / "src", dir / "viajob"};
    save.insert(save.end(), switches.begin(), switches.end());
    save.insert(save.end(), {"/SAVE:" + (dir / "nacht"), "/QUIT"});
    const RunResult saved = runEngine(save);
    EXPECT_EQ(saved.exitCode, 0) << saved.output;
    EXPECT_TRUE(readTree(dir / "viajob").empty()) << "/QUIT must not copy";
    EXPECT_NE(readText(dir / "nacht.RCJ").find("\t/SD:" + (dir / "src") + "\t"), std::string::npos);

    // Only the job is given, so source, destination and switches all come from it, and the run
    // must match the direct one in exit code, options line and copied tree.
    const RunResult viaJob = runEngine({"/JOB:" + (dir / "nacht")});
    EXPECT_EQ(viaJob.exitCode, plain.exitCode) << viaJob.output;
    EXPECT_EQ(optionsLine(viaJob.output), optionsLine(plain.output));
    // Without this, two missing options lines would compare equal as empty strings.
    EXPECT_FALSE(optionsLine(plain.output).empty());
    EXPECT_EQ(readTree(dir / "viajob"), readTree(dir / "direct"));
    EXPECT_EQ(readTree(dir / "viajob"), (Tree{{"a.txt", "alpha"}, {"sub/", ""}, {"sub/c.txt", "gamma"}}));
}

TEST(EngineJobFile, AHandMadeWindowsJobRunsWithTheLinesSwitchesOnTop) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "alpha"}, {"x.tmp", "t"}, {"geheim datei.txt", "g"}, {"sub/c.txt", "gamma"}});
    std::string job = kWindowsJob;
    // The first upper-case "SOURCE" (6 characters) and "DEST" (4) are the placeholders after /SD:
    // and /DD:, since the comment text spells those words in mixed case.
    job.replace(job.find("SOURCE"), 6, dir / "src");
    job.replace(job.find("DEST"), 4, dir / "dst");
    // Stored as UTF-16 little-endian with its byte order mark and a lower-case extension, so /JOB
    // below is given the full name.
    writeFile(dir / "nacht.rcj", "\xFF\xFE" + engine::utf8ToUtf16le(job));

    const RunResult listed = runEngine({"/JOB:" + (dir / "nacht.rcj"), "/L"});
    // Exit code 1 reports files to copy, yet /L added on the line keeps the destination empty.
    EXPECT_EQ(listed.exitCode, 1) << listed.output;
    EXPECT_TRUE(readTree(dir / "dst").empty()) << "/L on the line lists only";

    const RunResult copied = runEngine({"/JOB:" + (dir / "nacht.rcj")});
    EXPECT_EQ(copied.exitCode, 1) << copied.output;
    EXPECT_EQ(readTree(dir / "dst"), (Tree{{"a.txt", "alpha"}, {"sub/", ""}, {"sub/c.txt", "gamma"}}));

    // The directories on the line come before the job's.
    const RunResult elsewhere = runEngine({dir / "src", dir / "other", "/JOB:" + (dir / "nacht.rcj")});
    EXPECT_EQ(elsewhere.exitCode, 1) << elsewhere.output;
    EXPECT_EQ(readTree(dir / "other"), readTree(dir / "dst"));
}

TEST(EngineJobFile, NoSourceDirectoryInTheJobAndAMissingJobFile) {
    TempDir dir;
    makeTree(dir / "src", kTree);
    // /NOSD and /NODD keep the directories given on the line out of the saved job, as the two
    // checks below confirm.
    const RunResult saved = runEngine({dir / "src", dir / "dst", "/NOSD", "/NODD", "/S", "/SAVE:" + (dir / "j"), "/QUIT"});
    EXPECT_EQ(saved.exitCode, 0) << saved.output;
    const std::string text = readText(dir / "j.RCJ");
    EXPECT_EQ(text.find("/SD:"), std::string::npos) << text;
    EXPECT_EQ(text.find("/DD:"), std::string::npos) << text;
    const RunResult missing = runEngine({"/JOB:" + (dir / "nothing")});
    // A missing job is fatal (16), and the message names "nothing.RCJ", so the extension is added
    // before the file is opened.
    EXPECT_EQ(missing.exitCode, 16) << missing.output;
    EXPECT_NE(missing.output.find("nothing.RCJ"), std::string::npos) << missing.output;
}

}  // namespace
