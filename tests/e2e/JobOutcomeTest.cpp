// What a job hands the copy tool and the status it ends with, stated
// literally and seen through the built program.
#include "ProgramRun.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// Four pairs whose destinations are files: the engine ends each with 16, a
// fatal error, and each adds 64. The sum, 256, has no place in an exit code;
// the job ends with the OR of its values, never with 0.
TEST(JobOutcome, FourFailedPairsEndWith64)
{
    Workspace workspace;
    const QString runLog = workspace.path(QStringLiteral("run.log"));
    ProjectFile project;
    project.set(QStringLiteral("Email"), QStringLiteral("EmailNotification"), QStringLiteral("2"))
        .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyOverAllLogfile"), runLog)
        .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyLogfile"), workspace.path(QStringLiteral("report.log")));
    for (int i = 0; i < 4; ++i) {
        const QString source = workspace.path(QStringLiteral("quelle%1").arg(i));
        const QString destination = workspace.path(QStringLiteral("zieldatei%1").arg(i));
        MakeSourceTree(source, QString::number(i));
        writeFile(destination, "kein Verzeichnis\n");
        project.set(QStringLiteral("Robocopy-DirPairs"), QStringLiteral("Pair%1").arg(i), source + ';' + destination);
    }
    project.save(workspace.path(QStringLiteral("job.prj")));

    const ProgramResult result =
        workspace.run({QStringLiteral("/AUTO"), QStringLiteral("/P:") + workspace.path(QStringLiteral("job.prj"))});
    ASSERT_TRUE(result.finished) << result.describe();
    EXPECT_EQ(result.exitCode, 64) << result.describe();
    // Each failure of the copy tool is told on standard error and recorded
    // in the run log, before the pair's end.
    int ends = 0;
    int failures = 0;
    QString previous;
    for (const QString& record : ReadCrLfLines(runLog)) {
        const bool end = record.contains(QStringLiteral(" : ENDE ")) && record.endsWith(QStringLiteral(" : 16"));
        ends += end;
        failures += record.contains(QStringLiteral(" : FEHLER : Das Kopiermodul meldete "))
                    && record.endsWith(QStringLiteral(" den Rückgabewert 16: Fehler: Es wurde nichts kopiert, evtl. stimmen die RoboCopyParameter nicht. (64)"));
        EXPECT_TRUE(!end || previous.contains(QStringLiteral(" : FEHLER : "))) << record.toStdString();
        previous = record;
    }
    EXPECT_EQ(ends, 4);
    EXPECT_EQ(failures, 4) << ReadCrLfLines(runLog).join('\n').toStdString();
    EXPECT_EQ(result.err.count(QStringLiteral("den Rückgabewert 16: ")), 4) << result.describe();
}

// The arguments the copy tool gets for a project, written out: every switch
// of the builder in its place, /MON and /MOT included, and the tool's exit
// code 8 ending the job with 64.
TEST(JobOutcome, TheToolGetsTheCommandLineOfTheProject)
{
    Workspace workspace;
    const QString source = workspace.path(QStringLiteral("quelle"));
    const QString destination = workspace.path(QStringLiteral("ziel"));
    const QString arguments = workspace.path(QStringLiteral("argumente.txt"));
    const QString script = workspace.path(QStringLiteral("skript.txt"));
    ASSERT_TRUE(QDir().mkpath(source));
    writeFile(script, "exit 8\n");
    ProjectFile project;
    const QString robocopy = QStringLiteral("Robocopy");
    project.set(QStringLiteral("Email"), QStringLiteral("EmailNotification"), QStringLiteral("2"))
        .set(robocopy, QStringLiteral("RobocopyPath"), QStringLiteral(FAKE_COPY_TOOL))
        .set(robocopy, QStringLiteral("CopySource"), source + QLatin1Char('/'))
        .set(robocopy, QStringLiteral("CopyDestination"), destination)
        .set(robocopy, QStringLiteral("RobocopyLogfile"), workspace.path(QStringLiteral("report.log")))
        .set(robocopy, QStringLiteral("RobocopyPurging"), QStringLiteral("1"))
        .set(robocopy, QStringLiteral("RobocopyOnlySpecifiedTreeDepth"), QStringLiteral("1"))
        .set(robocopy, QStringLiteral("RobocopyTreeDepthLevel"), QStringLiteral("2"))
        .set(robocopy, QStringLiteral("RobocopyNumberOfRetrys"), QStringLiteral("4"))
        .set(robocopy, QStringLiteral("RobocopyIncludeFiles"), QStringLiteral("*.txt;mein Brief.doc"))
        .set(robocopy, QStringLiteral("RobocopyMonitorChanges"), QStringLiteral("3"))
        .set(robocopy, QStringLiteral("RobocopyMonitorMinutes"), QStringLiteral("5"))
        .save(workspace.path(QStringLiteral("job.prj")));

    const ProgramResult result =
        workspace.run({QStringLiteral("/AUTO"), QStringLiteral("/P:") + workspace.path(QStringLiteral("job.prj"))},
                      {{QStringLiteral("FAKE_COPY_SCRIPT"), script}, {QStringLiteral("FAKE_COPY_ARGS"), arguments}});
    ASSERT_TRUE(result.finished) << result.describe();
    EXPECT_EQ(result.exitCode, 64) << result.describe();
    const QStringList expected = {
        QStringLiteral("argc=21"), source, destination, QStringLiteral("/V"), QStringLiteral("/X"),
        QStringLiteral("/TS"), QStringLiteral("/FP"), QStringLiteral("/ZB"), QStringLiteral("/COPY:DAT"),
        QStringLiteral("/S"), QStringLiteral("/E"), QStringLiteral("/PURGE"), QStringLiteral("/LEV:2"),
        QStringLiteral("/R:4"), QStringLiteral("/W:0"), QStringLiteral("/IF"), QStringLiteral("*.txt"),
        QStringLiteral("mein Brief.doc"), QStringLiteral("/MON:3"), QStringLiteral("/MOT:5"), QStringLiteral("/NP"),
        QStringLiteral("/TEE"), QString()};
    EXPECT_EQ(QString::fromUtf8(ReadBytes(arguments)).split(QLatin1Char('\n')), expected);
    EXPECT_TRUE(result.out.contains(QStringLiteral("\nRobocopy-Rückgabewert (8):\n"))) << result.describe();
}
}
