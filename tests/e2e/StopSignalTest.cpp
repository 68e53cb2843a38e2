/*
 * Checks how a running unattended job reacts when a signal arrives or when its standard output
 * breaks. The fixture saves a project whose fake copy tool prints "gestartet", sleeps 20 s and
 * would then print "nie". A signal sent while the tool sleeps must end the tool, leave an abort
 * line and the stopped result in the report, and write stop records to the run log. A second
 * signal ends the program at once, and a standard output without a reader does not end the job. A
 * signal to the interactive window without a job ends it with status 0.
 */
#include "ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

namespace {
// The report must contain this line after a stop; it is compared against whole CR-LF lines.
const QString abortLine = QStringLiteral("********* Vorgang abgebrochen *********");

// True while a process runs that got `argument` among its arguments.
bool processWithArgumentRuns(const QString& argument)
{
    // /proc cmdline stores the arguments separated by NUL bytes, so the argument is compared as
    // encoded file-name bytes against each piece.
    const QByteArray wanted = QFile::encodeName(argument);
    // Non-numeric entries of /proc have no cmdline and fail to open, so they are skipped without a
    // check.
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(entry));
        // The tool gets the destination among its arguments, so this reports whether any copy tool
        // of the job still runs.
        if (commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().split('\0').contains(wanted))
            return true;
    }
    return false;
}

// True once process `pid` handles `signal` itself (its mask of caught
// signals in /proc says so); until then the signal would end it.
bool catchesSignal(qint64 pid, int signal)
{
    // Until the process has started, or after it has ended, the file cannot be opened and the
    // answer is false, so the caller keeps waiting.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    // SigCgt holds the caught signals as hex, with bit n-1 for signal n: SIGTERM (15) is caught
    // when 0x4000 is set.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

// An unattended job whose copy tool (the fake one) prints a line and then
// waits 20 s, long enough to be stopped by a signal to the program.
class StopSignal : public ::testing::Test {
protected:
    // Declared first so the paths below, initialised in declaration order, can use it.
    Workspace workspace;
    const QString source = workspace.path(QStringLiteral("quelle"));
    const QString destination = workspace.path(QStringLiteral("ziel"));
    const QString reportLog = workspace.path(QStringLiteral("report.log"));
    const QString runLog = workspace.path(QStringLiteral("run.log"));
    const QString projectPath = workspace.path(QStringLiteral("job.prj"));
    const QString toolArguments = workspace.path(QStringLiteral("tool-arguments.txt"));
    const QString toolScript = workspace.path(QStringLiteral("tool-script.txt"));

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(source));
        // The final "out nie" would run only after the 20 s sleep, so its line in the report would
        // show the tool was not stopped.
        writeToolScript("out gestartet\\n\nsleep 20000\nout nie\\n\n");
        project().save(projectPath);
    }

    void writeToolScript(const QByteArray& script) const
    {
        QFile file(toolScript);
        // Truncate lets a test replace the SetUp script with a shorter one without leftover bytes.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(script);
    }

    ProjectFile project() const
    {
        ProjectFile project;
        const QString robocopy = QStringLiteral("Robocopy");
        project.set(QStringLiteral("Email"), QStringLiteral("EmailNotification"), QStringLiteral("2"))
            .set(robocopy, QStringLiteral("RobocopyPath"), QStringLiteral(FAKE_COPY_TOOL))
            .set(robocopy, QStringLiteral("CopySource"), source)
            .set(robocopy, QStringLiteral("CopyDestination"), destination)
            .set(robocopy, QStringLiteral("RobocopyLogfile"), reportLog)
            .set(robocopy, QStringLiteral("RobocopyOverAllLogfile"), runLog)
            .set(robocopy, QStringLiteral("RobocopyDeleteLog"), QStringLiteral("0"));
        return project;
    }

    void startJob(QProcess& process, QMap<QString, QString> environment = {}) const
    {
        // Inserted after the caller's variables, so these two always point the tool at this
        // fixture's files.
        environment.insert(QStringLiteral("FAKE_COPY_SCRIPT"), toolScript);
        environment.insert(QStringLiteral("FAKE_COPY_ARGS"), toolArguments);
        workspace.start(process, {QStringLiteral("/AUTO"), QStringLiteral("/P:") + projectPath}, environment);
    }

    // Waits until the copy tool has started.
    bool toolStarted() const
    {
        // The arguments file appears when the tool starts; the 10 s bound lets a run that never
        // starts the tool fail the test.
        return WaitFor([this] { return QFile::exists(toolArguments); }, 10000);
    }
};

