/*
 * Covers the version-run side of a project. IsRunFolderName decides which folder names count as
 * runs. ListVersionRuns collects each pair's runs with file counts and byte sizes, and
 * ListRunFiles lists one run's files. RestorePasses maps a chosen run back to its destinations,
 * and RestoreProject turns a project into one that copies those passes with fixed switches. The
 * fixture builds real trees under a temporary directory, including a foreign folder, a file
 * bearing a run name, and a symbolic link.
 */
#include "robocopy/SwitchBuilder.h"
#include "robocopy/VersionsRoot.h"
#include "run/VersionRestore.h"
#include "run/VersionRuns.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Creates the missing parent directories, then asserts that every byte was written.
void writeFile(const QString& path, const QByteArray& content)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath())) << path.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(content), content.size());
}

// A run name is "YYYY-MM-DD HHMMSS", optionally followed by " (n)" with n of at least 2.
// Impossible dates or times, stray blanks, and other separators are rejected.
TEST(RunFolderName, OnlyTheEnginesFormIsARun)
{
    const struct {
        const char* name;
        bool run;
    } cases[] = {
        {"2026-12-16 020000", true},        {"2026-12-16 020000 (2)", true},
        {"2026-12-16 020000 (17)", true},   {"2026-12-16 020000 (1)", false},
        {"2026-12-16 020000 (0)", false},   {"2026-12-16 020000 (x)", false},
        {"2026-12-16 020000(2)", false},    {"2026-12-16 02000", false},
        {"2026-12-16  020000", false},      {"2026-13-16 020000", false},
        {"2026-02-30 020000", false},       {"2026-12-16 250000", false},
        {"2026-12-16 020000 ", false},      {" 2026-12-16 020000", false},
        {"2026-12-16_020000", false},       {"eigene Sachen", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsRunFolderName(QString::fromUtf8(c.name)), c.run) << c.name;
}

// A project with two pairs and a relative versions folder: the run folders
// of both, counted without following a link, foreign names left out.
class VersionRunsOfProject : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    ProjectSettings settings;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A relative folder gives each destination its own .versionen directory.
        settings.RobocopyVersionsFolder = QStringLiteral(".versionen");
        settings.DirPairs = {{path("q1"), path("z1")}, {path("q2"), path("z2")}};
        // The z1 run of the 16th holds two files of 5 and 10 bytes, listed as 2 files and 15
        // bytes.
        writeFile(path("z1/.versionen/2026-12-16 020000/a.txt"), "12345");
        writeFile(path("z1/.versionen/2026-12-16 020000/tief/b.txt"), "1234567890");
        writeFile(path("z1/.versionen/2026-12-17 020000/c.txt"), "1");
        writeFile(path("z1/.versionen/2026-12-17 020000 (2)/d.txt"), "12");
        // "fremd" is not a run name, so its content is not listed.
        writeFile(path("z1/.versionen/fremd/x.txt"), "fremd");
        // A file with a run name is not a run, because only directories are listed.
        writeFile(path("z1/.versionen/2026-12-18 020000"), "eine Datei, kein Lauf");
        writeFile(path("z2/.versionen/2026-12-16 020000/e.txt"), "123");
        // A link to a big tree elsewhere is one entry of the length of its target.
        writeFile(path("anderswo/gross.bin"), QByteArray(100000, 'x'));
        // The link is counted as one entry of its own length, not as the 100000 bytes it points
        // to.
        ASSERT_TRUE(QFile::link(path("anderswo"), path("z2/.versionen/2026-12-16 020000/verweis")));
    }
};

TEST_F(VersionRunsOfProject, ListsEveryPairsRunsNewestFirst)
{
    const QList<VersionRun> runs = ListVersionRuns(settings);
    QStringList seen;
    for (const VersionRun& run : runs)
        seen.append(QStringLiteral("%1|%2|%3|%4|%5")
                        .arg(run.name, QDir(dir.path()).relativeFilePath(run.destination),
                             QDir(dir.path()).relativeFilePath(run.folder))
                        .arg(run.files)
                        .arg(run.bytes));
    // A symbolic link's size is the byte length of its target path, so the z2 run totals 3 bytes
    // plus this length.
    const qint64 linkLength = path("anderswo").toUtf8().size();
    // Newest name first, with "(2)" before the plain name. Runs of the same name follow the pair
    // order, z1 before z2.
    EXPECT_EQ(seen, (QStringList{
                        "2026-12-17 020000 (2)|z1|z1/.versionen/2026-12-17 020000 (2)|1|2",
                        "2026-12-17 020000|z1|z1/.versionen/2026-12-17 020000|1|1",
                        "2026-12-16 020000|z1|z1/.versionen/2026-12-16 020000|2|15",
                        QStringLiteral("2026-12-16 020000|z2|z2/.versionen/2026-12-16 020000|2|%1").arg(3 + linkLength),
                    }));
}

// An absolute folder holds one VersionsRoot subfolder per destination. A run placed directly under
// "alle" belongs to no pair and is left out.
TEST_F(VersionRunsOfProject, AnAbsoluteFolderHasASubfolderPerDestination)
{
    settings.RobocopyVersionsFolder = path("alle");
    settings.DirPairs = {{path("q1"), path("z1")}};
    writeFile(VersionsRoot(path("alle"), path("z1")) + QStringLiteral("/2026-12-19 030000/f.txt"), "abc");
    writeFile(path("alle/2026-12-19 030000/nicht.txt"), "kein Paar");
    const QList<VersionRun> runs = ListVersionRuns(settings);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].name, QStringLiteral("2026-12-19 030000"));
    EXPECT_EQ(runs[0].files, 1);
    EXPECT_EQ(runs[0].bytes, 3);
}

