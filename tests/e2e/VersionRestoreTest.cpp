/*
 * Rebuilds a destination from the versions folder the copy engine filled when a mirror from an
 * empty source deleted everything in it. SetUp writes 1,000 files with known contents and
 * nanosecond modification times, keeps them in before and timesBefore, and saves a project with
 * purging and the versions folder ".versionen". Each test first runs the engine through
 * mirrorFromEmptySource. It then asks the program with --list-versions for its runs, one
 * tab-separated line per run, and puts a run back with --restore-version, optionally with
 * --preview or /D:. withoutVersions and modificationTimes leave the versions folder out, so
 * comparisons see only the user's files.
 */
#include "ProgramRun.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Every file's modification time in nanoseconds, by path below `root`,
// leaving out the versions folder.
QMap<QString, qint64> modificationTimes(const QString& root)
{
    QMap<QString, qint64> times;
    const TreeContent tree = ReadTree(root);
    for (auto it = tree.files.begin(); it != tree.files.end(); ++it) {
        // Files under the versions folder are skipped, since the run folders appear only after the
        // mirror and would spoil the comparison with timesBefore.
        if (it.key().startsWith(QLatin1String(".versionen/")))
            continue;
        struct stat info {};
        // lstat reads a link's own time, not its target's; a failed call counts as a test failure
        // and, because info starts zeroed, stores time 0.
        EXPECT_EQ(::lstat(QFile::encodeName(root + QLatin1Char('/') + it.key()).constData(), &info), 0);
        // Seconds and nanoseconds make one number: 1500000000 s and 5000000 ns give
        // 1500000000005000000.
        times.insert(it.key(), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec);
    }
    return times;
}

// The tree without its versions folder.
TreeContent withoutVersions(TreeContent tree)
{
    // The prefix without '/' matches the folder's own entry as well as everything below it.
    tree.files.removeIf([](const auto& file) { return file.key().startsWith(QLatin1String(".versionen")); });
    tree.directories.removeIf([](const QString& dir) { return dir.startsWith(QLatin1String(".versionen")); });
    return tree;
}

