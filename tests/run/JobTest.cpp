#include "run/Job.h"

#include "RunTestSupport.h"
#include "robocopy/Placeholders.h"
#include "run/CopyRun.h"
#include "support/Dialogs.h"
#include "support/PathHelpers.h"

#include <QDir>
#include <QRegularExpression>

namespace {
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
            s.RobocopyDebugLogging = true;
            s.RobocopyLogfile = path("report.log");
            s.RobocopyOverAllLogfile = path("run.log");
            s.DirPairs = {{path("quelle1"), path("ziel1")}, {path("quelle2"), path("ziel2")}, {path("quelle3"), path("ziel3")}};
            s.EmailNotification = Never;
        });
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
        writeFile(mailTemplate(), "Bericht: @SUMMARY@");
        edit([mode](ProjectSettings& s) {
            s.EmailNotification = mode;
            s.MailAccount.SMTPServer = "127.0.0.1";
        });
    }

    static QString mailTemplate() { return ProgramDirectory() + "MailBody.txt"; }

    int toolStarts() const { return QString::fromUtf8(readFile(path("args.txt"))).count("argc="); }

    QStringList runLogLines() const
    {
        return QString::fromUtf8(readFile(path("run.log"))).split("\r\n", Qt::SkipEmptyParts);
    }

    QStringList mails;
    bool mailAccepted = true;
    std::function<void()> onMail;
};

TEST_F(Job, UnattendedJobOverThreePairs)
{
    enableMail(OnErrors);
    mailAccepted = false;
    scriptTool("out Neue Datei  /quelle/a.txt\\r\\n\n"
               "out " + summaryHeader + "\\r\\n\n"
               "out    Dateien :         1         1         0         0         0         0\\r\\n\n"
               "exitif quelle2 8\nexit 1\n");
    RunJob();

    EXPECT_EQ(appState().ExitStatus, 68);
    EXPECT_EQ(ProcessExitCode(appState()), 68);
    EXPECT_TRUE(console.closed);
    EXPECT_TRUE(console.messages.isEmpty());
    EXPECT_EQ(toolStarts(), 3);
    EXPECT_EQ(mails, QStringList{path("quelle2") + " Fehler"});
    EXPECT_EQ(projectModel().settings().CopySource, path("quelle3"));
    EXPECT_EQ(projectModel().settings().CopyDestination, path("ziel3"));

    const QStringList runLog = runLogLines();
    ASSERT_EQ(runLog.size(), 9);
    const QString stamp = R"(^\d{4}-\d\d-\d\d  \d\d:\d\d:\d\d : )";
    const QList<int> codes = {1, 8, 1};
    for (int pass = 0; pass < 3; ++pass) {
        const QString pair = QRegularExpression::escape(
            QStringLiteral("(\"%1\" => \"%2\")").arg(path(QStringLiteral("quelle%1").arg(pass + 1)), path(QStringLiteral("ziel%1").arg(pass + 1))));
        EXPECT_TRUE(QRegularExpression(stamp + "START " + pair + "$").match(runLog[pass * 3]).hasMatch())
            << runLog[pass * 3].toStdString();
        EXPECT_TRUE(QRegularExpression(stamp + "ENDE " + pair + QStringLiteral(" : %1$").arg(codes[pass]))
                        .match(runLog[pass * 3 + 1]).hasMatch())
            << runLog[pass * 3 + 1].toStdString();
        EXPECT_EQ(runLog[pass * 3 + 2], "********************");
    }

    const QStringList report = QString::fromUtf8(readFile(path("report.log"))).split("\r\n");
    EXPECT_EQ(report.first(), "Neue Datei  /quelle/a.txt");
    EXPECT_TRUE(report.contains(summaryHeader));
    EXPECT_TRUE(report.contains("Robocopy-Rückgabewert (1):"));
    EXPECT_TRUE(report.contains("(               COPY)"));
    EXPECT_EQ(report.count(QString(154, '*')), 2);

    EXPECT_EQ(debugLines(), QStringList({"Fehler bei SendMail (4)",
                                         "Während des Vorganges ist ein Fehler aufgetreten."}));
}

TEST_F(Job, SinglePairUsesTheTrimmedFieldsAndLeavesThem)
{
    edit([this](ProjectSettings& s) {
        s.DirPairs.clear();
        s.CopySource = "  " + path("quelle1") + " ";
        s.CopyDestination = path("ziel1") + "  ";
    });
    scriptTool("exit 3");
    RunJob();
    EXPECT_EQ(appState().ExitStatus, 0);
    EXPECT_EQ(projectModel().settings().CopySource, "  " + path("quelle1") + " ");
    EXPECT_TRUE(runLogLines().first().endsWith("(\"" + path("quelle1") + "\" => \"" + path("ziel1") + "\")"));
    EXPECT_EQ(debugLines(), QStringList{"Vorgang erfolgreich abgeschlossen."});
}

