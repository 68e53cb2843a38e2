/*
 * Checks single copy passes started with StartCopy against a scripted copy tool, which records its
 * arguments in args.txt. The fixture points the project at that tool and puts the report log and
 * run log in the temporary directory. Each test scripts the tool's output and exit code with
 * scriptTool, runs one or more passes, then compares the output view, both logs, the debug log and
 * the application state. Loops over cases either remove the files they read before each case or,
 * for the missing tool and source, rerun SetUp and TearDown per case.
 */
#include "run/CopyRun.h"

#include "RunTestSupport.h"
#include "SpecialFiles.h"
#include "run/Job.h"
#include "support/PathHelpers.h"

#include <QDir>
#include <QRegularExpression>

namespace {
// Frame line that follows the tool's own output and closes each pass's result block, in the output
// view and in the report log alike.
const QString stars154 = QString(154, '*');
// Pattern for the timestamp that opens each run-log record: a date, two blanks, then the time.
const QString stamp = R"(\d{4}-\d\d-\d\d  \d\d:\d\d:\d\d)";

class CopyRun : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        // Removed first so the debug lines a test reads come only from its own passes.
        QFile::remove(DebugLogPath());
        // Switched on because several tests compare the lines written to the debug log.
        appState().DebugLogging = true;
        ASSERT_TRUE(QDir(temp.path()).mkpath("quelle/Projekt"));
        // Both variables reach the tool's process; FAKE_COPY_ARGS names the file where the tool
        // writes an argc= line and then one argument per line, read by recordedArguments.
        qputenv("TEMP", QFile::encodeName(temp.path()));
        qputenv("FAKE_COPY_ARGS", QFile::encodeName(path("args.txt")));
        edit([this](ProjectSettings& s) {
            s.RobocopyPath = QStringLiteral(FAKE_COPY_TOOL);
            s.RobocopyLogfile = path("report.log");
            s.RobocopyOverAllLogfile = path("run.log");
            // The expanded subject becomes a line of the result block, e.g. "Report Erfolgreich :
            // " and the source path for a pass that ends with 1.
            s.MailAccount.Subject = "Report @RESULTSHORT@ : @SRC@";
            s.CopySource = path("quelle/Projekt");
        });
    }

    void TearDown() override
    {
        qunsetenv("TEMP");
        QFile::remove(DebugLogPath());
        RunTest::TearDown();
    }

    QStringList recordedArguments() const
    {
        // Three arguments written as "argc=…", "a", "b", "c" with a final newline split into five
        // pieces, and mid keeps pieces 1 to 3.
        QStringList lines = QString::fromUtf8(readFile(path("args.txt"))).split('\n');
        return lines.mid(1, lines.size() - 2); // without "argc=" and the final empty text
    }

    QStringList fileLines(const QString& name) const
    {
        // The logs end their lines with CR LF, so a file ending in CR LF yields a final empty
        // piece, which the counts and lists below include.
        return QString::fromUtf8(readFile(path(name))).split("\r\n");
    }
};

TEST_F(CopyRun, RunsTheToolAndWritesResultBlockReportLogAndRunLog)
{
    // Newlines separate script commands; the escaped \r\n inside an out command become the line
    // ends the tool writes. The blank line between the two files does not show up in the expected
    // lines.
    scriptTool("out Datei eins\\r\\n\\r\\nDatei zwei\\r\\n\nexit 1");
    const QString source = path("quelle/Projekt");
    EXPECT_TRUE(StartCopy(source, path("ziel")));
    // Exit code 1 is below 4, so it adds nothing to ExitStatus and sets no RobocopyFailed.
    EXPECT_EQ(appState().ExitStatus, 0);
    EXPECT_EQ(appState().RobocopyExitCode, 1);
    EXPECT_FALSE(appState().RobocopyFailed);
    EXPECT_FALSE(appState().Running);
    // Tool output, then the result block: frame line, expanded subject, return-code line, its
    // German text and code label, then the closing frame line.
    const QStringList expected = {
        "Datei eins", "Datei zwei", "", stars154, "Report Erfolgreich : " + source, "",
        "Robocopy-Rückgabewert (1):", "Erfolgreich", "(               COPY)", "", "", stars154};
    EXPECT_EQ(outputLines(), expected);
    EXPECT_EQ(fileLines("report.log"), expected + QStringList{""});

    const QStringList runLog = fileLines("run.log");
    // START, ENDE with the exit code, the 20-star separator, and the empty piece after the last CR
    // LF.
    ASSERT_EQ(runLog.size(), 4);
    // Escaped because the paths hold characters such as dots that a regular expression would read
    // as patterns.
    const QString pair = QRegularExpression::escape("(\"" + source + "\" => \"" + path("ziel") + "\")");
    EXPECT_TRUE(QRegularExpression("^" + stamp + " : START " + pair + "$").match(runLog[0]).hasMatch()) << runLog[0].toStdString();
    EXPECT_TRUE(QRegularExpression("^" + stamp + " : ENDE " + pair + " : 1$").match(runLog[1]).hasMatch()) << runLog[1].toStdString();
    EXPECT_EQ(runLog[2], QString(20, '*'));
    EXPECT_EQ(console.runLogView, QString::fromUtf8(readFile(path("run.log"))));
    // The archive name is the report log's name with its extension replaced by .zip.
    EXPECT_EQ(appState().ReportZipPath, path("report.zip"));
}

