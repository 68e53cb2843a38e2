/*
 * Runs whole jobs with RunJob over the project's pairs against the scripted copy tool and checks
 * what the job decides across passes: which passes start, the summed exit status, which mails go
 * out, the run-log records, the debug lines and the message boxes. The fixture makes three sources
 * with three pairs and installs a mailer through SetReportMailer that records each mail as the
 * expanded text "@SRC@ @RESULTSHORT@", calls the onMail hook and answers with mailAccepted.
 * enableMail must run after SetUp and before RunJob. Tests with several cases rerun SetUp and
 * TearDown inside their loop.
 */
#include "run/Job.h"

#include "RunTestSupport.h"
#include "robocopy/Placeholders.h"
#include "project/ProjectFile.h"
#include "run/CopyRun.h"
#include "support/Dialogs.h"
#include "support/PathHelpers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QRegularExpression>

#include <csignal>

namespace {
// The summary table's header row as the copy tool writes it; the report must keep it as one line.
const QString summaryHeader = "               Total    Copied   Skipped  Mismatch    FAILED    Extras";

class Job : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        mails.clear();
        mailAccepted = true;
        onMail = nullptr;
        QFile::remove(DebugLogPath());
        for (const char* name : {"quelle1", "quelle2", "quelle3"})
            ASSERT_TRUE(QDir(temp.path()).mkpath(name));
        qputenv("TEMP", QFile::encodeName(temp.path()));
        qputenv("FAKE_COPY_ARGS", QFile::encodeName(path("args.txt")));
        edit([this](ProjectSettings& s) {
            s.RobocopyPath = QStringLiteral(FAKE_COPY_TOOL);
            // Debug logging comes from the project settings here, so the job writes its debug
            // lines.
            s.RobocopyDebugLogging = true;
            s.RobocopyLogfile = path("report.log");
            s.RobocopyOverAllLogfile = path("run.log");
            s.DirPairs = {{path("quelle1"), path("ziel1")}, {path("quelle2"), path("ziel2")}, {path("quelle3"), path("ziel3")}};
            // No mail unless a test calls enableMail.
            s.EmailNotification = Never;
        });
        // Placeholders are expanded when the mail is sent, so each entry names that pass's source
        // and short result.
        SetReportMailer([this] {
            mails.append(ExpandPlaceholders("@SRC@ @RESULTSHORT@"));
            if (onMail)
                onMail();
            return mailAccepted;
        });
    }

    void TearDown() override
    {
        qunsetenv("TEMP");
        QFile::remove(DebugLogPath());
        QFile::remove(mailTemplate());
        RunTest::TearDown();
    }

    void enableMail(NotificationMode mode)
    {
        // The mail body template lies in the program directory; TearDown removes it again.
        writeFile(mailTemplate(), "Bericht: @SUMMARY@");
        edit([mode](ProjectSettings& s) {
            s.EmailNotification = mode;
            // A loopback server; sending itself goes through the mailer installed in SetUp.
            s.MailAccount.SMTPServer = "127.0.0.1";
        });
    }

    static QString mailTemplate() { return ProgramDirectory() + "MailBody.txt"; }

    // Each start of the tool writes one argc= line, so counting them gives the number of starts.
    int toolStarts() const { return QString::fromUtf8(readFile(path("args.txt"))).count("argc="); }

    QStringList runLogLines() const
    {
        // Empty pieces are skipped, so the final CR LF leaves no element.
        return QString::fromUtf8(readFile(path("run.log"))).split("\r\n", Qt::SkipEmptyParts);
    }

    QStringList mails;
    bool mailAccepted = true;
    std::function<void()> onMail;
};