// The copy tool runs in the program directory: a relative path must not
// reach it, and the logs tell which directories were copied.
TEST_F(Job, RelativePathsAreResolvedAgainstTheCurrentDirectory)
{
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(temp.path()));
    const QString absoluteTarget = QDir::cleanPath(temp.path() + "/../ziel2");
    struct Case {
        const char* name;
        QList<DirPair> pairs;
        QString source, destination;
        QString expectedSource, expectedDestination;
    };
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
    QDir::setCurrent(previous);
}

TEST_F(Job, MissingToolEndsTheJobBeforeAnyRun)
{
    enableMail(Always);
    edit([this](ProjectSettings& s) { s.RobocopyPath = path("robocopy"); });
    RunJob();
    EXPECT_EQ(ProcessExitCode(appState()), 8);
    EXPECT_EQ(toolStarts(), 0);
    EXPECT_TRUE(mails.isEmpty());
    EXPECT_FALSE(QFile::exists(path("run.log")));
    EXPECT_EQ(debugLines(), QStringList({"ROBOCOPY.EXE wurde nicht gefunden. (8)",
                                         "Während des Vorganges ist ein Fehler aufgetreten."}));
}

TEST_F(Job, SourceThatVanishesAfterValidationStillGetsItsMail)
{
    enableMail(Always);
    onMail = [this] { QDir(path("quelle2")).removeRecursively(); };
    RunJob();
    EXPECT_EQ(appState().ExitStatus, 3);
    EXPECT_EQ(toolStarts(), 2);
    EXPECT_EQ(mails.size(), 3);
    EXPECT_EQ(debugLines(), QStringList({"SRC-Dir does not exist (1)", "Fehler bei StartCopy (2)",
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
    const QList<Case> cases = {{OnErrors, 1, 0, 0}, {OnErrors, 8, 1, 64}, {Always, 1, 1, 0}, {Never, 8, 0, 64}};
    for (const Case& c : cases) {
        SetUp();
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
    scriptTool("out gestartet\\n\nexitif quelle1 1\nexitif quelle3 1\nsleep 20000\n");
    console.onEvents = [this] {
        if (appState().Running && console.status.contains(path("quelle2")) && console.outputLineCount() > 0)
            RequestStop();
    };
    RunJob();
    EXPECT_EQ(appState().ExitStatus, 96);
    EXPECT_EQ(toolStarts(), 2);
    EXPECT_EQ(mails, QStringList{path("quelle2")}); // no short result for -3, and trimmed
    const QStringList runLog = runLogLines();
    ASSERT_EQ(runLog.size(), 6);
    EXPECT_TRUE(runLog[4].endsWith(" : -3")) << runLog[4].toStdString();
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
        EXPECT_EQ(runLogLines().size(), 3 * c.toolStarts) << c.name;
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
        scriptTool("out gestartet\\n\nsleep 1000\nexit 1\n");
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
        onMail = [this] { writeFile(appState().ReportZipPath, "PK"); };
        RunJob();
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
    onMail = [] {
        ShowMessageBox(QStringLiteral("Folgender Fehler ist aufgetreten:\rVerbindung verweigert"),
                       QStringLiteral("Tralvisync - Hinweis"));
    };
    RunJob();
    EXPECT_EQ(console.messages, (QStringList{"Tralvisync - Hinweis: Folgender Fehler ist aufgetreten:\rVerbindung verweigert",
                                             "Tralvisync: Während des Vorganges ist ein Fehler aufgetreten."}));
    EXPECT_EQ(appState().ExitStatus, 4);
    EXPECT_EQ(debugLines(), QStringList({"Fehler bei SendMail (4)",
                                         "Während des Vorganges ist ein Fehler aufgetreten."}));
}

TEST_F(Job, InteractiveJobEndsWithAMessage)
{
    appState().AutoMode = false;
    edit([](ProjectSettings& s) { s.RobocopyDebugLogging = false; });
    RunJob();
    EXPECT_EQ(console.messages, QStringList{"Tralvisync: Vorgang erfolgreich abgeschlossen."});
    EXPECT_FALSE(console.closed);
    EXPECT_FALSE(QFile::exists(DebugLogPath()));
}
}