// The engine's versions line after its summary becomes one German line of
// the pass's result block, in the output view and the report log alike.
TEST_F(CopyRun, ResultBlockSaysWhatTheVersionsFolderKept)
{
    // Summary rows as the tool writes them, ending with a Versions line for 1234 files and
    // 2254857830 bytes.
    scriptTool("out    Bytes :      1000      1000         0         0         0         0\\r\\n\n"
               "out      Ended : 16.12.2026 02:00:01\\r\\n\n"
               "out   Versions : 1234 files, 2254857830 bytes in /v/ziel/2026-12-16 020000\\r\\n\nexit 1");
    edit([](ProjectSettings& s) { s.RobocopyVersionsFolder = "/v"; });
    EXPECT_TRUE(StartCopy(path("quelle/Projekt"), path("ziel")));
    // German number style: 1234 gets a dot as thousands separator, and 2254857830 bytes divided by
    // 1073741824 give about 2.1, written "2,1 GB".
    const QString kept = "Aufbewahrt: 1.234 Dateien, 2,1 GB in /v/ziel/2026-12-16 020000";
    EXPECT_EQ(appState().KeptSummary, kept);
    const QStringList lines = outputLines();
    ASSERT_EQ(lines.count(kept), 1) << lines.join('\n').toStdString();
    // The kept line comes right after the code label of the result block.
    EXPECT_EQ(lines.indexOf(kept), lines.indexOf("(               COPY)") + 1);
    EXPECT_TRUE(fileLines("report.log").contains(kept));

    // The next pass without the line says nothing of versions.
    scriptTool("out Datei\\r\\n\nexit 1");
    // A second pass whose output has no Versions line.
    EXPECT_TRUE(StartCopy(path("quelle/Projekt"), path("ziel"), true));
    EXPECT_TRUE(appState().KeptSummary.isEmpty());
    // The first pass's kept line is still in the view once, and the second pass adds none.
    EXPECT_EQ(outputLines().count(kept), 1);
}