TEST_F(Job, UnattendedJobOverThreePairs)
{
    enableMail(OnErrors);
    // Every mail fails, which adds 4.
    mailAccepted = false;
    // Each pass prints a new-file line and a summary table; exitif makes the pass whose arguments
    // contain quelle2 end with 8, the others with 1.
    scriptTool("out Neue Datei  /quelle/a.txt\\r\\n\n"
               "out " + summaryHeader + "\\r\\n\n"
               "out    Dateien :         1         1         0         0         0         0\\r\\n\n"
               "exitif quelle2 8\nexit 1\n");
    const ProjectSettings before = projectModel().settings();
    RunJob();

    // 68 is 64 for quelle2's exit code 8 plus 4 for the failed mail; with OnErrors only that pass
    // mails.
    EXPECT_EQ(appState().ExitStatus, 68);
    EXPECT_EQ(ProcessExitCode(appState()), 68);
    EXPECT_TRUE(console.closed);
    EXPECT_TRUE(console.messages.isEmpty());
    EXPECT_EQ(toolStarts(), 3);
    EXPECT_EQ(mails, QStringList{path("quelle2") + " Fehler"});
    // The mail named each pass's pair; the project keeps its own fields.
    EXPECT_EQ(projectModel().settings().CopySource, before.CopySource);
    EXPECT_EQ(projectModel().settings().CopyDestination, before.CopyDestination);

    // Three records a pass, the second with its tool's failure before its
    // end and the failed mail after them.
    const QStringList runLog = runLogLines();
    // Eleven records: pass 1 START, ENDE, separator; pass 2 START, tool FEHLER, ENDE, separator,
    // mail FEHLER; pass 3 START, ENDE, separator.
    ASSERT_EQ(runLog.size(), 11) << runLog.join('\n').toStdString();
    EXPECT_TRUE(runLog[4].contains(" : FEHLER : Das Kopiermodul meldete ") && runLog[4].endsWith(" (64)"))
        << runLog[4].toStdString();
    const QString stamp = R"(^\d{4}-\d\d-\d\d  \d\d:\d\d:\d\d : )";
    EXPECT_TRUE(QRegularExpression(stamp + QRegularExpression::escape(
                                               "FEHLER : Fehler bei SendMail: Die Report-E-Mail wurde nicht zugestellt. (4)")
                                   + "$")
                    .match(runLog[7])
                    .hasMatch())
        << runLog[7].toStdString();
    const QList<int> codes = {1, 8, 1};
    for (int pass = 0; pass < 3; ++pass) {
        // For passes 1, 2, 3, first is 0, 3, 8 and end is 1, 5, 9: pass 2's tool failure lies
        // between its START and ENDE, and its mail record moves pass 3 two further.
        const int first = pass * 3 + (pass == 2 ? 2 : 0);
        const int end = first + (pass == 1 ? 2 : 1);
        const QString pair = QRegularExpression::escape(
            QStringLiteral("(\"%1\" => \"%2\")").arg(path(QStringLiteral("quelle%1").arg(pass + 1)), path(QStringLiteral("ziel%1").arg(pass + 1))));
        EXPECT_TRUE(QRegularExpression(stamp + "START " + pair + "$").match(runLog[first]).hasMatch())
            << runLog[first].toStdString();
        EXPECT_TRUE(QRegularExpression(stamp + "ENDE " + pair + QStringLiteral(" : %1$").arg(codes[pass]))
                        .match(runLog[end]).hasMatch())
            << runLog[end].toStdString();
        EXPECT_EQ(runLog[end + 1], "********************");
    }

    const QStringList report = QString::fromUtf8(readFile(path("report.log"))).split("\r\n");
    EXPECT_EQ(report.first(), "Neue Datei  /quelle/a.txt");
    EXPECT_TRUE(report.contains(summaryHeader));
    EXPECT_TRUE(report.contains("(               COPY)"));
    // The job's report holds every pass with its result block, in order.
    EXPECT_EQ(report.count(QString(154, '*')), 6);
    EXPECT_EQ(report.count("Robocopy-Rückgabewert (1):"), 2);
    EXPECT_EQ(report.count("Robocopy-Rückgabewert (8):"), 1);
    // Pass 2's block comes before pass 3's.
    EXPECT_LT(report.indexOf("Robocopy-Rückgabewert (8):"), report.lastIndexOf("Robocopy-Rückgabewert (1):"));

    const QStringList debug = debugLines();
    // The tool failure, the mail failure, then the job's final line.
    ASSERT_EQ(debug.size(), 3) << debug.join('\n').toStdString();
    EXPECT_TRUE(debug[0].startsWith("Das Kopiermodul meldete für \"" + path("quelle2") + "\"") && debug[0].endsWith(" (64)"))
        << debug[0].toStdString();
    EXPECT_EQ(debug.mid(1), QStringList({"Fehler bei SendMail (4)", "Während des Vorganges ist ein Fehler aufgetreten."}));
}

