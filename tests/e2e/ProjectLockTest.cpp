// Two unattended runs of one project, as two cron lines or a slow night
// start them: the second copies nothing and ends with 2.
#include "ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

namespace {
// Text of the refusal; %1 is filled with the /P: path exactly as the refused run was given it, so
// the run through the link expects the link's name, not the target's.
const QString underWay = QStringLiteral(
    "Das Projekt \"%1\" wird gerade von einem anderen Lauf ausgeführt; dieser Lauf kopiert nichts.");

// A job whose copy tool (the fake one) prints a line and then waits 20 s.
class ProjectLock : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so the workspace must stay first: every path
    // below is taken from it.
    Workspace workspace;
    const QString source = workspace.path(QStringLiteral("quelle"));
    const QString runLog = workspace.path(QStringLiteral("run.log"));
    const QString projectPath = workspace.path(QStringLiteral("job.prj"));
    const QString toolArguments = workspace.path(QStringLiteral("tool-arguments.txt"));
    const QString toolScript = workspace.path(QStringLiteral("tool-script.txt"));

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(source));
        QFile script(toolScript);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The doubled backslash puts a literal backslash-n inside the out command, while the real
        // newlines separate the script's two commands.
        script.write("out gestartet\\n\nsleep 20000\n");
        script.close();
        // Saved once for both tests; the second test saves another project under the same file
        // name but with its own destination.
        projectFor(workspace.path(QStringLiteral("ziel"))).save(projectPath);
    }

    ProjectFile projectFor(const QString& destination) const
    {
        ProjectFile project;
        const QString robocopy = QStringLiteral("Robocopy");
        // Every run of this project appends to runLog, which the first test reads record by
        // record.
        project.set(QStringLiteral("Email"), QStringLiteral("EmailNotification"), QStringLiteral("2"))
            .set(robocopy, QStringLiteral("RobocopyPath"), QStringLiteral(FAKE_COPY_TOOL))
            .set(robocopy, QStringLiteral("CopySource"), source)
            .set(robocopy, QStringLiteral("CopyDestination"), destination)
            .set(robocopy, QStringLiteral("RobocopyLogfile"), workspace.path(QStringLiteral("report.log")))
            .set(robocopy, QStringLiteral("RobocopyOverAllLogfile"), runLog);
        return project;
    }

    QMap<QString, QString> toolEnvironment() const
    {
        // The fake tool follows the script named by FAKE_COPY_SCRIPT and appends its arguments to
        // the file named by FAKE_COPY_ARGS; every run in a test shares that one file.
        return {{QStringLiteral("FAKE_COPY_SCRIPT"), toolScript}, {QStringLiteral("FAKE_COPY_ARGS"), toolArguments}};
    }

    // How often the copy tool was started.
    int toolStarts() const
    {
        // Each tool start leaves one "argc=" marker in the shared arguments file, so the count
        // covers all runs so far, e.g. 2 after the first run's start and a later run's start.
        return int(ReadBytes(toolArguments).count("argc="));
    }

    // Starts the first run and waits until its copy tool runs.
    void startFirstRun(QProcess& first) const
    {
        workspace.start(first, {QStringLiteral("/AUTO"), QStringLiteral("/P:") + projectPath}, toolEnvironment());
        // Once the tool has started, the first run is already copying, so every later run meets a
        // project that is in use.
        ASSERT_TRUE(WaitFor([this] { return toolStarts() == 1; }, 10000));
    }

    static ProgramResult stop(QProcess& run)
    {
        ::kill(pid_t(run.processId()), SIGTERM);
        // SIGTERM lets the first run stop its tool and write its closing records before finish
        // collects the result; the run-log checks below depend on those records.
        return Workspace::finish(run);
    }
};