struct SignalCase {
    const char* name;
    int signal;
    // The offscreen platform lets the window run without a display.
    bool window; // with the main window (offscreen) as front end
    // Name that the expected messages print for the signal.
    const char* signalName;
};

class StopSignalCase : public StopSignal, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(StopSignalCase, StopsTheToolAndEndsTheJobAsClosingTheWindowDoes)
{
    const SignalCase& c = GetParam();
    QProcess process;
    QMap<QString, QString> environment;
    if (c.window)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    startJob(process, environment);
    ASSERT_TRUE(toolStarted());
    ::kill(pid_t(process.processId()), c.signal);
    const ProgramResult result = Workspace::finish(process);

    ASSERT_TRUE(result.finished) << result.describe();
    // 16 is the code the stop line carries and 64 the code of the tool report's record; the exit
    // code combines both, 80.
    EXPECT_EQ(result.exitCode, 16 + 64) << result.describe();
    // The destination is among the tool's arguments, so no process with it must remain after the
    // program has ended.
    EXPECT_FALSE(processWithArgumentRuns(destination)) << "the copy tool still runs";
    // The stop and the stopped tool are told on standard error and recorded in the run log.
    const QString stopLine = QStringLiteral("Der Kopiervorgang wurde durch das Signal %1 abgebrochen. (16)")
                                 .arg(QString::fromLatin1(c.signalName));
    EXPECT_TRUE(result.err.contains(stopLine + QLatin1Char('\n'))) << result.describe();
    const QStringList records = ReadCrLfLines(runLog);
    // Five CR-LF records: start, stop, tool report, end with result -3, and one more not checked
    // here.
    ASSERT_EQ(records.size(), 5) << records.join('\n').toStdString();
    EXPECT_TRUE(records[1].endsWith(QStringLiteral(" : FEHLER : ") + stopLine)) << records[1].toStdString();
    EXPECT_TRUE(records[2].contains(QStringLiteral(" : FEHLER : Das Kopiermodul meldete ")) && records[2].endsWith(QStringLiteral(" (64)")))
        << records[2].toStdString();
    EXPECT_TRUE(records[3].contains(QStringLiteral(" : ENDE ")) && records[3].endsWith(QStringLiteral(" : -3")))
        << records[3].toStdString();
    const QStringList report = ReadCrLfLines(reportLog);
    EXPECT_TRUE(report.contains(QStringLiteral("gestartet")));
    // "nie" is printed only after the sleep, so its absence shows the tool was stopped during the
    // sleep.
    EXPECT_FALSE(report.contains(QStringLiteral("nie")));
    EXPECT_TRUE(report.contains(abortLine));
    // The header takes the default mail subject: a stopped run is "Fehler".
    EXPECT_FALSE(report.filter(QRegularExpression(QStringLiteral("^Report .* - Fehler : Kopie von \"%1\" nach \"%2\"$")
                                                      .arg(QRegularExpression::escape(source),
                                                           QRegularExpression::escape(destination))))
                     .isEmpty())
        << report.join('\n').toStdString();
    // The result says who stopped the run, and so does standard error.
    const QString stopped = QStringLiteral("Fehler: Der Kopiervorgang wurde durch das Signal %1 abgebrochen")
                                .arg(QString::fromLatin1(c.signalName));
    // The two lines after the result line must name the signal and the cancel marker, in that
    // order.
    const qsizetype code = report.indexOf(QStringLiteral("Robocopy-Rückgabewert (-3):"));
    ASSERT_GE(code, 0) << report.join('\n').toStdString();
    EXPECT_EQ(report.mid(code + 1, 2), QStringList({stopped, QStringLiteral("(***CANCELD      ***)")}))
        << report.join('\n').toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("den Rückgabewert -3: %1 (64)\n").arg(stopped))) << result.describe();
}