// The window's start while the built program runs the same project
// unattended: nothing is copied, the user is told, and the job ends with 2.
TEST_F(Job, AStartFromTheWindowRefusesWhileAnUnattendedRunOfTheProjectGoesOn)
{
    // Written to a file so a separate process of the program can run the same project.
    const QString project = path("nacht.prj");
    ASSERT_TRUE(WriteProjectFile(project, projectModel().settings()));
    writeFile(path("warten.txt"), "out gestartet\\n\nsleep 20000\n");
    QProcess unattended;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // DISPLAY removed and /AUTO given, so the other process runs unattended; its tool prints a
    // line and then sleeps, keeping that run under way.
    environment.remove("DISPLAY");
    environment.insert("FAKE_COPY_SCRIPT", path("warten.txt"));
    environment.insert("FAKE_COPY_ARGS", path("unbeaufsichtigt.txt"));
    unattended.setProcessEnvironment(environment);
    unattended.start(QStringLiteral(TRALVISYNC_TEST_BIN_DIR "/tralvisync"), {"/AUTO", "/P:" + project});
    QElapsedTimer waited;
    waited.start();
    // Waits up to 10 seconds for the other run's arguments file, which appears once its tool has
    // started.
    while (!QFile::exists(path("unbeaufsichtigt.txt")) && waited.elapsed() < 10000)
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(path("unbeaufsichtigt.txt"))) << "the unattended run did not start its copy tool";

    // A start from the window with the same project file.
    appState().AutoMode = false;
    appState().ProjectFile = project;
    RunJob();
    ::kill(pid_t(unattended.processId()), SIGTERM);
    EXPECT_TRUE(unattended.waitForFinished(20000));

    const QString underWay = QStringLiteral("Das Projekt \"%1\" wird gerade von einem anderen Lauf ausgeführt; "
                                            "dieser Lauf kopiert nichts.").arg(project);
    const QString caption = appState().AppTitle + ": ";
    EXPECT_EQ(console.messages, QStringList({caption + underWay, caption + "Während des Vorganges ist ein Fehler aufgetreten."}));
    EXPECT_EQ(appState().ExitStatus, 2);
    // The refused job started no tool of its own.
    EXPECT_EQ(toolStarts(), 0);
    EXPECT_TRUE(runLogLines().contains(QRegularExpression(R"(^\d{4}-\d\d-\d\d  \d\d:\d\d:\d\d : FEHLER : )"
                                                          + QRegularExpression::escape(underWay) + R"( \(2\)$)")))
        << runLogLines().join('\n').toStdString();
    EXPECT_EQ(debugLines().value(0), underWay + " (2)");
}

TEST_F(Job, SinglePairUsesTheTrimmedFieldsAndLeavesThem)
{
    edit([this](ProjectSettings& s) {
        // Without pairs the job copies the single source and destination fields.
        s.DirPairs.clear();
        s.CopySource = "  " + path("quelle1") + " ";
        s.CopyDestination = path("ziel1") + "  ";
    });
    // Exit code 3 is below 4 and adds nothing.
    scriptTool("exit 3");
    RunJob();
    EXPECT_EQ(appState().ExitStatus, 0);
    // The field keeps its blanks; only the pass used the trimmed values.
    EXPECT_EQ(projectModel().settings().CopySource, "  " + path("quelle1") + " ");
    EXPECT_TRUE(runLogLines().first().endsWith("(\"" + path("quelle1") + "\" => \"" + path("ziel1") + "\")"));
    EXPECT_EQ(debugLines(), QStringList{"Vorgang erfolgreich abgeschlossen."});
}

