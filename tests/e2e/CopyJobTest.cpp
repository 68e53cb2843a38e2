/*
 * Drives whole unattended copy runs of the built program (/AUTO with a project file) inside a
 * Workspace. It checks the destination trees, the run log, the report log, standard output and the
 * exit status. Log lines are matched against regular-expression patterns built here: fixed texts
 * are escaped with literal, timestamps become stampPattern, and linesMatch requires equal counts
 * and a whole-line match for each line. CopyJob supplies the paths and the log settings each test
 * starts from. DebugLogCopyJob removes the diagnostic log around each test, and FailingCopyJob
 * runs one fault per FailingJob case and checks the single error line and the records it leaves.
 */
#include "ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <optional>

namespace {
// A four-digit year, month and day, then two blanks, then hours, minutes and seconds.
const QString stampPattern = QStringLiteral(R"(\d{4}-\d{2}-\d{2}  \d{2}:\d{2}:\d{2})");
// The line that closes each pair's start and end records in the run log.
const QString separatorLine = QString(20, QLatin1Char('*'));
// The border of 154 asterisks above and below the result block in the report log.
const QString resultBorder = QString(154, QLatin1Char('*'));

QString literal(const QString& text)
{
    // Escapes regular-expression metacharacters, so paths with dots, brackets or parentheses match
    // only themselves.
    return QRegularExpression::escape(text);
}

// The start and end records of one run, as patterns.
QString startRecord(const QString& source, const QString& destination)
{
    return stampPattern + literal(QStringLiteral(" : START (\"%1\" => \"%2\")").arg(source, destination));
}
QString endRecord(const QString& source, const QString& destination, int toolExitCode)
{
    // The .arg calls are chained so that the exit code, an int, fills %3 after both paths have
    // been put in.
    return stampPattern
           + literal(QStringLiteral(" : ENDE (\"%1\" => \"%2\") : %3").arg(source, destination).arg(toolExitCode));
}

// True when each line matches its pattern as a whole; `mismatch` tells the first that does not.
bool linesMatch(const QStringList& lines, const QStringList& patterns, std::string* mismatch)
{
    // On a count mismatch all actual lines go into the message, so the failure shows what was
    // really written.
    if (lines.size() != patterns.size()) {
        *mismatch = QStringLiteral("%1 lines, %2 expected:\n%3")
                        .arg(lines.size())
                        .arg(patterns.size())
                        .arg(lines.join(QLatin1Char('\n')))
                        .toStdString();
        return false;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // anchoredPattern makes each pattern match the whole line, so a record with extra text
        // fails, and an empty pattern matches only an empty line.
        if (!QRegularExpression(QRegularExpression::anchoredPattern(patterns[i])).match(lines[i]).hasMatch()) {
            *mismatch = QStringLiteral("line %1 \"%2\" does not match \"%3\"").arg(i).arg(lines[i], patterns[i]).toStdString();
            return false;
        }
    }
    return true;
}

// The engine's summary row of files: total, copied, skipped, mismatch, failed, extras.
QString filesRow(int total, int copied, int skipped)
{
    // The gaps between columns are \s+, so column widths do not matter, while mismatch, failed and
    // extras must be 0. For example, filesRow(4, 0, 4) matches a run that skips all four files.
    return QStringLiteral(R"(\s*Files :\s+%1\s+%2\s+%3\s+0\s+0\s+0)").arg(total).arg(copied).arg(skipped);
}

// The result block under the copy tool's output with the default subject;
// the two lines of the result text are given as they stand.
QStringList resultBlock(const QString& source, const QString& destination, int toolExitCode,
                        const QString& resultShort, const QString& resultDetail)
{
    // Ten lines: a blank, the border, the report heading with its timestamp, a blank, the
    // exit-value line, the two result lines, two blanks and the border. The empty strings match
    // only empty lines.
    return {QString(), literal(resultBorder),
            QStringLiteral("Report ") + stampPattern
                + literal(QStringLiteral(" - Erfolgreich : Kopie von \"%1\" nach \"%2\"").arg(source, destination)),
            QString(), literal(QStringLiteral("Robocopy-Rückgabewert (%1):").arg(toolExitCode)),
            literal(resultShort), literal(resultDetail), QString(), QString(), literal(resultBorder)};
}

// The lines of what the program wrote to standard output.
QStringList outputLines(const QString& out)
{
    QStringList lines = out.split(QLatin1Char('\n'));
    // A trailing newline leaves an empty last item after split, which is dropped here. Empty
    // output gives [""] and so ends as an empty list.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

class CopyJob : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so workspace exists before the paths derived
    // from it below.
    Workspace workspace;
    const QString source = workspace.path(QStringLiteral("quelle"));
    const QString destination = workspace.path(QStringLiteral("ziel"));
    const QString reportLog = workspace.path(QStringLiteral("report.log"));
    const QString runLog = workspace.path(QStringLiteral("runlog.log"));
    const QString projectPath = workspace.path(QStringLiteral("job.prj"));

    // The settings every test starts from. EmailNotification is 2 here; the IncompleteMailSettings
    // case sets it to 0, which makes a mail due with no server set.
    ProjectFile logSettings() const
    {
        ProjectFile project;
        project.set(QStringLiteral("Email"), QStringLiteral("EmailNotification"), QStringLiteral("2"))
            .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyLogfile"), reportLog)
            .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyOverAllLogfile"), runLog)
            .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyDeleteLog"), QStringLiteral("0"));
        return project;
    }

    ProgramResult runJob() const
    {
        // Every run reads the saved project, so a test must save its project before calling this.
        return workspace.run({QStringLiteral("/AUTO"), QStringLiteral("/P:") + projectPath});
    }
};

// A mirror with versions on: what it deletes and replaces lands in the run
// folder, and the pass's result block in the report log says so in German.
TEST_F(CopyJob, KeepsWhatTheMirrorDeletesAndTheReportSaysWhere)
{
    // The destination also gets two 4-byte files that the source lacks, for the purge to remove.
    MakeSourceTree(source, QStringLiteral("eins"));
    ASSERT_TRUE(QDir().mkpath(destination + QStringLiteral("/alt")));
    for (const char* name : {"/alt/weg.txt", "/übrig.txt"}) {
        QFile file(destination + QString::fromUtf8(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1234");
    }
    ProjectFile project = logSettings();
    project.set(QStringLiteral("Robocopy"), QStringLiteral("CopySource"), source)
        .set(QStringLiteral("Robocopy"), QStringLiteral("CopyDestination"), destination)
        .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyPurging"), QStringLiteral("1"))
        .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyVersionsFolder"), QStringLiteral(".versionen"))
        .save(projectPath);

    const ProgramResult result = runJob();
    ASSERT_TRUE(result.finished) << result.describe();
    EXPECT_EQ(result.exitCode, 0) << result.describe();
    // The destination holds the source's files plus the two kept ones, because the versions folder
    // lies inside the destination.
    EXPECT_EQ(ReadTree(destination).files.size(), ReadTree(source).files.size() + 2) << Describe(ReadTree(destination));
    // Exactly one run folder is expected; its name is taken from disk and not predicted.
    const QStringList runs = QDir(destination + QStringLiteral("/.versionen")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(runs.size(), 1) << Describe(ReadTree(destination));
    const QString runFolder = destination + QStringLiteral("/.versionen/") + runs[0];
    EXPECT_TRUE(QFile::exists(runFolder + QStringLiteral("/alt/weg.txt")));
    EXPECT_TRUE(QFile::exists(runFolder + QStringLiteral("/übrig.txt")));

    bool crLf = false;
    const QStringList report = ReadCrLfLines(reportLog, &crLf);
    // Two files of 4 bytes each give 8 bytes, and the line must appear exactly once in the report.
    const QString kept = QStringLiteral("Aufbewahrt: 2 Dateien, 8 Bytes in ") + runFolder;
    EXPECT_EQ(report.count(kept), 1) << report.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CopyJob, CopiesTheTreeLogsTheRunAndFindsNothingToCopyTheSecondTime)
{
    MakeSourceTree(source, QStringLiteral("eins"));
    // The records show the source as the project gives it, trailing separator included.
    const QString sourceText = source + QStringLiteral("/");
    ProjectFile project = logSettings();
    project.set(QStringLiteral("Robocopy"), QStringLiteral("CopySource"), sourceText)
        .set(QStringLiteral("Robocopy"), QStringLiteral("CopyDestination"), destination)
        .save(projectPath);

    const ProgramResult first = runJob();
    ASSERT_TRUE(first.finished) << first.describe();
    EXPECT_EQ(first.exitCode, 0) << first.describe();
    EXPECT_EQ(ReadTree(destination), ReadTree(source)) << Describe(ReadTree(destination));

    bool crLf = false;
    std::string mismatch;
    // The first run copies, so the end record carries tool code 1; crLf records whether the lines
    // ended with CRLF.
    EXPECT_TRUE(linesMatch(ReadCrLfLines(runLog, &crLf),
                           {startRecord(sourceText, destination), endRecord(sourceText, destination, 1),
                            literal(separatorLine)},
                           &mismatch))
        << mismatch;
    EXPECT_TRUE(crLf);

    const QStringList report = ReadCrLfLines(reportLog, &crLf);
    EXPECT_TRUE(crLf);
    QString missing;
    // The summary must show 4 directories and 4 files, all of them copied.
    EXPECT_TRUE(MatchesInOrder(report,
                               {QStringLiteral(R"(\s*Total\s+Copied\s+Skipped\s+Mismatch\s+FAILED\s+Extras)"),
                                QStringLiteral(R"(\s*Dirs :\s+4\s+4\s+0\s+0\s+0\s+0)"), filesRow(4, 4, 0)},
                               &missing))
        << missing.toStdString() << "\n" << report.join(QLatin1Char('\n')).toStdString();
    const QStringList block = resultBlock(sourceText, destination, 1, QStringLiteral("Erfolgreich"),
                                          QStringLiteral("(               COPY)"));
    // The report must end with the result block for exit value 1; the size check comes first so
    // that mid never takes the whole report when the report is too short.
    EXPECT_TRUE(report.size() > block.size() && linesMatch(report.mid(report.size() - block.size()), block, &mismatch))
        << mismatch;
    // Standard output carries the lines of the report log, the copy tool's first.
    EXPECT_EQ(outputLines(first.out), report) << first.describe();
    // A file name from the tree with an umlaut and a blank must appear unchanged on standard
    // output.
    EXPECT_TRUE(first.out.contains(QStringLiteral("Größe mit Blank.txt"))) << first.describe();

    const ProgramResult second = runJob();
    ASSERT_TRUE(second.finished) << second.describe();
    EXPECT_EQ(second.exitCode, 0) << second.describe();
    // The run log is appended to: the first run's three records stay, so the second run's records
    // start at index 3 and end with tool code 0.
    const QStringList runLogLines = ReadCrLfLines(runLog);
    EXPECT_TRUE(linesMatch(runLogLines.mid(3),
                           {startRecord(sourceText, destination), endRecord(sourceText, destination, 0),
                            literal(separatorLine)},
                           &mismatch))
        << mismatch;
    const QStringList secondReport = ReadCrLfLines(reportLog);
    // The second run finds all four files in place: 0 copied, 4 skipped, exit value 0.
    EXPECT_TRUE(MatchesInOrder(secondReport, {filesRow(4, 0, 4), literal(QStringLiteral("Robocopy-Rückgabewert (0):"))},
                               &missing))
        << missing.toStdString() << "\n" << secondReport.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ReadTree(destination), ReadTree(source));
}

// Runs that write the diagnostic log beside the program; it starts and ends absent.
class DebugLogCopyJob : public CopyJob {
protected:
    // Removing the log before and after each test keeps the check of its last line from seeing an
    // earlier run's texts.
    void SetUp() override { QFile::remove(ProgramDebugLogPath()); }
    void TearDown() override { QFile::remove(ProgramDebugLogPath()); }
};

TEST_F(DebugLogCopyJob, ThreePairsFillThreeDestinationsWithThreeRecordsEach)
{
    ProjectFile project = logSettings();
    project.set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyDebugLogging"), QStringLiteral("1"));
    QStringList expectedRunLog;
    for (int i = 0; i < 3; ++i) {
        const QString pairSource = workspace.path(QStringLiteral("quelle%1").arg(i));
        const QString pairDestination = workspace.path(QStringLiteral("ziel%1").arg(i));
        MakeSourceTree(pairSource, QStringLiteral("Paar %1").arg(i));
        // Each pair goes into Robocopy-DirPairs as "source;destination" under Pair0 to Pair2, and
        // no CopySource is set.
        project.set(QStringLiteral("Robocopy-DirPairs"), QStringLiteral("Pair%1").arg(i),
                    pairSource + QLatin1Char(';') + pairDestination);
        // The records are expected in the order the pairs were added, each with start, end with
        // code 1, and separator.
        expectedRunLog += {startRecord(pairSource, pairDestination), endRecord(pairSource, pairDestination, 1),
                           literal(separatorLine)};
    }
    project.save(projectPath);

    const ProgramResult result = runJob();
    ASSERT_TRUE(result.finished) << result.describe();
    EXPECT_EQ(result.exitCode, 0) << result.describe();
    for (int i = 0; i < 3; ++i) {
        const TreeContent copied = ReadTree(workspace.path(QStringLiteral("ziel%1").arg(i)));
        EXPECT_EQ(copied, ReadTree(workspace.path(QStringLiteral("quelle%1").arg(i)))) << i << "\n" << Describe(copied);
    }
    std::string mismatch;
    EXPECT_TRUE(linesMatch(ReadCrLfLines(runLog), expectedRunLog, &mismatch)) << mismatch;
    const QStringList debugLog = DebugLogTexts();
    ASSERT_FALSE(debugLog.isEmpty());
    // The diagnostic log must end with the completion text after all three pairs.
    EXPECT_EQ(debugLog.last(), QStringLiteral("Vorgang erfolgreich abgeschlossen.")) << debugLog.join('\n').toStdString();
}

// A job that fails, and the exit status it ends with.
struct FailingJob {
    const char* name;
    // Puts the fault into the workspace and the project.
    void (*prepare)(const Workspace&, ProjectFile&);
    // The program's exit code: the cases expect 1, 4 and 8 for refusals before any copy, and 64
    // after the engine reported a failure code.
    int exitStatus;
    // The copy tool's exit code in the end record; none when the tool never ran.
    std::optional<int> toolExitCode;
    // How the one line on standard error ends: the reason and the value.
    const char* errorLine;
};

// The case's name in test listings, instead of its bytes.
void PrintTo(const FailingJob& job, std::ostream* out)
{
    *out << job.name;
}

// Combines CopyJob's paths and settings with one FailingJob per instance.
class FailingCopyJob : public CopyJob, public ::testing::WithParamInterface<FailingJob> {};

TEST_P(FailingCopyJob, EndsWithTheValueOfItsFailure)
{
    const FailingJob& job = GetParam();
    MakeSourceTree(source, QStringLiteral("fehler"));
    ProjectFile project = logSettings();
    project.set(QStringLiteral("Robocopy"), QStringLiteral("CopySource"), source)
        .set(QStringLiteral("Robocopy"), QStringLiteral("CopyDestination"), destination);
    // prepare runs after the common source and destination are set, so a case may overwrite them;
    // the project is saved only afterwards.
    job.prepare(workspace, project);
    project.save(projectPath);

    const ProgramResult result = runJob();
    ASSERT_TRUE(result.finished) << result.describe();
    EXPECT_EQ(result.exitCode, job.exitStatus) << result.describe();
    const QString errorLine = QString::fromUtf8(job.errorLine);
    const QStringList errors = outputLines(result.err);
    // Exactly one line on standard error, starting with the program name and ending with the
    // case's errorLine.
    ASSERT_EQ(errors.size(), 1) << result.describe();
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Tralvisync: ")) && errors[0].endsWith(errorLine))
        << result.describe();
    const QStringList runLogLines = ReadCrLfLines(runLog);
    // When the tool ran, the run log has four lines: start, error, end with the tool code, and
    // separator.
    if (job.toolExitCode) {
        // The tool's failure is recorded before the pair's end, as standard error tells it.
        ASSERT_EQ(runLogLines.size(), 4) << runLogLines.join('\n').toStdString();
        EXPECT_TRUE(runLogLines[1].contains(QStringLiteral(" : FEHLER : ")) && runLogLines[1].endsWith(errorLine))
            << runLogLines[1].toStdString();
        EXPECT_TRUE(runLogLines[2].endsWith(QStringLiteral(" : %1").arg(*job.toolExitCode))) << runLogLines[2].toStdString();
        EXPECT_TRUE(ReadCrLfLines(reportLog).contains(
            QStringLiteral("Robocopy-Rückgabewert (%1):").arg(*job.toolExitCode)));
    } else {
        // Refused before the first run: the reason is the one record, nothing copied.
        std::string mismatch;
        EXPECT_TRUE(linesMatch(runLogLines, {stampPattern + literal(QStringLiteral(" : FEHLER : ") + errorLine)}, &mismatch))
            << mismatch;
        // A refused run must not even create the destination directory.
        EXPECT_FALSE(QFileInfo::exists(destination));
    }
}

// An ASSERT inside a void helper returns only from the helper, and the calling test goes on.
void writeFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("kein Verzeichnis\n");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailingCopyJob,
    ::testing::Values(
        FailingJob{"MissingSource",
                   [](const Workspace& w, ProjectFile& p) {
                       // Points CopySource at a path that is never created.
                       p.set(QStringLiteral("Robocopy"), QStringLiteral("CopySource"), w.path(QStringLiteral("gibt-es-nicht")));
                   },
                   1, std::nullopt, "Es wurde kein Quellverzeichnis angegeben oder dieses existiert nicht. (1)"},
        FailingJob{"MissingCopyTool",
                   [](const Workspace&, ProjectFile& p) {
                       // A copy tool path that does not exist, refused before any pair runs.
                       p.set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyPath"), QStringLiteral("/nicht-da/robocopy"));
                   },
                   8, std::nullopt, "ROBOCOPY.EXE wurde nicht gefunden. Gesucht wurde \"/nicht-da/robocopy\". (8)"},
        // A report mail that is due, with no server to send it to.
        FailingJob{"IncompleteMailSettings",
                   [](const Workspace&, ProjectFile& p) {
                       // Overwrites the 2 set by logSettings.
                       p.set(QStringLiteral("Email"), QStringLiteral("EmailNotification"), QStringLiteral("0"));
                   },
                   4, std::nullopt, "Emailbenachrichtigung ist aktiv, aber kein SMTP-Server definiert. (4)"},
        // A destination that is a file is a fatal error of the engine.
        FailingJob{"DestinationIsAFile",
                   [](const Workspace& w, ProjectFile& p) {
                       writeFile(w.path(QStringLiteral("zieldatei")));
                       // The destination is the regular file just written, which the engine
                       // answers with its value 16.
                       p.set(QStringLiteral("Robocopy"), QStringLiteral("CopyDestination"), w.path(QStringLiteral("zieldatei")));
                   },
                   64, 16,
                   "den Rückgabewert 16: Fehler: Es wurde nichts kopiert, evtl. stimmen die RoboCopyParameter nicht. (64)"},
        // A file in the destination where the source has a directory: a mismatch.
        FailingJob{"FileWhereTheSourceHasADirectory",
                   [](const Workspace& w, ProjectFile&) {
                       // Relies on the tree from MakeSourceTree having a directory Unterordner,
                       // which here meets a file of the same name in ziel.
                       QDir().mkpath(w.path(QStringLiteral("ziel")));
                       writeFile(w.path(QStringLiteral("ziel/Unterordner")));
                   },
                   64, 5,
                   "den Rückgabewert 5: Überprüfen: Dateien/Ordner mit identischen Namen und korrekt kopierte Dateien (64)"}),
    [](const ::testing::TestParamInfo<FailingJob>& info) { return std::string(info.param.name); });
}
