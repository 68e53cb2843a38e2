// The built program under a file size limit (RLIMIT_FSIZE, SIGXFSZ left at
// its default, as a shell's "ulimit -f" leaves it): the program and its copy
// engine keep running, writes fail with EFBIG as on a full disk, nothing
// they replace is lost, and every failure is told with the system's reason.
#include "ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));

// Runs the program with writes to files limited to `limitBytes`.
ProgramResult runLimited(const Workspace& workspace, const QStringList& arguments, rlim_t limitBytes,
                         const QMap<QString, QString>& environment = {})
{
    QProcess process;
    process.setChildProcessModifier([limitBytes] {
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{limitBytes, limitBytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    workspace.start(process, arguments, environment);
    return Workspace::finish(process);
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList directoryEntries(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A file the program replaces, and the German text of its failure.
struct Replacement {
    const char* name;
    const char* option;
    const char* target;
    const char* failure; // %1: the target
};

void PrintTo(const Replacement& replacement, std::ostream* out)
{
    *out << replacement.name;
}

class FullDiskReplacement : public ::testing::TestWithParam<Replacement> {
protected:
    Workspace workspace;
    const QString projectPath = workspace.path(QStringLiteral("job.prj"));
};

TEST_P(FullDiskReplacement, KeepsTheOldFileRemovesTheNewOneAndTellsTheReason)
{
    const Replacement& replacement = GetParam();
    ProjectFile project;
    project.set(QStringLiteral("Robocopy"), QStringLiteral("CopySource"), workspace.path(QStringLiteral("quelle")))
        .set(QStringLiteral("Robocopy"), QStringLiteral("CopyDestination"), workspace.path(QStringLiteral("ziel")))
        .save(projectPath);
    const QString target = workspace.path(QString::fromLatin1(replacement.target));
    if (target != projectPath)
        writeBytes(target, "#!/bin/sh\n# die alte Fassung\n");
    const QByteArray before = ReadBytes(target);
    const QStringList entriesBefore = directoryEntries(workspace.path(QString()));
    const QStringList arguments = {QString::fromLatin1(replacement.option), target, QStringLiteral("/P:") + projectPath,
                                   QStringLiteral("/S:") + workspace.path(QStringLiteral("andere-quelle"))};

    const ProgramResult limited = runLimited(workspace, arguments, 64);
    ASSERT_TRUE(limited.finished) << limited.describe();
    EXPECT_EQ(limited.exitCode, 1) << limited.describe();
    EXPECT_EQ(limited.err, QStringLiteral("Tralvisync: ") + QString::fromUtf8(replacement.failure).arg(target)
                               + QStringLiteral(": ") + tooLarge + QLatin1Char('\n'))
        << limited.describe();
    EXPECT_EQ(ReadBytes(target), before);
    EXPECT_EQ(directoryEntries(workspace.path(QString())), entriesBefore) << "a temporary file was left";

    // Without the limit the same command writes the file.
    const ProgramResult unlimited = workspace.run(arguments);
    ASSERT_TRUE(unlimited.finished) << unlimited.describe();
    EXPECT_EQ(unlimited.exitCode, 0) << unlimited.describe();
    EXPECT_NE(ReadBytes(target), before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FullDiskReplacement,
    ::testing::Values(
        Replacement{"Project", "--save-project", "job.prj", "Die Projektdatei \"%1\" konnte nicht geschrieben werden"},
        Replacement{"RobocopyScript", "--export-robocopy-script", "kopie.sh", "Das Skript \"%1\" wurde nicht geschrieben"},
        Replacement{"SelfScript", "--export-self-script", "auto.sh", "Das Skript \"%1\" wurde nicht geschrieben"}),
    [](const ::testing::TestParamInfo<Replacement>& info) { return std::string(info.param.name); });

// An unattended job whose logs outgrow the limit: the run log keeps its old
// bytes, and both failures name the log by its full path and the reason.
class FullDiskJob : public ::testing::Test {
protected:
    Workspace workspace;
    const QString source = workspace.path(QStringLiteral("quelle"));
    const QString runLog = workspace.path(QStringLiteral("run.log"));
    const QString projectPath = workspace.path(QStringLiteral("job.prj"));
    static constexpr rlim_t limit = 4096;

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(source));
        // The engine lists every file: far more output than the limit.
        for (int i = 0; i < 80; ++i)
            writeBytes(source + QStringLiteral("/datei-%1.txt").arg(i), "Inhalt\n");
        // Room for a few bytes of the start record, not for all of it.
        QByteArray oldRecords;
        while (oldRecords.size() < qsizetype(limit) - 80)
            oldRecords += "2026-01-01  02:00:00 : ein alter Eintrag des RunLogs\r\n";
        oldRecords += QByteArray(qsizetype(limit) - 12 - oldRecords.size() - 2, '*') + "\r\n";
        writeBytes(runLog, oldRecords);
    }

    ProjectFile project(const QString& reportLog) const
    {
        ProjectFile project;
        project.set(QStringLiteral("Email"), QStringLiteral("EmailNotification"), QStringLiteral("2"))
            .set(QStringLiteral("Robocopy"), QStringLiteral("CopySource"), source)
            .set(QStringLiteral("Robocopy"), QStringLiteral("CopyDestination"), workspace.path(QStringLiteral("ziel")))
            .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyLogfile"), reportLog)
            .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyOverAllLogfile"), runLog);
        return project;
    }

    // The report log's failure counts as a failed file (8).
    void expectFailuresTold(const ProgramResult& result, const QString& reportLogPath, const QString& reason = tooLarge) const
    {
        EXPECT_TRUE(result.err.contains(QStringLiteral("Die RunLog-Datei \"%1\" konnte nicht geschrieben werden: %2\n")
                                            .arg(runLog, tooLarge)))
            << result.describe();
        EXPECT_TRUE(result.err.contains(QStringLiteral("Die Report-Log-Datei \"%1\" konnte nicht geschrieben werden: %2 (8)\n")
                                            .arg(reportLogPath, reason)))
            << result.describe();
        EXPECT_FALSE(result.err.contains(QStringLiteral("Unknown error"))) << result.describe();
    }
};

TEST_F(FullDiskJob, TheRunLogKeepsItsBytesAndBothLogsTellTheReason)
{
    const QString reportLog = workspace.path(QStringLiteral("report.log"));
    project(reportLog).save(projectPath);
    const QByteArray runLogBefore = ReadBytes(runLog);

    const ProgramResult result = runLimited(workspace, {QStringLiteral("/AUTO"), QStringLiteral("/P:") + projectPath}, limit);
    ASSERT_TRUE(result.finished) << result.describe();
    EXPECT_EQ(result.exitCode, 8) << result.describe();
    expectFailuresTold(result, reportLog);
    EXPECT_EQ(ReadBytes(runLog), runLogBefore);
}

// A file beyond the limit fails in the engine as on a full disk: the run
// goes on, the other files are copied, nothing of the large one is left in
// the destination, and the copy tool's failure counts (64).
TEST_F(FullDiskJob, AFileBeyondTheLimitFailsInTheEngineAndLeavesNothingBehind)
{
    writeBytes(source + QStringLiteral("/gross.bin"), QByteArray(3 * qsizetype(limit), 'g'));
    const QString reportLog = workspace.path(QStringLiteral("report.log"));
    project(reportLog).save(projectPath);

    const ProgramResult result = runLimited(workspace, {QStringLiteral("/AUTO"), QStringLiteral("/P:") + projectPath}, limit);
    ASSERT_TRUE(result.finished) << result.describe();
    EXPECT_EQ(result.exitCode & 64, 64) << result.describe();
    EXPECT_TRUE(result.out.contains(tooLarge)) << result.describe();
    EXPECT_FALSE(result.out.contains(QStringLiteral("Unbekannter Fehler"))) << result.describe();
    const QString destination = workspace.path(QStringLiteral("ziel"));
    EXPECT_TRUE(QFile::exists(destination + QStringLiteral("/datei-0.txt"))) << result.describe();
    const QStringList left = directoryEntries(destination).filter(QStringLiteral("gross"));
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

// The default report log's directory, made by someone else and open to
// others, is never written into: the failure names the log and the reason,
// counts, and no report lands anywhere else.
TEST_F(FullDiskJob, TheDefaultReportLogIsNotWrittenIntoADirectoryThatFailsItsCheck)
{
    const QString stateHome = workspace.path(QStringLiteral("state"));
    const QString refused = stateHome + QStringLiteral("/tralvisync");
    ASSERT_TRUE(QDir().mkpath(refused));
    ASSERT_EQ(::chmod(QFile::encodeName(refused).constData(), 0777), 0);
    project(QString()).save(projectPath);

    const ProgramResult result = runLimited(workspace, {QStringLiteral("/AUTO"), QStringLiteral("/P:") + projectPath}, limit,
                                            {{QStringLiteral("XDG_STATE_HOME"), stateHome}});
    ASSERT_TRUE(result.finished) << result.describe();
    EXPECT_EQ(result.exitCode, 8) << result.describe();
    expectFailuresTold(result, refused + QStringLiteral("/Tralvisync-Report.log"),
                       QStringLiteral("Das Verzeichnis \"%1\" ist auch für andere Benutzer zugänglich (Modus 777, erwartet 700).")
                           .arg(refused));
    EXPECT_EQ(directoryEntries(refused), QStringList());
    EXPECT_FALSE(QFile::exists(workspace.path(QStringLiteral("Tralvisync-Report.log"))));
}
}