TEST_F(CopyRun, ArgumentsAreTheEffectivePathsAndTheSwitches)
{
    struct Case {
        const char* name;
        bool addLastSourceSubDir;
        QString source;
        QString destination;
        QString effectiveDestination;
    };
    // Cases: the source's final separator is dropped and its last directory name "Projekt" is
    // appended to the destination; the destination's final separator is dropped; a quote and
    // "/PURGE" inside the destination stay within one argument.
    const QList<Case> cases = {
        {"subdirectory appended", true, path("quelle/Projekt/"), path("Sicherung"), path("Sicherung/Projekt")},
        {"no subdirectory, final separator dropped", false, path("quelle/Projekt/"), path("Sicherung/"), path("Sicherung")},
        {"quote and blank in the name", false, path("quelle/Projekt"), path("a \" /PURGE \"b"), path("a \" /PURGE \"b")},
    };
    for (const Case& c : cases) {
        // Removed per case so recordedArguments reads only this case's start.
        QFile::remove(path("args.txt"));
        edit([&](ProjectSettings& s) {
            s.RobocopyAddLastSourceSubDirToDestDir = c.addLastSourceSubDir;
            // Split as a command line: the quoted part stays one argument without its quotes, so
            // the last two arguments are "/NP" and "/XF:my file".
            s.RobocopyParameter = " /NP \"/XF:my file\"";
        });
        EXPECT_TRUE(StartCopy(c.source, c.destination)) << c.name;
        const QStringList arguments = recordedArguments();
        ASSERT_GE(arguments.size(), 2) << c.name;
        // In every case the source argument has no final separator, whatever the setting says.
        EXPECT_EQ(arguments[0], path("quelle/Projekt")) << c.name;
        EXPECT_EQ(arguments[1], c.effectiveDestination) << c.name;
        EXPECT_EQ(arguments.mid(arguments.size() - 2), QStringList({"/NP", "/XF:my file"})) << c.name;
        // No argument is exactly "/PURGE", so the quotes in the destination did not split it into
        // switches.
        EXPECT_FALSE(arguments.contains("/PURGE")) << c.name;
        EXPECT_EQ(console.status, "Aktuell: " + path("quelle/Projekt") + " => " + c.effectiveDestination) << c.name;
    }
}

TEST_F(CopyRun, ExitCodesOfFourAndAboveAreRobocopyErrors)
{
    // Pairs of exit code and the amount added to ExitStatus: codes below 4 add nothing, codes of 4
    // and above add 64 and set RobocopyFailed.
    const QList<std::pair<int, int>> cases = {{0, 0}, {3, 0}, {4, 64}, {8, 64}, {16, 64}};
    for (const auto& [code, added] : cases) {
        // Reset per case so the status checked is what this code alone added.
        ResetExitStatus();
        scriptTool(QStringLiteral("exit %1").arg(code));
        EXPECT_TRUE(StartCopy(path("quelle/Projekt"), path("ziel")));
        EXPECT_EQ(appState().ExitStatus, added) << code;
        EXPECT_EQ(appState().RobocopyFailed, added != 0) << code;
        EXPECT_TRUE(outputLines().contains(QStringLiteral("Robocopy-Rückgabewert (%1):").arg(code))) << code;
    }
}

TEST_F(CopyRun, EndsEarlyWhenToolOrSourceIsMissing)
{
    struct Case {
        const char* name;
        QString robocopyPath;
        QString source;
        QString debugLine;
        int value;
    };
    // Each case gives the expected debug line and the status it adds: 8 for a tool path without a
    // file, 1 for a source that does not exist; the number in parentheses ending the line equals
    // that status.
    const QList<Case> cases = {
        {"tool missing", path("robocopy"), path("quelle/Projekt"),
         "ROBOCOPY.EXE wurde nicht gefunden. Gesucht wurde \"" + path("robocopy") + "\". (8)", 8},
        {"source vanished", FAKE_COPY_TOOL, path("weg"), "Das Quellverzeichnis \"" + path("weg") + "\" existiert nicht. (1)", 1},
    };
    for (const Case& c : cases) {
        // Rerun per case for fresh settings and files, with TearDown at the loop's end; the
        // fixture's own SetUp and TearDown frame the whole loop.
        SetUp();
        edit([&](ProjectSettings& s) { s.RobocopyPath = c.robocopyPath; });
        EXPECT_FALSE(StartCopy(c.source, path("ziel"))) << c.name;
        EXPECT_EQ(appState().ExitStatus, c.value) << c.name;
        // Stays -1 because no tool was started, which the missing args.txt below also shows.
        EXPECT_EQ(appState().RobocopyExitCode, -1) << c.name;
        EXPECT_FALSE(appState().RobocopyFailed) << c.name;
        EXPECT_EQ(debugLines(), QStringList{c.debugLine}) << c.name;
        // The start record and the failure, no end record.
        const QStringList records = fileLines("run.log");
        // START, the FEHLER record and the empty piece after the last CR LF: no ENDE record and no
        // separator.
        ASSERT_EQ(records.size(), 3) << c.name;
        EXPECT_TRUE(records[0].contains(" : START (")) << c.name;
        EXPECT_TRUE(records[1].endsWith(" : FEHLER : " + c.debugLine)) << c.name << ": " << records[1].toStdString();
        EXPECT_FALSE(QFile::exists(path("args.txt"))) << c.name;
        // Removed so the next case's records are counted without these.
        QFile::remove(path("run.log"));
        TearDown();
    }
}