// The copy tool runs in the program directory: a relative path must not
// reach it, and the logs tell which directories were copied.
TEST_F(Job, RelativePathsAreResolvedAgainstTheCurrentDirectory)
{
    const QString previous = QDir::currentPath();
    // The temporary directory becomes the current one, so the relative names resolve into it.
    ASSERT_TRUE(QDir::setCurrent(temp.path()));
    // The expected destination for "../ziel2": resolved against the temporary directory and
    // cleaned.
    const QString absoluteTarget = QDir::cleanPath(temp.path() + "/../ziel2");
    struct Case {
        const char* name;
        QList<DirPair> pairs;
        QString source, destination;
        QString expectedSource, expectedDestination;
    };
    // The single pair has blanks trimmed and "./" dropped; the pair list has its final separator
    // dropped and ".." resolved.
    const QList<Case> cases = {
        {"single pair", {}, " quelle1 ", "./ziel1", path("quelle1"), path("ziel1")},
        {"pair list", {{"quelle2/", "../ziel2"}}, "", "", path("quelle2"), absoluteTarget},
    };
    for (const Case& c : cases) {
        QFile::remove(path("args.txt"));
        QFile::remove(path("run.log"));
        edit([&](ProjectSettings& s) {
            s.DirPairs = c.pairs;
            s.CopySource = c.source;
            s.CopyDestination = c.destination;
        });
        RunJob();
        EXPECT_EQ(appState().ExitStatus, 0) << c.name;
        const QStringList arguments = QString::fromUtf8(readFile(path("args.txt"))).split('\n');
        EXPECT_EQ(arguments.mid(1, 2), QStringList({c.expectedSource, c.expectedDestination})) << c.name;
        const QStringList runLog = runLogLines();
        EXPECT_TRUE(!runLog.isEmpty() && runLog.first().endsWith("(\"" + c.expectedSource + "\" => \"" + c.expectedDestination + "\")"))
            << c.name << ": " << runLog.value(0).toStdString();
    }
    // Restores the directory for the tests that follow.
    QDir::setCurrent(previous);
}

TEST_F(Job, MissingToolEndsTheJobBeforeAnyRun)
{
    enableMail(Always);
    // A path without a file: the job ends with 8 before any pass, so no mail goes out even with
    // Always.
    edit([this](ProjectSettings& s) { s.RobocopyPath = path("robocopy"); });
    RunJob();
    EXPECT_EQ(ProcessExitCode(appState()), 8);
    EXPECT_EQ(toolStarts(), 0);
    EXPECT_TRUE(mails.isEmpty());
    // No run record, only the reason.
    const QStringList runLog = runLogLines();
    // Only the reason, with no START record.
    ASSERT_EQ(runLog.size(), 1);
    const QString notFound = "ROBOCOPY.EXE wurde nicht gefunden. Gesucht wurde \"" + path("robocopy") + "\". (8)";
    EXPECT_TRUE(runLog[0].endsWith(" : FEHLER : " + notFound)) << runLog[0].toStdString();
    EXPECT_EQ(debugLines(), QStringList({notFound,
                                         "Während des Vorganges ist ein Fehler aufgetreten."}));
}

TEST_F(Job, SourceThatVanishesAfterValidationStillGetsItsMail)
{
    enableMail(Always);
    // Every mail deletes quelle2; the first comes after pass 1, so pass 2's source is gone when
    // that pass starts.
    onMail = [this] { QDir(path("quelle2")).removeRecursively(); };
    RunJob();
    // 3 is 1 for the missing source plus 2 for the failed StartCopy; pass 3 still runs, and all
    // three passes mail.
    EXPECT_EQ(appState().ExitStatus, 3);
    EXPECT_EQ(toolStarts(), 2);
    EXPECT_EQ(mails.size(), 3);
    EXPECT_EQ(debugLines(), QStringList({"Das Quellverzeichnis \"" + path("quelle2") + "\" existiert nicht. (1)",
                                         "Fehler bei StartCopy (2)",
                                         "Während des Vorganges ist ein Fehler aufgetreten."}));
}