// Its ASSERTs end only this helper, not the calling test, since gtest's fatal assertions return
// from the function they are in.
void writeFile(const QString& path, const QByteArray& content, const QDateTime& modified)
{
    // Creates the parent directories first, so nested names such as "3/teil 5/..." can be written.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(content), content.size());
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// The swapped mirror: a destination of 1,000 files is mirrored from an empty
// source by the copy engine with its versions folder, and the program puts
// the run back from the command line.
class VersionRestore : public ::testing::Test {
protected:
    // Declared first, since the paths below are built from it during construction.
    Workspace workspace;
    const QString empty = workspace.path(QStringLiteral("leer"));
    const QString destination = workspace.path(QStringLiteral("sicherung"));
    const QString projectPath = workspace.path(QStringLiteral("sicherung.prj"));
    // Snapshots of the tree and its times before the accident, taken in SetUp.
    TreeContent before;
    QMap<QString, qint64> timesBefore;

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(empty));
        // 1500000000 seconds after the epoch, the base of every file's time.
        const QDateTime start = QDateTime::fromSecsSinceEpoch(1500000000);
        for (int i = 0; i < 1000; ++i) {
            // i % 7 and i % 13 spread the files over folders: i = 20 gives "6/teil
            // 7/datei-20.bin".
            const QString name = QStringLiteral("%1/teil %2/datei-%3.bin").arg(i % 7).arg(i % 13).arg(i);
            // i*37 % 5000 copies of one letter, then i itself, so each content differs: i = 20
            // gives 740 'u's and "20", 742 bytes.
            QByteArray content(i * 37 % 5000, char('a' + i % 26));
            content += QByteArray::number(i);
            // Each file is i*3607 seconds plus i%1000 milliseconds after the base, so all times
            // differ and most have a part below a second.
            writeFile(destination + QLatin1Char('/') + name, content, start.addSecs(i * 3607).addMSecs(i % 1000));
        }
        before = ReadTree(destination);
        timesBefore = modificationTimes(destination);
        // Purging makes the job a mirror, and the relative versions folder lies inside the
        // destination; this is the project every --list-versions and --restore-version call reads.
        ProjectFile()
            .set(QStringLiteral("Email"), QStringLiteral("EmailNotification"), QStringLiteral("2"))
            .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyLogfile"), workspace.path("report.log"))
            .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyOverAllLogfile"), workspace.path("run.log"))
            .set(QStringLiteral("Robocopy"), QStringLiteral("CopySource"), workspace.path("quelle"))
            .set(QStringLiteral("Robocopy"), QStringLiteral("CopyDestination"), destination)
            .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyPurging"), QStringLiteral("1"))
            .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyVersionsFolder"), QStringLiteral(".versionen"))
            .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyVersionsDays"), QStringLiteral("1"))
            .save(projectPath);
    }

    // The accident itself, by the copy engine as the job would run it.
    void mirrorFromEmptySource(const QString& target, const QString& versionsFolder = QStringLiteral(".versionen"))
    {
        QProcess engine;
        // Runs the built engine directly: /MIR from the empty folder deletes the target's files,
        // /VERSIONS: keeps them in a run folder, and /NP leaves progress out of the output.
        engine.start(BuiltFile(QStringLiteral("robocopy")),
                     {empty, target, QStringLiteral("/MIR"), QStringLiteral("/VERSIONS:") + versionsFolder,
                      QStringLiteral("/NP")});
        ASSERT_TRUE(engine.waitForFinished(60000));
        // Engine exit codes from 8 up mean failure; below that the mirror ran.
        ASSERT_LT(engine.exitCode(), 8) << engine.readAllStandardOutput().toStdString();
        // After the mirror, nothing but the versions folder is left.
        ASSERT_EQ(withoutVersions(ReadTree(target)), TreeContent{}) << "the mirror deleted everything";
    }
    // Mirrors the fixture's own destination with the default versions folder.
    void mirrorFromEmptySource() { mirrorFromEmptySource(destination); }

    QStringList listVersions() const
    {
        const ProgramResult result =
            workspace.run({QStringLiteral("--list-versions"), QStringLiteral("/P:") + projectPath});
        EXPECT_EQ(result.exitCode, 0) << result.describe();
        // SkipEmptyParts drops the empty piece after the final newline, so the count equals the
        // number of runs.
        return result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

TEST_F(VersionRestore, TheSwappedMirrorComesBackByteForByteWithItsTimes)
{
    mirrorFromEmptySource();
    const QStringList runs = listVersions();
    ASSERT_EQ(runs.size(), 1) << runs.join('\n').toStdString();
    // The fields are run name, destination, file count, total bytes and run folder.
    const QStringList fields = runs[0].split(QLatin1Char('\t'));
    ASSERT_EQ(fields.size(), 5) << runs[0].toStdString();
    // The expected byte total is the sum of all 1,000 contents written in SetUp.
    qint64 bytes = 0;
    for (const QByteArray& content : before.files)
        bytes += content.size();
    // The run name is four, two and two digits joined by dashes, a blank, then six digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{6}$")).match(fields[0]).hasMatch());
    EXPECT_EQ(fields[1], destination);
    EXPECT_EQ(fields[2], QStringLiteral("1000"));
    EXPECT_EQ(fields[3], QString::number(bytes));
    // The run folder lies under the destination's versions folder and carries the run's name.
    EXPECT_EQ(fields[4], destination + QStringLiteral("/.versionen/") + fields[0]);

    // The trial first: every file would come back, nothing is touched.
    const TreeContent accident = ReadTree(destination);
    const ProgramResult trial = workspace.run({QStringLiteral("--restore-version"), fields[0],
                                               QStringLiteral("--preview"), QStringLiteral("/P:") + projectPath});
    EXPECT_EQ(trial.exitCode, 0) << trial.describe();
    // The preview's tab-separated summary counts all 1,000 files as new, with the expected byte
    // total.
    EXPECT_TRUE(trial.out.split('\n').contains(QStringLiteral("Summe\tGesamt\tNeu\t1000\t%1").arg(bytes)))
        << trial.describe();
    // The preview changed nothing.
    EXPECT_EQ(ReadTree(destination), accident);

    const ProgramResult restore = workspace.run(
        {QStringLiteral("--restore-version"), fields[0], QStringLiteral("/P:") + projectPath});
    EXPECT_EQ(restore.exitCode, 0) << restore.describe();
    // The contents come back byte for byte.
    EXPECT_EQ(withoutVersions(ReadTree(destination)), before);
    // The times come back to the nanosecond.
    EXPECT_EQ(modificationTimes(destination), timesBefore);
    // The put-back writes the project's report log, as a job does.
    EXPECT_TRUE(QFile::exists(workspace.path("report.log"))) << "a job's report log";
}

TEST_F(VersionRestore, AnUnknownRunIsToldAndNothingIsTouched)
{
    mirrorFromEmptySource();
    const TreeContent accident = ReadTree(destination);
    // One well-formed run name that has no folder, and one that is not a run name at all.
    for (const QString& name : {QStringLiteral("2001-01-01 000000"), QStringLiteral("fremd")}) {
        const ProgramResult result =
            workspace.run({QStringLiteral("--restore-version"), name, QStringLiteral("/P:") + projectPath});
        // Each is refused with 1, names the run in German quotes on standard error and prints
        // nothing on standard output.
        EXPECT_EQ(result.exitCode, 1) << result.describe();
        EXPECT_TRUE(result.err.contains(QStringLiteral("Die Version \u201E%1\u201C gibt es in diesem Projekt nicht").arg(name)))
            << result.describe();
        EXPECT_TRUE(result.out.isEmpty()) << result.describe();
    }
    EXPECT_EQ(ReadTree(destination), accident);
    // Neither log is written, so no job was started.
    EXPECT_FALSE(QFile::exists(workspace.path("report.log")));
    EXPECT_FALSE(QFile::exists(workspace.path("run.log")));
}

// A put-back that replaces a file keeps the replaced one as a version of its
// own, and leaves old run folders alone whatever the project's days say.
TEST_F(VersionRestore, WhatThePutBackReplacesIsKeptAsANewVersion)
{
    // A run folder from an earlier run, placed before the mirror.
    const QString oldRun = destination + QStringLiteral("/.versionen/2001-01-01 000000/alt.txt");
    // Its file's time is far older than the project's one day of keeping.
    writeFile(oldRun, "aus einem alten Lauf", QDateTime::fromSecsSinceEpoch(978307200));
    mirrorFromEmptySource();
    const QString name = QStringLiteral("0/teil 0/datei-0.bin");
    const QByteArray changed = "nach dem Unfall neu geschrieben";
    // The file is rewritten after the accident, so the put-back must replace it.
    writeFile(destination + QLatin1Char('/') + name, changed, QDateTime::currentDateTime());
    const QStringList runs = listVersions();
    // The list holds the accident's run and the old one, newest first, so runs[0] is the accident.
    ASSERT_EQ(runs.size(), 2) << runs.join('\n').toStdString();
    const QString accidentRun = runs[0].section(QLatin1Char('\t'), 0, 0);

    const ProgramResult restore = workspace.run(
        {QStringLiteral("--restore-version"), accidentRun, QStringLiteral("/P:") + projectPath});
    EXPECT_EQ(restore.exitCode, 0) << restore.describe();
    // The rewritten file has its content from before the accident again.
    EXPECT_EQ(ReadBytes(destination + QLatin1Char('/') + name), before.files.value(name));
    EXPECT_TRUE(QFile::exists(oldRun)) << "putting back removes no run folder";

    const QStringList after = listVersions();
    // A third run now holds what the put-back replaced.
    ASSERT_EQ(after.size(), 3) << after.join('\n').toStdString();
    const QStringList newest = after[0].split(QLatin1Char('\t'));
    // The newest line is that new run: its count is 1, for the single replaced file, and its
    // folder holds the rewritten content.
    EXPECT_NE(newest[0], accidentRun);
    EXPECT_EQ(newest[2], QStringLiteral("1")) << after.join('\n').toStdString();
    EXPECT_EQ(ReadBytes(newest[4] + QLatin1Char('/') + name), changed);
}

// "/D:" puts a single pair's run into another directory; the destination
// stays as it is.
TEST_F(VersionRestore, IntoAnotherDestination)
{
    mirrorFromEmptySource();
    const TreeContent accident = ReadTree(destination);
    const QString elsewhere = workspace.path(QStringLiteral("woanders"));
    // value(0) gives an empty string when no run is listed; section 0 is the run name.
    const QString run = listVersions().value(0).section(QLatin1Char('\t'), 0, 0);
    const ProgramResult restore = workspace.run({QStringLiteral("--restore-version"), run,
                                                 QStringLiteral("/P:") + projectPath, QStringLiteral("/D:") + elsewhere});
    EXPECT_EQ(restore.exitCode, 0) << restore.describe();
    // The whole run lands in the other folder.
    EXPECT_EQ(ReadTree(elsewhere), before);
    // The destination keeps its state from after the accident.
    EXPECT_EQ(ReadTree(destination), accident);
}

// An absolute versions folder keeps each destination in a subfolder of its
// own; the run comes back from there.
TEST_F(VersionRestore, FromAnAbsoluteVersionsFolder)
{
    // An absolute versions folder with a blank, outside the destination.
    const QString shared = workspace.path(QStringLiteral("alle Versionen"));
    ProjectFile()
        .set(QStringLiteral("Email"), QStringLiteral("EmailNotification"), QStringLiteral("2"))
        .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyLogfile"), workspace.path("report.log"))
        .set(QStringLiteral("Robocopy"), QStringLiteral("CopySource"), workspace.path("quelle"))
        .set(QStringLiteral("Robocopy"), QStringLiteral("CopyDestination"), destination)
        .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyVersionsFolder"), shared)
        .save(projectPath);
    // The engine gets the same absolute folder as the project.
    mirrorFromEmptySource(destination, shared);
    const QStringList runs = listVersions();
    ASSERT_EQ(runs.size(), 1) << runs.join('\n').toStdString();
    const QStringList fields = runs[0].split(QLatin1Char('\t'));
    // Field 4, the run folder, lies below the shared folder.
    EXPECT_TRUE(fields.value(4).startsWith(shared + QLatin1Char('/'))) << runs[0].toStdString();
    const ProgramResult restore = workspace.run(
        {QStringLiteral("--restore-version"), fields[0], QStringLiteral("/P:") + projectPath});
    EXPECT_EQ(restore.exitCode, 0) << restore.describe();
    // The whole tree is compared without withoutVersions, since no versions live inside the
    // destination.
    EXPECT_EQ(ReadTree(destination), before);
    EXPECT_EQ(modificationTimes(destination), timesBefore);
}

// A list of pairs: the run goes back into every pair that has it, and a
// "/D:" beside the list is not used (with a note).
TEST_F(VersionRestore, EveryPairOfAListGetsItsOwnFilesBack)
{
    const QString second = workspace.path(QStringLiteral("zweites Ziel"));
    // The second pair has one file of its own in a subfolder.
    ASSERT_TRUE(QDir().mkpath(second + QStringLiteral("/unten")));
    QFile file(second + QStringLiteral("/unten/nur hier.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("das zweite Paar");
    file.close();
    const TreeContent secondBefore = ReadTree(second);
    ProjectFile()
        .set(QStringLiteral("Email"), QStringLiteral("EmailNotification"), QStringLiteral("2"))
        .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyLogfile"), workspace.path("report.log"))
        .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyVersionsFolder"), QStringLiteral(".versionen"))
        .set(QStringLiteral("Robocopy-DirPairs"), QStringLiteral("Pair0"), workspace.path("q1") + ';' + destination)
        .set(QStringLiteral("Robocopy-DirPairs"), QStringLiteral("Pair1"), workspace.path("q2") + ';' + second)
        .save(projectPath);
    // Each target gets its own .versionen with one run.
    mirrorFromEmptySource(destination);
    mirrorFromEmptySource(second);
    // Both runs under one name, as one job of two passes within a second makes them.
    const QString name = QStringLiteral("2026-12-16 020000");
    // Renames the single run folder in each target to the same name.
    for (const QString& target : {destination, second}) {
        const QDir versions(target + QStringLiteral("/.versionen"));
        const QStringList runs = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        ASSERT_EQ(runs.size(), 1);
        ASSERT_TRUE(QDir().rename(versions.filePath(runs[0]), versions.filePath(name)));
    }
    const QStringList runs = listVersions();
    // The listing shows one line per pair, in the order of the pairs in the project.
    ASSERT_EQ(runs.size(), 2) << runs.join('\n').toStdString();
    EXPECT_EQ(runs[0].section(QLatin1Char('\t'), 1, 1), destination);
    EXPECT_EQ(runs[1].section(QLatin1Char('\t'), 1, 1), second);

    // The /D: beside the list must be ignored.
    const ProgramResult restore = workspace.run({QStringLiteral("--restore-version"), name,
                                                 QStringLiteral("/P:") + projectPath,
                                                 QStringLiteral("/D:") + workspace.path(QStringLiteral("woanders"))});
    EXPECT_EQ(restore.exitCode, 0) << restore.describe();
    EXPECT_TRUE(restore.err.contains(QStringLiteral("/D: wird nicht verwendet"))) << restore.describe();
    // Each pair gets its own files back.
    EXPECT_EQ(withoutVersions(ReadTree(destination)), before);
    EXPECT_EQ(withoutVersions(ReadTree(second)), secondBefore);
    // The ignored /D: folder is never created.
    EXPECT_FALSE(QFile::exists(workspace.path(QStringLiteral("woanders"))));
}

} // namespace