TEST_F(VersionRunsOfProject, NoVersionsFolderListsNothing)
{
    settings.RobocopyVersionsFolder.clear();
    EXPECT_TRUE(ListVersionRuns(settings).isEmpty());
}

// Paths are relative to the run folder, in the order shown: a.txt before tief/b.txt. The link is
// one entry flagged as a link and is not descended into.
TEST_F(VersionRunsOfProject, ARunsFilesWithPathSizeAndTime)
{
    const QList<RunFile> files = ListRunFiles(path("z1/.versionen/2026-12-16 020000"));
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].path, QStringLiteral("a.txt"));
    EXPECT_EQ(files[0].size, 5);
    EXPECT_EQ(files[1].path, QStringLiteral("tief/b.txt"));
    EXPECT_EQ(files[1].size, 10);
    EXPECT_EQ(files[1].modified, QFileInfo(path("z1/.versionen/2026-12-16 020000/tief/b.txt")).lastModified());
    const QList<RunFile> withLink = ListRunFiles(path("z2/.versionen/2026-12-16 020000"));
    ASSERT_EQ(withLink.size(), 2);
    EXPECT_EQ(withLink[1].path, QStringLiteral("verweis"));
    EXPECT_TRUE(withLink[1].link);
}

// Each pair holding the named run gives one pass from its run folder to its destination. A third
// argument replaces the destination, and a run no pair holds gives no passes.
TEST_F(VersionRunsOfProject, PassesGoFromEachPairsRunFolderToItsDestination)
{
    const QList<VersionRun> runs = ListVersionRuns(settings);
    EXPECT_EQ(RestorePasses(runs, QStringLiteral("2026-12-16 020000")),
              (QList<DirPair>{{path("z1/.versionen/2026-12-16 020000"), path("z1")},
                              {path("z2/.versionen/2026-12-16 020000"), path("z2")}}));
    // Only z1 has the run of the 17th, so there is one pass, and it goes to woanders.
    EXPECT_EQ(RestorePasses(runs, QStringLiteral("2026-12-17 020000"), path("woanders")),
              (QList<DirPair>{{path("z1/.versionen/2026-12-17 020000"), path("woanders")}}));
    EXPECT_TRUE(RestorePasses(runs, QStringLiteral("2026-12-20 020000")).isEmpty());
}

// None of the project's own switch options reaches the putting back: only
// its logging options, and its copy tool, logs and mail.
TEST(RestoreProject, TheFixedSwitchesWhateverTheProjectSays)
{
    ProjectSettings project;
    project.RobocopyVersionsFolder = QStringLiteral("alte Stände");
    project.RobocopyVersionsDays = 7;
    project.RobocopyPurging = project.RobocopyMoveDirsFiles = project.RobocopyCopySubDirs = true;
    project.RobocopyExcludeOlderFiles = project.RobocopyListFilesOnly = project.RobocopyCreateOnlyTree = true;
    project.RobocopyOnlySpecifiedTreeDepth = true;
    project.RobocopyTreeDepthLevel = 2;
    project.RobocopyExcludeFiles = {QStringLiteral("*.txt")};
    project.RobocopyExcludeDirs = {QStringLiteral("tief")};
    project.RobocopyMaxFileSize = QStringLiteral("10");
    project.RobocopyMaxFileAge = 40000;
    project.RobocopyExIncludeHidden = ExcludeIf;
    project.RobocopyNumberOfRetrys = 5;
    project.RobocopyRetryWaitSeconds = 9;
    project.RobocopyMonitorChanges = QStringLiteral("3");
    project.RobocopyParameter = QStringLiteral(" /MIR /XF *.doc");
    project.RobocopyAddLastSourceSubDirToDestDir = true;
    project.RobocopyPath = QStringLiteral("/opt/kopiermodul");
    project.RobocopyLogfile = QStringLiteral("/var/log/r.log");
    project.RobocopyLogVerbose = false;
    project.RobocopyLogBytes = true;
    project.EmailNotification = OnErrors;
    // A single pass becomes CopySource and CopyDestination, and DirPairs stays empty. Two passes
    // remain as DirPairs, as checked at the end.
    const ProjectSettings restore = RestoreProject(project, {{QStringLiteral("/z/v/2026-12-16 020000"), QStringLiteral("/z")}});
    // Retries, exclusions, size and age limits, monitoring, and the extra parameter are all
    // absent. The versions folder is kept, quoted because of its blank, with 0 days in place of 7.
    EXPECT_EQ(BuildRobocopyParameters(restore, RobocopyVersion::XP027).toStdString(),
              " /X /TS /FP /BYTES /BYTES /R:0 /W:0 /E /IS /IT /COPY:DAT /DCOPY:T /SL /NP "
              "\"/VERSIONS:alte Stände\" /VERSIONDAYS:0");
    EXPECT_EQ(restore.CopySource, QStringLiteral("/z/v/2026-12-16 020000"));
    EXPECT_EQ(restore.CopyDestination, QStringLiteral("/z"));
    EXPECT_TRUE(restore.DirPairs.isEmpty());
    // Cleared, so the restore goes to /z itself rather than to /z plus the run folder's name.
    EXPECT_FALSE(restore.RobocopyAddLastSourceSubDirToDestDir);
    EXPECT_EQ(restore.RobocopyPath, project.RobocopyPath);
    EXPECT_EQ(restore.RobocopyLogfile, project.RobocopyLogfile);
    EXPECT_EQ(restore.EmailNotification, OnErrors);
    const QList<DirPair> two{{QStringLiteral("/a/v/r"), QStringLiteral("/a")}, {QStringLiteral("/b/v/r"), QStringLiteral("/b")}};
    EXPECT_EQ(RestoreProject(project, two).DirPairs, two);
}

} // namespace