TEST_F(Job, MailOnlyAfterRobocopyErrorsWhenAskedSo)
{
    struct Case {
        NotificationMode mode;
        int exitCode;
        int mails;
        int status;
    };
    // Mode, exit code, expected mails, expected status: OnErrors mails only after code 8, Always
    // after code 1 as well, Never not at all, and the 64 follows the code whatever the mode.
    const QList<Case> cases = {{OnErrors, 1, 0, 0}, {OnErrors, 8, 1, 64}, {Always, 1, 1, 0}, {Never, 8, 0, 64}};
    for (const Case& c : cases) {
        SetUp();
        // One pair per case, so each case has a single pass and at most one mail.
        edit([](ProjectSettings& s) { s.DirPairs = {s.DirPairs.first()}; });
        enableMail(c.mode);
        scriptTool(QStringLiteral("exit %1").arg(c.exitCode));
        RunJob();
        EXPECT_EQ(mails.size(), c.mails) << c.mode << " " << c.exitCode;
        EXPECT_EQ(appState().ExitStatus, c.status) << c.mode << " " << c.exitCode;
        mails.clear();
        TearDown();
    }
}

TEST_F(Job, StopDuringTheSecondPairEndsThePairLoop)
{
    enableMail(OnErrors);
    // quelle1 and quelle3 end at once with 1; quelle2 prints a line and then sleeps until it is
    // stopped.
    scriptTool("out gestartet\\n\nexitif quelle1 1\nexitif quelle3 1\nsleep 20000\n");
    console.onEvents = [this] {
        // The status line naming quelle2 marks the second pass.
        if (appState().Running && console.status.contains(path("quelle2")) && console.outputLineCount() > 0)
            RequestStop();
    };
    RunJob();
    EXPECT_EQ(appState().ExitStatus, 96);
    // The stop ends the job's loop, so the third pass never starts.
    EXPECT_EQ(toolStarts(), 2);
    EXPECT_EQ(mails, QStringList{path("quelle2") + " Fehler"}); // a stopped run is a failure
    const QStringList runLog = runLogLines();
    // Pass 1 START, ENDE, separator; pass 2 START, the stop's FEHLER, the tool's FEHLER, ENDE with
    // -3, separator.
    ASSERT_EQ(runLog.size(), 8) << runLog.join('\n').toStdString();
    EXPECT_TRUE(runLog[4].endsWith(" : FEHLER : Der Kopiervorgang wurde vom Benutzer abgebrochen. (32)"))
        << runLog[4].toStdString();
    EXPECT_TRUE(runLog[6].endsWith(" : -3")) << runLog[6].toStdString();
}

// The result block of a stopped run says who stopped it, not "unknown error".
TEST_F(Job, AStoppedRunSaysWhoStoppedIt)
{
    struct Case {
        const char* name;
        std::function<void()> stop;
        QString result;
    };
    // Each way of stopping leads to its own reason line in the result block.
    const QList<Case> cases = {
        {"stop image", [] { RequestStop(); }, "Fehler: Der Kopiervorgang wurde vom Benutzer abgebrochen"},
        {"window closed", [] { RequestCloseDuringRun(); },
         "Fehler: Der Kopiervorgang wurde abgebrochen, weil das Programm geschlossen wurde"},
        {"signal", [] { RequestEndOfJob(); }, "Fehler: Der Kopiervorgang wurde durch ein Signal abgebrochen"},
    };
    for (const Case& c : cases) {
        SetUp();
        edit([](ProjectSettings& s) { s.DirPairs = {s.DirPairs.first()}; });
        scriptTool("out gestartet\\n\nsleep 20000\n");
        console.onEvents = [&] {
            // The CancelRequested check makes each case's stop request happen once.
            if (appState().Running && !appState().CancelRequested && console.outputLineCount() > 0)
                c.stop();
        };
        RunJob();
        const QStringList report = QString::fromUtf8(readFile(path("report.log"))).split("\r\n");
        const qsizetype code = report.indexOf("Robocopy-Rückgabewert (-3):");
        ASSERT_GE(code, 0) << c.name << "\n" << report.join('\n').toStdString();
        // The reason line, then the code label for a stopped tool.
        EXPECT_EQ(report.mid(code + 1, 2), QStringList({c.result, "(***CANCELD      ***)"})) << c.name;
        TearDown();
    }
}

