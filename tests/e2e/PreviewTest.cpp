/*
 * Runs the built program with --preview against a small source tree and a destination holding
 * three one-byte files the source lacks. The tests check the printed totals, the deletion line and
 * the per-entry lines, and that neither tree changes and no log file appears. The fixture's
 * project purges, logs bytes, names two log files and points at a source and destination that are
 * never created. So the first test shows that /S: and /D: on the command line are the paths used,
 * and the last shows that without them the run fails.
 */
#include "ProgramRun.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// "--preview" on the command line: the built program and engine, as a script
// would call it.
class Preview : public ::testing::Test {
protected:
    // Declared first because members are initialised in declaration order, so the workspace
    // directory exists before the paths below are built from it.
    Workspace workspace;
    const QString source = workspace.path(QStringLiteral("quelle"));
    const QString destination = workspace.path(QStringLiteral("ziel"));
    const QString projectPath = workspace.path(QStringLiteral("job.prj"));

    void SetUp() override
    {
        MakeSourceTree(source, QStringLiteral("eins"));
        QDir().mkpath(destination + QStringLiteral("/alt/tief"));
        // None of these three files is in the source tree, so purging finds 3 extra files of 1
        // byte each (3 bytes) and 2 extra directories, alt and alt/tief.
        for (const char* name : {"/alt/a.txt", "/alt/tief/b.txt", "/übrig.txt"}) {
            QFile file(destination + QString::fromUtf8(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        // The report and overall log paths let the first test prove that a preview writes neither.
        ProjectFile()
            .set(QStringLiteral("Email"), QStringLiteral("EmailNotification"), QStringLiteral("2"))
            .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyLogfile"), workspace.path("report.log"))
            .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyOverAllLogfile"), workspace.path("run.log"))
            .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyPurging"), QStringLiteral("1"))
            .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyLogBytes"), QStringLiteral("1"))
            .set(QStringLiteral("Robocopy"), QStringLiteral("CopySource"), workspace.path("anderswo"))
            .set(QStringLiteral("Robocopy"), QStringLiteral("CopyDestination"), workspace.path("nirgends"))
            .save(projectPath);
    }
};

TEST_F(Preview, PrintsTotalsDeletionsAndEntriesAndTouchesNothing)
{
    const TreeContent sourceBefore = ReadTree(source);
    const TreeContent destinationBefore = ReadTree(destination);
    // The pair line checked below shows that these paths, not the project's CopySource and
    // CopyDestination, were used.
    const ProgramResult result = workspace.run(
        {QStringLiteral("--preview"), QStringLiteral("/P:") + projectPath, QStringLiteral("/S:") + source,
         QStringLiteral("/D:") + destination});
    ASSERT_TRUE(result.finished) << result.describe();
    EXPECT_EQ(result.exitCode, 0) << result.describe();
    const QStringList lines = result.out.split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("Paar 1: %1 => %2 (Robocopy-Rückgabewert 3)").arg(source, destination)))
        << result.describe();
    // The project purges: what the extra directory holds is listed too.
    EXPECT_TRUE(lines.contains(QStringLiteral("Summe\tGesamt\tExtra\t3\t3"))) << result.describe();
    // Counts alt and alt/tief; directories carry no bytes, hence 0.
    EXPECT_TRUE(lines.contains(QStringLiteral("Summe\tGesamt\tExtra-Verz.\t2\t0"))) << result.describe();
    EXPECT_TRUE(lines.contains(QStringLiteral("Im Ziel würden 3 Dateien und 2 Verzeichnisse gelöscht.")))
        << result.describe();
    EXPECT_TRUE(lines.contains(QStringLiteral("Extra\t1\t%1/übrig.txt").arg(destination))) << result.describe();
    // Entries come in tree order: a directory line ending in a slash, then its files, then its
    // subdirectories, as the four consecutive lines below require.
    const qsizetype extraDirectory = lines.indexOf(QStringLiteral("Extra-Verz.\t\t%1/alt/").arg(destination));
    ASSERT_GE(extraDirectory, 0) << result.describe();
    EXPECT_EQ(lines.mid(extraDirectory, 4),
              (QStringList{QStringLiteral("Extra-Verz.\t\t%1/alt/").arg(destination),
                           QStringLiteral("Extra\t1\t%1/alt/a.txt").arg(destination),
                           QStringLiteral("Extra-Verz.\t\t%1/alt/tief/").arg(destination),
                           QStringLiteral("Extra\t1\t%1/alt/tief/b.txt").arg(destination)}))
        << result.describe();
    // Comparing whole trees, contents included, shows the preview neither copied into the
    // destination nor removed the extras.
    EXPECT_EQ(ReadTree(source), sourceBefore);
    EXPECT_EQ(ReadTree(destination), destinationBefore);
    EXPECT_FALSE(QFile::exists(workspace.path("report.log")));
    EXPECT_FALSE(QFile::exists(workspace.path("run.log")));
}

// With versions on, the engine lists what it would keep and writes nothing;
// the deletion line names the versions folder.
TEST_F(Preview, ListsWhatTheVersionsFolderWouldKeep)
{
    // Saving truncates, so this project drops the fixture's log files and copy paths; the versions
    // folder turns the three extras from Extra into Aufbewahrt.
    ProjectFile()
        .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyPurging"), QStringLiteral("1"))
        .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyLogBytes"), QStringLiteral("1"))
        .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyVersionsFolder"), QStringLiteral(".versionen"))
        .save(projectPath);
    const TreeContent destinationBefore = ReadTree(destination);
    const ProgramResult result = workspace.run(
        {QStringLiteral("--preview"), QStringLiteral("/P:") + projectPath, QStringLiteral("/S:") + source,
         QStringLiteral("/D:") + destination});
    ASSERT_TRUE(result.finished) << result.describe();
    EXPECT_EQ(result.exitCode, 0) << result.describe();
    const QStringList lines = result.out.split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("Summe\tGesamt\tAufbewahrt\t3\t3"))) << result.describe();
    EXPECT_TRUE(lines.contains(QStringLiteral("Aufbewahrt\t1\t%1/übrig.txt").arg(destination))) << result.describe();
    EXPECT_TRUE(lines.contains(QStringLiteral("Aufbewahrt\t1\t%1/alt/tief/b.txt").arg(destination)))
        << result.describe();
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "Im Ziel würden 3 Dateien in den Versionsordner \".versionen\" verschoben und 2 Verzeichnisse gelöscht.")))
        << result.describe();
    // ReadTree includes hidden entries, so a created .versionen folder would also make this fail.
    EXPECT_EQ(ReadTree(destination), destinationBefore);
}

TEST_F(Preview, EndsWithTheJobsFailureValues)
{
    // Without /S: and /D: the job takes the project's nonexistent source, so the run must end with
    // exit code 1 and name the source directory on stderr.
    const ProgramResult result = workspace.run({QStringLiteral("--preview"), QStringLiteral("/P:") + projectPath});
    ASSERT_TRUE(result.finished) << result.describe();
    EXPECT_EQ(result.exitCode, 1) << result.describe();
    EXPECT_TRUE(result.err.contains(QStringLiteral("Quellverzeichnis"))) << result.describe();
}
}
