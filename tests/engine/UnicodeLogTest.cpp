// /UNILOG and /UNILOG+: the log in UTF-16LE with a byte order mark and CR LF,
// as Robocopy writes it on Windows; names beyond ASCII intact.

#include <gtest/gtest.h>

#include "EngineHarness.h"
#include "Utf16.h"

using namespace enginetest;

namespace {

// Runs the engine twice on one log: the first run creates it, and the second appends to it while
// /TEE also echoes to the console.
TEST(EngineUnicodeLog, WritesUtf16WithAByteOrderMarkAndAppendsWithoutASecond) {
    TempDir dir;
    makeTree(dir / "src", {{"Bücher €.txt", "b"}});
    const std::string log = dir / "run.log";
    RunResult first = runEngine({dir / "src", dir / "dst", "/UNILOG:" + log, "/R:0", "/W:0"});
    EXPECT_EQ(first.exitCode, 1) << first.output;
    EXPECT_EQ(first.output, "") << "without /TEE the console stays silent";
    const std::string bytes = readText(log);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    // Each UTF-16 code unit is two bytes, so an odd size would mean a cut unit.
    EXPECT_EQ(bytes.size() % 2, 0u);
    const std::string text = engine::utf16ToUtf8(bytes.substr(2), false);
    EXPECT_NE(text.find("Bücher €.txt"), std::string::npos) << text;
    EXPECT_NE(text.find("New File"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n"), std::string::npos);
    // A blank line written as CR LF decodes to "\r\n\r\n", so any "\n\n" means a bare LF.
    EXPECT_EQ(text.find("\n\n"), std::string::npos) << "every line break is CR LF";

    // /IS lists the unchanged file again, so the appended part has a "Same" line to find.
    RunResult second = runEngine({dir / "src", dir / "dst", "/UNILOG+:" + log, "/TEE", "/IS", "/R:0", "/W:0"});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.output.find("Bücher €.txt"), std::string::npos) << "/TEE: UTF-8 on the console";
    const std::string both = readText(log);
    EXPECT_GT(both.size(), bytes.size());
    // The first run's bytes must stay untouched as a prefix, so the log was extended rather than
    // rewritten.
    EXPECT_EQ(both.substr(0, bytes.size()), bytes);
    // A second byte order mark where the append starts would decode to U+FEFF, which is EF BB BF
    // in UTF-8.
    const std::string appended = engine::utf16ToUtf8(both.substr(2), false);
    EXPECT_EQ(appended.find("\xEF\xBB\xBF"), std::string::npos) << "no second byte order mark";
    EXPECT_NE(appended.find("Same"), std::string::npos) << appended;
}

}  // namespace