TEST_F(CopyRun, ToolThatCannotStartIsARobocopyErrorWithTheReason)
{
    // The file exists, so the lookup for the tool passes, but starting it fails with "Permission
    // denied".
    writeFile(path("robocopy"), "not a program"); // and not executable
    edit([this](ProjectSettings& s) { s.RobocopyPath = path("robocopy"); });
    EXPECT_TRUE(StartCopy(path("quelle/Projekt"), path("ziel")));
    // The exit code stays -1 yet counts as a copy error, adding 64.
    EXPECT_EQ(appState().RobocopyExitCode, -1);
    EXPECT_EQ(appState().ExitStatus, 64);
    const QStringList output = outputLines();
    const QString reason = "Das Kopiermodul (\"" + path("robocopy") + "\") konnte nicht gestartet werden: Permission denied";
    // The failure line for code -1 is followed directly by the reason the start failed.
    const qsizetype result = output.indexOf("Unbekannter Fehler: (-1)");
    ASSERT_GE(result, 0);
    EXPECT_EQ(output.value(result + 1), reason) << output.join('\n').toStdString();
    // Unattended: standard error and the debug log, the reason first, then the failure it makes.
    const QStringList debug = debugLines();
    // Two debug lines: the reason, then the failure that the -1 causes.
    ASSERT_EQ(debug.size(), 2) << debug.join('\n').toStdString();
    EXPECT_EQ(debug[0], reason);
    EXPECT_TRUE(debug[1].startsWith("Das Kopiermodul meldete für ") && debug[1].endsWith(" den Rückgabewert -1: Unbekannter Fehler: (-1) (64)"))
        << debug[1].toStdString();
}

// The default report log lies in the user's state directory, which the run
// makes for the user alone.
TEST_F(CopyRun, EmptyReportLogNameGetsTheDefaultInTheStateDirectory)
{
    // Saved and pointed into the temporary directory, so the default report log lands under
    // "zustand/tralvisync".
    const QByteArray stateHome = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", path("zustand").toLocal8Bit());
    // A name of blanks only counts as empty.
    edit([](ProjectSettings& s) { s.RobocopyLogfile = "  "; });
    // Cleared so the check below shows that the run itself wrote the default name back into the
    // settings.
    appState().Modified = false;
    EXPECT_TRUE(StartCopy(path("quelle/Projekt"), path("ziel")));
    const QString expected = path("zustand/tralvisync/Tralvisync-Report.log");
    EXPECT_EQ(projectModel().settings().RobocopyLogfile, expected);
    EXPECT_EQ(appState().ReportLogPath, expected);
    // The archive name follows the default name, with .log replaced by .zip.
    EXPECT_EQ(appState().ReportZipPath, path("zustand/tralvisync/Tralvisync-Report.zip"));
    EXPECT_TRUE(appState().Modified);
    EXPECT_TRUE(QFile::exists(expected));
    // 0700 leaves read, write and search to the owner alone.
    EXPECT_EQ(FileMode(path("zustand/tralvisync")), 0700u) << "the state directory is the owner's only";
    qputenv("XDG_STATE_HOME", stateHome);
}

TEST_F(CopyRun, ZipNameReplacesOrAddsTheExtension)
{
    // A .log extension is replaced, a name without one gets .zip added, and a dot in a directory
    // name is not taken as an extension.
    const QList<std::pair<QString, QString>> cases = {
        {path("report.log"), path("report.zip")},
        {path("bericht"), path("bericht.zip")},
        {path("a.b/bericht"), path("a.b/bericht.zip")},
    };
    // Made so the report log inside "a.b" can be written.
    QDir(temp.path()).mkpath("a.b");
    for (const auto& names : cases) {
        edit([&](ProjectSettings& s) { s.RobocopyLogfile = names.first; });
        // The result is not checked; only the archive name derived from the setting is.
        StartCopy(path("quelle/Projekt"), path("ziel"));
        EXPECT_EQ(appState().ReportZipPath, names.second);
    }
}