// A stop signal to an unattended job (see StopSignals) during a run stops
// it as closing the window does; during the mail of a pass it lets no
// further pass start, and that adds 16 too.
TEST_F(Job, AnEndRequestStopsTheRunOrTheRemainingPasses)
{
    struct Case {
        const char* name;
        bool duringRun; // else during the first pass's mail
        int toolStarts;
        int exitStatus;
    };
    // During the second run: two starts and 16 for the end request plus 64 for the failed run;
    // during the first mail: one start and 16 only, as no further pass starts.
    const QList<Case> cases = {{"during the second run", true, 2, 16 + 64}, {"during the first mail", false, 1, 16}};
    for (const Case& c : cases) {
        SetUp();
        QFile::remove(path("run.log"));
        QFile::remove(path("args.txt"));
        enableMail(Always);
        scriptTool("out gestartet\\n\nexitif quelle1 1\nsleep 20000\n");
        console.onEvents = [&] {
            if (c.duringRun && appState().Running && console.status.contains(path("quelle2")) && console.outputLineCount() > 0)
                RequestEndOfJob();
        };
        onMail = [&] {
            if (!c.duringRun)
                RequestEndOfJob();
        };
        RunJob();
        EXPECT_EQ(toolStarts(), c.toolStarts) << c.name;
        EXPECT_EQ(appState().ExitStatus, c.exitStatus) << c.name;
        EXPECT_EQ(mails.size(), c.toolStarts) << c.name << ": the stopped pass still decides its mail";
        // Three records a pass; the stop adds its own and the ended tool's,
        // the passes left out one that says so.
        EXPECT_EQ(runLogLines().size(), 3 * c.toolStarts + 2 * c.duringRun + !c.duringRun)
            << c.name << "\n" << runLogLines().join('\n').toStdString();
        EXPECT_EQ(runLogLines().filter(" : FEHLER : ").size(), c.duringRun ? 2 : 1) << c.name;
        TearDown();
    }
}

TEST_F(Job, ClosingTheWindowDuringARun)
{
    struct Case {
        const char* name;
        bool autoMode;
        int answer;
        bool mayClose;
        int status;
        QStringList messages;
    };
    // Answering No keeps the window and the run goes on to succeed; Yes lets it close with 80,
    // that is 16 plus 64; unattended it closes without a question.
    const QList<Case> cases = {
        {"interactive, answered No", false, IDNO, false, 0, {"Tralvisync: Vorgang erfolgreich abgeschlossen."}},
        {"interactive, answered Yes", false, IDYES, true, 80,
         {"Tralvisync: Während des Vorganges ist ein Fehler aufgetreten."}},
        {"unattended", true, IDNO, true, 80, {}},
    };
    for (const Case& c : cases) {
        SetUp();
        edit([](ProjectSettings& s) { s.DirPairs = {s.DirPairs.first()}; });
        appState().AutoMode = c.autoMode;
        console.answer = c.answer;
        // After a No the tool ends normally with 1.
        scriptTool("out gestartet\\n\nsleep 1000\nexit 1\n");
        // Empty until the request is made, so it is made once and the test can check that it
        // happened.
        std::optional<bool> mayClose;
        console.onEvents = [&] {
            if (!mayClose && appState().Running && console.outputLineCount() > 0)
                mayClose = RequestCloseDuringRun();
        };
        RunJob();
        ASSERT_TRUE(mayClose.has_value()) << c.name;
        EXPECT_EQ(*mayClose, c.mayClose) << c.name;
        EXPECT_EQ(appState().ExitStatus, c.status) << c.name;
        EXPECT_EQ(console.messages, c.messages) << c.name;
        EXPECT_EQ(console.questions.size(), c.autoMode ? 0 : 1) << c.name;
        TearDown();
    }
}