TEST_F(ProjectLock, ASecondRunOfTheProjectCopiesNothingAndEndsWithTwo)
{
    QProcess first;
    startFirstRun(first);
    // The same project by another name: a link in another directory.
    QDir().mkpath(workspace.path(QStringLiteral("anderswo")));
    const QString link = workspace.path(QStringLiteral("anderswo/verweis.prj"));
    // A symbolic link to the same file, so the lock must follow the file and not the path text.
    ASSERT_TRUE(QFile::link(projectPath, link));

    // Each name must be refused with exit 2, and standard error must name exactly the path that
    // run was given.
    for (const QString& name : {projectPath, link}) {
        const ProgramResult second =
            workspace.run({QStringLiteral("/AUTO"), QStringLiteral("/P:") + name}, toolEnvironment());
        ASSERT_TRUE(second.finished) << second.describe();
        EXPECT_EQ(second.exitCode, 2) << second.describe();
        EXPECT_EQ(second.err, QStringLiteral("Tralvisync: ") + underWay.arg(name) + QStringLiteral(" (2)\n"))
            << second.describe();
    }
    // Still one start: neither refused run launched the tool.
    EXPECT_EQ(toolStarts(), 1);

    const ProgramResult firstResult = stop(first);
    ASSERT_TRUE(firstResult.finished) << firstResult.describe();
    // The refusal records come before the first run's stop records because the first run writes
    // its stop only after the refused runs have ended.
    const QStringList records = ReadCrLfLines(runLog);
    // The two refused runs, then the stop of the first and its ended tool, then its end.
    ASSERT_EQ(records.size(), 7) << records.join('\n').toStdString();
    EXPECT_TRUE(records[0].contains(QStringLiteral(" : START "))) << records[0].toStdString();
    EXPECT_TRUE(records[1].endsWith(QStringLiteral(" : FEHLER : ") + underWay.arg(projectPath) + QStringLiteral(" (2)")))
        << records[1].toStdString();
    EXPECT_TRUE(records[2].endsWith(QStringLiteral(" : FEHLER : ") + underWay.arg(link) + QStringLiteral(" (2)")))
        << records[2].toStdString();
    EXPECT_TRUE(records[3].contains(QStringLiteral(" : FEHLER : Der Kopiervorgang wurde durch das Signal ")))
        << records[3].toStdString();
    EXPECT_TRUE(records[4].contains(QStringLiteral(" : FEHLER : Das Kopiermodul meldete "))) << records[4].toStdString();
    EXPECT_TRUE(records[5].contains(QStringLiteral(" : ENDE "))) << records[5].toStdString();

    // Once the first run has ended, the project runs again.
    ASSERT_TRUE(QFile::remove(toolScript));
    // With the script file removed, the tool no longer gets the sleeping script; exit 0 and a
    // second start show the project was free once the first run had ended.
    const ProgramResult third = workspace.run({QStringLiteral("/AUTO"), QStringLiteral("/P:") + projectPath},
                                              toolEnvironment());
    ASSERT_TRUE(third.finished) << third.describe();
    EXPECT_EQ(third.exitCode, 0) << third.describe();
    EXPECT_EQ(toolStarts(), 2);
}

// A project of the same file name in another directory is another project.
TEST_F(ProjectLock, AnotherProjectOfTheSameNameRunsAlongside)
{
    QProcess first;
    startFirstRun(first);
    QDir().mkpath(workspace.path(QStringLiteral("zweites")));
    const QString other = workspace.path(QStringLiteral("zweites/job.prj"));
    projectFor(workspace.path(QStringLiteral("ziel2"))).save(other);
    // This path is never written, so the second project's tool does not get the sleeping script.
    const QString noScript = workspace.path(QStringLiteral("kein-skript.txt"));

    const ProgramResult second = workspace.run({QStringLiteral("/AUTO"), QStringLiteral("/P:") + other},
                                               {{QStringLiteral("FAKE_COPY_SCRIPT"), noScript},
                                                {QStringLiteral("FAKE_COPY_ARGS"), toolArguments}});
    ASSERT_TRUE(second.finished) << second.describe();
    EXPECT_EQ(second.exitCode, 0) << second.describe();
    // Two starts in the shared file: the first run's and the other project's, which was not
    // refused.
    EXPECT_EQ(toolStarts(), 2);
    // The first run is still sleeping in its tool and is stopped here so it does not outlive the
    // test.
    stop(first);
}
}