TEST_F(CopyRun, ReportLogIsReplacedOrAppended)
{
    // Two passes per mode, each writing a line of its own, so the report shows whether the first
    // pass survived.
    for (const bool append : {false, true}) {
        QFile::remove(path("report.log"));
        edit([&](ProjectSettings& s) { s.RobocopyAppendLog = append; });
        scriptTool("out erster Lauf\\n");
        StartCopy(path("quelle/Projekt"), path("ziel"));
        scriptTool("out zweiter Lauf\\n");
        StartCopy(path("quelle/Projekt"), path("ziel"));
        const QStringList report = fileLines("report.log");
        EXPECT_EQ(report.contains("erster Lauf"), append);
        EXPECT_TRUE(report.contains("zweiter Lauf"));
        // Each pass writes two frame lines: two passes appended give 4, a replaced log keeps only
        // the second pass's 2.
        EXPECT_EQ(report.count(stars154), append ? 4 : 2);
    }
}

TEST_F(CopyRun, UnwritableLogsAreReportedAndTheRunGoesOn)
{
    // The directory "fehlt" is never created, so neither log can be opened.
    edit([this](ProjectSettings& s) {
        s.RobocopyLogfile = path("fehlt/report.log");
        s.RobocopyOverAllLogfile = path("fehlt/run.log");
    });
    // Exit code 2 adds nothing, so the 8 below comes from the report log alone.
    scriptTool("exit 2");
    EXPECT_TRUE(StartCopy(path("quelle/Projekt"), path("ziel")));
    EXPECT_EQ(appState().ExitStatus, 8) << "a report that reached no file counts";
    const QStringList lines = debugLines();
    // The run log's failure comes first because its START record is written before the report.
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("Die RunLog-Datei \"" + path("fehlt/run.log") + "\" konnte nicht geschrieben werden")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("Die Report-Log-Datei \"" + path("fehlt/report.log") + "\" konnte nicht geschrieben werden")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(" (8)")) << lines[1].toStdString();

    // Interactive now, so failures also reach message boxes, which console.messages collects.
    appState().AutoMode = false;
    QFile::remove(DebugLogPath());
    EXPECT_TRUE(StartCopy(path("quelle/Projekt"), path("ziel")));
    // The report log's failure is a failure of the job, whose record the
    // missing RunLog refuses once more.
    EXPECT_EQ(console.messages.size(), 3) << console.messages.join("\n").toStdString();
}

TEST_F(CopyRun, StopDuringTheRunEndsTheToolAndIsReported)
{
    // The tool prints one line and then sleeps long enough that only the stop ends it; "nie" would
    // follow only if it were not ended.
    scriptTool("out gestartet\\n\nsleep 20000\nout nie\\n");
    // Called while the pass waits; as soon as the first output line is shown, it asks for the
    // stop.
    console.onEvents = [this] {
        if (appState().Running && console.outputLineCount() > 0)
            RequestStop();
    };
    EXPECT_TRUE(StartCopy(path("quelle/Projekt"), path("ziel")));
    // -3 is the exit code of a stopped tool; 96 is 32 for the stop plus 64 for the failed run.
    EXPECT_EQ(appState().RobocopyExitCode, -3);
    EXPECT_EQ(appState().ExitStatus, 96);
    const QStringList output = outputLines();
    EXPECT_FALSE(output.contains("nie"));
    EXPECT_GE(output.count(AbortLine), 1);
    EXPECT_TRUE(output.contains("Fehler: Der Kopiervorgang wurde vom Benutzer abgebrochen"));
    // A stopped run names the stop, not an unknown error for -3.
    EXPECT_FALSE(output.contains("Unbekannter Fehler: (-3)"));
    // The stop and the ended tool are recorded before the pair's end.
    const QStringList runLog = fileLines("run.log");
    // START, the stop's FEHLER record, the ended tool's FEHLER record, ENDE with -3, then the
    // separator.
    ASSERT_GE(runLog.size(), 5) << runLog.join('\n').toStdString();
    EXPECT_TRUE(runLog[1].endsWith(" : FEHLER : Der Kopiervorgang wurde vom Benutzer abgebrochen. (32)")) << runLog[1].toStdString();
    EXPECT_TRUE(runLog[2].contains(" : FEHLER : Das Kopiermodul meldete ")) << runLog[2].toStdString();
    EXPECT_TRUE(runLog[3].endsWith(" : -3")) << runLog[3].toStdString();
}