TEST_F(Job, TheStopButtonAsksInteractively)
{
    struct Case {
        const char* name;
        int answer;
        int status;
    };
    const QList<Case> cases = {
        {"answered No: the run goes on", IDNO, 0},
        {"answered Yes: stopped (32) and a failed run (64)", IDYES, 96},
    };
    for (const Case& c : cases) {
        SetUp();
        edit([](ProjectSettings& s) { s.DirPairs = {s.DirPairs.first()}; });
        appState().AutoMode = false;
        console.answer = c.answer;
        scriptTool("out gestartet\\n\nsleep 1000\nexit 1\n");
        bool asked = false;
        console.onEvents = [&] {
            // The flag makes the question come once.
            if (!asked && appState().Running && console.outputLineCount() > 0) {
                asked = true;
                RequestStop();
            }
        };
        RunJob();
        EXPECT_EQ(appState().ExitStatus, c.status) << c.name;
        ASSERT_EQ(console.questions.size(), 1) << c.name;
        EXPECT_EQ(console.questions[0], QStringLiteral("Soll der aktuelle Vorgang wirklich abgebrochen werden?"));
        TearDown();
    }
}

TEST_F(Job, RequestsDoNothingWhileNoToolRuns)
{
    appState().AutoMode = false;
    console.answer = IDYES;
    RequestStop();
    // With no tool running, closing is allowed and nothing is asked.
    EXPECT_TRUE(RequestCloseDuringRun());
    EXPECT_EQ(appState().ExitStatus, 0);
    EXPECT_FALSE(appState().CancelRequested);
    EXPECT_TRUE(console.questions.isEmpty());
}

TEST_F(Job, ReportLogIsDeletedWhenAskedAndTheArchiveAlways)
{
    for (const bool deleteLog : {false, true}) {
        SetUp();
        enableMail(Always);
        edit([deleteLog](ProjectSettings& s) { s.RobocopyDeleteLog = deleteLog; });
        // A file at the archive path, written while mailing; the job must delete it in both modes.
        onMail = [this] { writeFile(appState().ReportZipPath, "PK"); };
        RunJob();
        // The report log goes only when RobocopyDeleteLog is set.
        EXPECT_EQ(QFile::exists(path("report.log")), !deleteLog);
        EXPECT_FALSE(QFile::exists(path("report.zip")));
        EXPECT_EQ(mails.size(), 3);
        TearDown();
    }
}

// A failed mail has told its reason in its own box: the job adds no box of
// its own, only the final one.
TEST_F(Job, AFailedMailShowsItsReasonAndThenOnlyTheFinalBox)
{
    appState().AutoMode = false;
    enableMail(Always);
    edit([this](ProjectSettings& s) { s.DirPairs = {{path("quelle1"), path("ziel1")}}; });
    mailAccepted = false;
    // The mailer shows its own box with the reason, keeping the "\r" in its text.
    onMail = [] {
        ShowMessageBox(QStringLiteral("Folgender Fehler ist aufgetreten:\rVerbindung verweigert"),
                       QStringLiteral("Tralvisync - Hinweis"));
    };
    RunJob();
    EXPECT_EQ(console.messages, (QStringList{"Tralvisync - Hinweis: Folgender Fehler ist aufgetreten:\rVerbindung verweigert",
                                             "Tralvisync: Während des Vorganges ist ein Fehler aufgetreten."}));
    // Only the failed mail's 4.
    EXPECT_EQ(appState().ExitStatus, 4);
    EXPECT_EQ(debugLines(), QStringList({"Fehler bei SendMail (4)",
                                         "Während des Vorganges ist ein Fehler aufgetreten."}));
}

TEST_F(Job, InteractiveJobEndsWithAMessage)
{
    appState().AutoMode = false;
    // Debug logging is off, so no debug log file may appear.
    edit([](ProjectSettings& s) { s.RobocopyDebugLogging = false; });
    RunJob();
    EXPECT_EQ(console.messages, QStringList{"Tralvisync: Vorgang erfolgreich abgeschlossen."});
    // An interactive job leaves the window open.
    EXPECT_FALSE(console.closed);
    EXPECT_FALSE(QFile::exists(DebugLogPath()));
}
}
