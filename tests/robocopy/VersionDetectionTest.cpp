/*
 * Checks how DetectRobocopyVersion turns the ProductVersion string of the executable named in
 * ProjectSettings into a RobocopyVersion in AppState. It also checks the path label it returns and
 * which build-dependent options it clears because the detected build cannot use them. Each test
 * writes a small PE image into the fixture's temporary directory with robocopyWith, switches all
 * nine options on with allOptionsOn, runs detection and counts the options left on with optionsOn.
 * The last test runs detection against the project's own copy engine and is skipped when that
 * binary carries no version resource.
 */
#include "VersionTestImages.h"

#include "robocopy/VersionDetection.h"
#include "robocopy/VersionInfo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
class VersionDetectionTest : public ::testing::Test {
protected:
    // Writes a PE image whose version resource holds only the given ProductVersion under name in
    // the temporary directory and returns the full path; a failed open is reported, but the path
    // is still returned.
    QString robocopyWith(const std::string& productVersion, const QString& name = QStringLiteral("robocopy.exe"))
    {
        const QString path = dir.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(PeImageWith({{{"ProductVersion", productVersion}}}));
        return path;
    }
    // All nine build-dependent options switched on.
    static ProjectSettings allOptionsOn(const QString& path)
    {
        ProjectSettings s;
        s.RobocopyPath = path;
        s.RobocopyCopyDirTimestamps = s.RobocopySecurityFix = s.RobocopyTimeFix = true;
        s.RobocopyAddRemoveCompressed = Add;
        s.RobocopyAddRemoveEncrypted = Remove;
        s.RobocopyLogBytes = s.RobocopyCompensateOneHourDif = true;
        s.RobocopyExcludeDirJunctionpoints = s.RobocopyExcludeFileJunctionpoints = true;
        return s;
    }
    // Counts the options that are on: each bool adds 1 and each add/remove choice adds 1 unless it
    // is NoAction, so a result of allOptionsOn gives 9.
    static int optionsOn(const ProjectSettings& s)
    {
        return s.RobocopyCopyDirTimestamps + s.RobocopySecurityFix + s.RobocopyTimeFix
               + (s.RobocopyAddRemoveCompressed != NoAction) + (s.RobocopyAddRemoveEncrypted != NoAction)
               + s.RobocopyLogBytes + s.RobocopyCompensateOneHourDif + s.RobocopyExcludeDirJunctionpoints
               + s.RobocopyExcludeFileJunctionpoints;
    }
    // Removed with the fixture, so every test starts with an empty directory.
    QTemporaryDir dir;
};
}

TEST_F(VersionDetectionTest, ProductVersionTellsTheBuild)
{
    // optionsKept is how many of the nine options survive: XP026 clears one, XP027 none, and every
    // other string clears all nine. Matching is exact, so lowercase "xp027" is Unknown;
    // 10.0.19041.1 counts as XP027, while 6.1.7600.16385 does not.
    struct Case { std::string version; RobocopyVersion build; int optionsKept; };
    const Case cases[] = {
        {"XP010", RobocopyVersion::XP010, 0},
        {"XP026", RobocopyVersion::XP026, 8},
        {"XP027", RobocopyVersion::XP027, 9},
        {"10.0.19041.1", RobocopyVersion::XP027, 9},
        {"xp027", RobocopyVersion::Unknown, 0},
        {"6.1.7600.16385", RobocopyVersion::Unknown, 0},
        {"", RobocopyVersion::Unknown, 0},
    };
    for (const Case& c : cases) {
        ProjectSettings settings = allOptionsOn(robocopyWith(c.version));
        AppState state;
        const QString label = DetectRobocopyVersion(settings, state);
        EXPECT_EQ(state.RobocopyVersion, c.build) << c.version;
        // The label shows the raw ProductVersion text, even for Unknown builds and for the empty
        // string.
        EXPECT_EQ(label, "Robocopy-Pfad\r\n(Version: " + QString::fromStdString(c.version) + ")");
        EXPECT_EQ(optionsOn(settings), c.optionsKept) << c.version;
    }
}

TEST_F(VersionDetectionTest, Xp026ClearsOnlyDirectoryTimestamps)
{
    ProjectSettings settings = allOptionsOn(robocopyWith("XP026"));
    AppState state;
    DetectRobocopyVersion(settings, state);
    EXPECT_FALSE(settings.RobocopyCopyDirTimestamps);
    EXPECT_TRUE(settings.RobocopyLogBytes);
}

TEST_F(VersionDetectionTest, NoPathOrNoFileGivesUnknownAndClearsAll)
{
    // An empty path, a file that does not exist and a directory all end as Unknown; the XP027
    // already in state must be overwritten, not kept.
    for (const QString& path : {QString(), dir.filePath("missing.exe"), dir.path()}) {
        ProjectSettings settings = allOptionsOn(path);
        AppState state;
        state.RobocopyVersion = RobocopyVersion::XP027;
        EXPECT_EQ(DetectRobocopyVersion(settings, state), "Robocopy-Pfad\r\n(Version: )");
        EXPECT_EQ(state.RobocopyVersion, RobocopyVersion::Unknown);
        EXPECT_EQ(optionsOn(settings), 0);
    }
}

// Cleared options stay cleared: XP027 keeps all nine, XP010 clears them, and going back to XP027
// sets the version again but turns no option back on.
TEST_F(VersionDetectionTest, DetectionNeverRestoresClearedOptions)
{
    const QString modern = robocopyWith("XP027", "modern.exe");
    const QString old = robocopyWith("XP010", "old.exe");
    ProjectSettings settings = allOptionsOn(modern);
    AppState state;
    DetectRobocopyVersion(settings, state);
    settings.RobocopyPath = old;
    DetectRobocopyVersion(settings, state);
    settings.RobocopyPath = modern;
    DetectRobocopyVersion(settings, state);
    EXPECT_EQ(state.RobocopyVersion, RobocopyVersion::XP027);
    EXPECT_EQ(optionsOn(settings), 0);
}

// A path without a directory is resolved against the current directory at detection time. The same
// settings therefore give XP027 inside the temporary directory and Unknown in the system temp
// directory, which this test does not fill.
TEST_F(VersionDetectionTest, ABareFileNameMeansTheCurrentDirectory)
{
    robocopyWith("XP027");
    const QString previous = QDir::currentPath();
    ProjectSettings settings = allOptionsOn("robocopy.exe");
    AppState state;
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    DetectRobocopyVersion(settings, state);
    EXPECT_EQ(state.RobocopyVersion, RobocopyVersion::XP027);
    ASSERT_TRUE(QDir::setCurrent(QDir::tempPath()));
    DetectRobocopyVersion(settings, state);
    EXPECT_EQ(state.RobocopyVersion, RobocopyVersion::Unknown);
    // Restores the working directory so that later tests run where they expect.
    QDir::setCurrent(previous);
}

TEST(VersionDetectionOfOwnBuild, TheCopyEngineCountsAsTheNewestBuild)
{
    // TRALVISYNC_TEST_BIN_DIR comes from the build; the engine built there must count as XP027.
    const QString engine = QStringLiteral(TRALVISYNC_TEST_BIN_DIR "/robocopy");
    if (ReadVersionInfoString(engine, ProductVersion).isEmpty())
        GTEST_SKIP() << "the copy engine is not built or carries no version resource";
    ProjectSettings settings;
    settings.RobocopyPath = engine;
    AppState state;
    const QString label = DetectRobocopyVersion(settings, state);
    EXPECT_EQ(state.RobocopyVersion, RobocopyVersion::XP027) << label.toStdString();
}
