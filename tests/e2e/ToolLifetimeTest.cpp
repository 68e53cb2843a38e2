// The copy tool ends with the program: killed with kill -9, the program can
// neither stop the tool nor write its records, so the tool must not go on
// alone.
#include "ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

namespace {
TEST(ToolLifetime, TheEngineEndsWhenTheProgramIsKilled)
{
    Workspace workspace;
    const QString source = workspace.path(QStringLiteral("quelle"));
    const QString projectPath = workspace.path(QStringLiteral("job.prj"));
    MakeSourceTree(source, QStringLiteral("wache"));
    // Monitoring: after its first pass the engine waits for changes, for a
    // minute at least, and would go on doing so.
    ProjectFile project;
    project.set(QStringLiteral("Email"), QStringLiteral("EmailNotification"), QStringLiteral("2"))
        .set(QStringLiteral("Robocopy"), QStringLiteral("CopySource"), source)
        .set(QStringLiteral("Robocopy"), QStringLiteral("CopyDestination"), workspace.path(QStringLiteral("ziel")))
        .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyLogfile"), workspace.path(QStringLiteral("report.log")))
        .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyMonitorChanges"), QStringLiteral("1"))
        .save(projectPath);

    QProcess program;
    workspace.start(program, {QStringLiteral("/AUTO"), QStringLiteral("/P:") + projectPath});
    ASSERT_TRUE(WaitFor([&] { return !ProcessesWithArgument(source).isEmpty(); }, 10000));
    const QList<qint64> engine = ProcessesWithArgument(source);
    ASSERT_EQ(engine.size(), 1);
    // The engine got the monitoring switch the project asks for.
    EXPECT_TRUE(ProcessesWithArgument(QStringLiteral("/MON:1")).contains(engine[0]));
    // Its first pass is done: the copy is complete.
    EXPECT_TRUE(WaitFor([&] { return QFile::exists(workspace.path(QStringLiteral("ziel/Unterordner/leer.txt"))); }, 10000));

    ::kill(pid_t(program.processId()), SIGKILL);
    program.waitForFinished(5000);
    const bool ended = WaitFor([&] { return ProcessesWithArgument(source).isEmpty(); }, 10000);
    if (!ended)
        ::kill(pid_t(engine[0]), SIGKILL); // no test leaves an engine behind
    EXPECT_TRUE(ended) << "the engine went on after the program was killed";
}
}