// Three console signals and SIGTERM with the window; each case name becomes the test's name.
INSTANTIATE_TEST_SUITE_P(Signals, StopSignalCase,
                         ::testing::Values(SignalCase{"TermOnConsole", SIGTERM, false, "SIGTERM"},
                                           SignalCase{"InterruptOnConsole", SIGINT, false, "SIGINT"},
                                           SignalCase{"HangUpOnConsole", SIGHUP, false, "SIGHUP"},
                                           SignalCase{"TermWithWindow", SIGTERM, true, "SIGTERM"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StopSignal, ASecondSignalEndsTheProgramAtOnce)
{
    // A mail server that takes the connection and never greets: after the
    // first signal the job waits for it.
    QTcpServer silentServer;
    // The server accepts connections but never sends a greeting, so the mail step after the stop
    // waits.
    ASSERT_TRUE(silentServer.listen(QHostAddress::LocalHost));
    ProjectFile withMail = project();
    withMail.set(QStringLiteral("Email"), QStringLiteral("EmailNotification"), QStringLiteral("0"))
        .set(QStringLiteral("Email"), QStringLiteral("SMTPServer"), QStringLiteral("127.0.0.1"))
        .set(QStringLiteral("Email"), QStringLiteral("SMTPPort"), QString::number(silentServer.serverPort()))
        .set(QStringLiteral("Email"), QStringLiteral("Receipt"), QStringLiteral("empfaenger@example.org"))
        .set(QStringLiteral("Email"), QStringLiteral("Sender"), QStringLiteral("tralvisync@example.org"))
        .save(projectPath);
    QProcess process;
    startJob(process);
    ASSERT_TRUE(toolStarted());
    ::kill(pid_t(process.processId()), SIGTERM);
    // Five run-log records mean the stop has been fully recorded and the job has reached its mail
    // step.
    ASSERT_TRUE(WaitFor([this] { return ReadCrLfLines(runLog).size() == 5; }, 10000)) << "the run was not ended";
    // Still running after 300 ms shows the job is waiting on the silent server, not finished.
    ASSERT_FALSE(process.waitForFinished(300)) << "the job should wait for the mail server";

    ::kill(pid_t(process.processId()), SIGTERM);
    EXPECT_TRUE(process.waitForFinished(5000));
    // CrashExit means the second signal killed the process instead of letting it return an exit
    // code.
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
}

TEST_F(StopSignal, AClosedStandardOutputDoesNotEndTheJob)
{
    // 20000 output lines are enough to hit the closed pipe, and exit 1 gives a known result code
    // in the report.
    writeToolScript("repeat 20000 eine Zeile der Ausgabe\\n\nexit 1\n");
    QProcess process;
    // Standard output is a pipe whose reader is gone, and SIGPIPE has its
    // default action, as under a shell's "| head".
    process.setChildProcessModifier([] {
        int ends[2];
        // The write end becomes standard output and both originals are closed, so no reader
        // remains and each write would raise SIGPIPE.
        if (::pipe(ends) == 0) {
            ::dup2(ends[1], STDOUT_FILENO);
            ::close(ends[0]);
            ::close(ends[1]);
        }
        // Runs in the child before exec; a signal disposition reset to default survives exec, so
        // the program cannot inherit an ignored SIGPIPE from the test process.
        std::signal(SIGPIPE, SIG_DFL);
    });
    startJob(process);
    const ProgramResult result = Workspace::finish(process);

    ASSERT_TRUE(result.finished) << result.describe();
    EXPECT_EQ(result.exitCode, 0) << result.describe();
    const QStringList report = ReadCrLfLines(reportLog);
    // All 20000 lines reach the report even though standard output was broken.
    EXPECT_EQ(report.count(QStringLiteral("eine Zeile der Ausgabe")), 20000);
    EXPECT_TRUE(report.contains(QStringLiteral("Robocopy-Rückgabewert (1):")));
}
}

namespace {
// The window without a job: a signal ends the program as a close does, with
// status 0, instead of killing it.
TEST_F(StopSignal, TheInteractiveWindowEndsCleanly)
{
    QProcess process;
    workspace.start(process, {QStringLiteral("/P:") + projectPath},
                    {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}});
    // The signal is sent only once the window catches SIGTERM; earlier, the default action would
    // kill it and the test would see no status 0.
    ASSERT_TRUE(WaitFor([&] { return catchesSignal(process.processId(), SIGTERM); }, 10000));
    ::kill(pid_t(process.processId()), SIGTERM);
    const ProgramResult result = Workspace::finish(process);
    ASSERT_TRUE(result.finished) << result.describe();
    EXPECT_EQ(result.exitCode, 0) << result.describe();
}
}