// The capture hands over what was left after a stop in one piece.
TEST_F(CopyRun, TheRestAfterAStopStillArrivesAsLines)
{
    // Set beforehand, as it is after a stop.
    appState().CancelRequested = true;
    bool cancel = false;
    // A leftover piece with CR LF, LF and lone CR line ends and an unfinished last line; the empty
    // line between the two LFs gives no output line.
    HandleOutputLine("eins\r\nzwei\n\ndrei\rletzte", cancel);
    EXPECT_TRUE(cancel);
    // Each piece becomes a line, the unfinished one included, and the abort line follows them.
    EXPECT_EQ(outputLines(), QStringList({"eins", "zwei", "drei", "letzte", AbortLine}));
}

// On POSIX "an existing file" that a run replaces or deletes is a regular
// file. A device node is written into; a FIFO without a reader cannot be
// written and is reported; neither is deleted or waited for.
TEST_F(CopyRun, LogsThatAreNoRegularFilesStayWhatTheyAre)
{
    const QString fifo = path("fifo");
    // A FIFO that no process reads; the run must report it as unwritable instead of waiting for a
    // reader.
    ASSERT_TRUE(MakeFifo(fifo));
    edit([&](ProjectSettings& s) { s.RobocopyLogfile = fifo; s.RobocopyOverAllLogfile = fifo; });
    EXPECT_TRUE(StartCopy(path("quelle/Projekt"), path("ziel")));
    // Still a FIFO after the run: it was neither replaced nor deleted.
    EXPECT_EQ(FileKind(fifo), 'p');
    const QStringList lines = debugLines();
    ASSERT_GE(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith("Die RunLog-Datei \"" + fifo + "\" konnte nicht geschrieben werden")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("Die Report-Log-Datei \"" + fifo + "\" konnte nicht geschrieben werden")) << lines[1].toStdString();

    const QString device = path("null");
    // Making a device node needs rights the test may lack, so the rest is skipped then.
    if (!MakeNullDevice(device))
        GTEST_SKIP() << "no right to make a device node";
    for (const bool append : {false, true}) {
        // Cleared per mode so the empty list below covers this mode's pass alone.
        QFile::remove(DebugLogPath());
        edit([&](ProjectSettings& s) {
            s.RobocopyLogfile = device;
            s.RobocopyOverAllLogfile = device;
            s.RobocopyAppendLog = append;
        });
        EXPECT_TRUE(StartCopy(path("quelle/Projekt"), path("ziel")));
        // Still a character device in both modes, and writing into it reports nothing.
        EXPECT_EQ(FileKind(device), 'c') << append;
        EXPECT_EQ(debugLines(), QStringList()) << append;
    }
}

TEST_F(CopyRun, XP026WarningStandsBeforeTheClosingLine)
{
    // This build of the fake tool carries the version resource of build XP026.
    edit([](ProjectSettings& s) { s.RobocopyPath = QStringLiteral(FAKE_COPY_TOOL_XP026); });
    EXPECT_TRUE(StartCopy(path("quelle/Projekt"), path("ziel")));
    // The version is detected from the tool file itself, before its output is read.
    EXPECT_EQ(appState().RobocopyVersion, RobocopyVersion::XP026);
    // The warning sits between the code label and the closing frame line, with an empty line on
    // each side.
    const QStringList expectedEnd = {
        "Robocopy-Rückgabewert (0):",
        "Erfolgreich - keine Änderungen gefunden und somit nichts kopiert",
        "(   --no change--   )",
        "",
        "ACHTUNG: Robocopy Version XP026 gibt als Rückgabewert IMMER 0 zurück,",
        "sodass der Rückgabewert keinerlei Aussagekraft über das tatsächliche Ergebnis von Robocopy hat.",
        "Bitte prüfen Sie IMMER manuell die LOG-Datei !!!",
        "",
        stars154};
    const QStringList output = outputLines();
    EXPECT_EQ(output.mid(output.size() - expectedEnd.size()), expectedEnd);

}
}
