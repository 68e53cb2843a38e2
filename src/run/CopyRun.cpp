#include "run/CopyRun.h"

#include "project/ControlCharacters.h"
#include "project/ProjectFile.h"
#include "project/ProjectModel.h"
#include "robocopy/CopyCommand.h"
#include "robocopy/ParameterDisplay.h"
#include "robocopy/Placeholders.h"
#include "robocopy/SwitchBuilder.h"
#include "run/ConsoleCapture.h"
#include "run/JobFailure.h"
#include "run/LineCutter.h"
#include "run/RunProgress.h"
#include "run/Validation.h"
#include "run/KeptSummary.h"
#include "support/AppState.h"
#include "support/CheckedFileWriter.h"
#include "support/CommandLineSplitter.h"
#include "support/DebugLog.h"
#include "support/FileAccess.h"
#include "support/FileHelpers.h"
#include "support/FrontEnd.h"
#include "support/PathHelpers.h"
#include "support/ProblemReport.h"
#include "support/TextCompare.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {
const QByteArray lineEnd = QByteArrayLiteral("\r\n");
const QString runLogSeparator = QString(20, QLatin1Char('*'));
const QString resultBlockBorder = QString(154, QLatin1Char('*'));
// A line callback processes events at most this often, so that a tool that
// prints a million lines is not slowed down by a million event rounds; polls
// always process them. The clock is read only every few lines, for the same
// reason.
constexpr qint64 eventIntervalMilliseconds = 10;
constexpr int linesPerClockReading = 32;
// The engine's versions line follows its summary table, at the end of a pass.
constexpr qsizetype keptSummarySearchLines = 30;

QString timeStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd  HH:mm:ss"));
}

QString withZipExtension(const QString& path)
{
    const qsizetype nameStart = path.lastIndexOf(PathSeparator) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return (dot >= nameStart ? path.left(dot) : path) + QStringLiteral(".zip");
}

void prepareReportLogPath()
{
    AppState& state = appState();
    state.ReportLogPath = TrimText(projectModel().settings().RobocopyLogfile);
    if (state.ReportLogPath.isEmpty()) {
        const QString defaultPath = DefaultReportLogPath();
        projectModel().change(SettingKind::LogFile, [&](ProjectSettings& s) { s.RobocopyLogfile = defaultPath; });
        state.ReportLogPath = TrimText(projectModel().settings().RobocopyLogfile);
    }
    state.ReportZipPath = withZipExtension(state.ReportLogPath);
}

// A log made in the temporary directory is for the owner's eyes only; one
// elsewhere gets what the user's umask allows.
unsigned newLogFileMode(const QString& fileName)
{
    const QString temporary = GetTempDirectory();
    const bool inTemporary =
        !temporary.isEmpty() && QFileInfo(fileName).absolutePath() == QFileInfo(temporary).absoluteFilePath();
    return inTemporary ? 0600 : 0666;
}

// Opens a log file as `mode` says and lets `write` fill it, every write
// checked. A device or FIFO under the name is written into, never replaced; a
// FIFO without a reader fails at once. A failed append takes its bytes back.
// False with the system's reason in `error`.
bool writeLog(const QString& fileName, QIODevice::OpenMode mode, const std::function<bool(QIODevice&)>& write,
              QString& error)
{
    CheckedFileWriter file;
    if (file.open(fileName, mode, newLogFileMode(fileName)) && write(file) && file.finish())
        return true;
    file.restore();
    error = file.failure();
    return false;
}

bool writeOutputLines(QIODevice& file, qsizetype firstLine = 0)
{
    return frontEnd().writeOutputLines(file, firstLine);
}

// A report that did not reach its file is a failed file of the job. The log
// by its full path: a relative name is relative to the current directory.
void reportLogFailure(const QString& error)
{
    ReportJobFailure(QStringLiteral("Die Report-Log-Datei \"%1\" konnte nicht geschrieben werden: %2")
                         .arg(QFileInfo(appState().ReportLogPath).absoluteFilePath(), error),
                     8);
}

void writeReportLog()
{
    QString error;
    if (!writeLog(appState().ReportLogPath, QIODevice::WriteOnly | QIODevice::Truncate,
                  [](QIODevice& file) { return writeOutputLines(file); }, error))
        reportLogFailure(error);
}

// True unless a regular file's last line lacks its break.
bool endsWithLineBreak(const QString& fileName)
{
    QFile file(fileName);
    if (!OpenRegularFileForReading(file) || file.size() == 0)
        return true;
    char last = 0;
    return !file.seek(file.size() - 1) || !file.getChar(&last) || last == '\n' || last == '\r';
}

void appendOutputLines(const QStringList& lines)
{
    for (const QString& line : lines)
        frontEnd().appendOutputLine(line);
}

// The engine's versions line among the last lines of this pass, in German;
// empty when there is none.
QString keptSummaryOfPass(qsizetype passStart)
{
    const FrontEnd& output = frontEnd();
    const qsizetype count = output.outputLineCount();
    for (qsizetype i = count - 1; i >= qMax(passStart, count - keptSummarySearchLines); --i)
        if (const std::optional<KeptSummary> kept = ParseKeptSummary(output.outputLine(i)))
            return KeptSummaryText(*kept);
    return QString();
}

// `startFailure`: why the copy tool could not be started, empty when it ran.
void appendResultBlock(const QString& startFailure)
{
    const AppState& state = appState();
    appendOutputLines({QString(), resultBlockBorder,
                       ExpandPlaceholders(projectModel().settings().MailAccount.Subject), QString(),
                       QStringLiteral("Robocopy-Rückgabewert (%1):").arg(state.RobocopyExitCode)});
    appendOutputLines(ExpandPlaceholders(QStringLiteral("@RESULT@")).split(QStringLiteral("\r\n")));
    if (!startFailure.isEmpty())
        appendOutputLines({startFailure});
    if (!state.KeptSummary.isEmpty())
        appendOutputLines({state.KeptSummary});
    appendOutputLines({QString()});
    if (state.RobocopyVersion == RobocopyVersion::XP026)
        appendOutputLines({
            QStringLiteral("ACHTUNG: Robocopy Version XP026 gibt als Rückgabewert IMMER 0 zurück,"),
            QStringLiteral("sodass der Rückgabewert keinerlei Aussagekraft über das tatsächliche Ergebnis von Robocopy hat."),
            QStringLiteral("Bitte prüfen Sie IMMER manuell die LOG-Datei !!!")});
    appendOutputLines({QString(), resultBlockBorder});
}

// Captured text goes to the output view as lines; empty ones are left out.
// A text with breaks in it is the rest that the capture hands over in one
// piece after a stop.
void appendCapturedText(QByteArrayView utf8Text)
{
    LineCutter cutter(utf8Text, 0);
    qsizetype start = 0;
    for (LineBreak found = cutter.next(); found.lineLength >= 0; found = cutter.next()) {
        if (found.lineLength > 0)
            frontEnd().appendOutputUtf8(utf8Text.sliced(start, found.lineLength));
        start = cutter.position();
    }
    if (start < utf8Text.size())
        frontEnd().appendOutputUtf8(utf8Text.sliced(start));
}

void keepWindowAlive(bool poll)
{
    static QElapsedTimer sinceEvents;
    static int linesSinceClock = 0;
    if (!poll && sinceEvents.isValid() && ++linesSinceClock < linesPerClockReading)
        return;
    linesSinceClock = 0;
    if (poll || !sinceEvents.isValid() || sinceEvents.elapsed() >= eventIntervalMilliseconds) {
        frontEnd().processEvents();
        sinceEvents.start();
    }
}

// The copy tool itself, from step "Running" to its exit code. Returns why
// the tool could not be started (told already), empty when it ran.
QString runCopyTool(const QString& source, const QString& destination)
{
    AppState& state = appState();
    const ProjectSettings& settings = projectModel().settings();
    const QString effectiveSource = EffectiveSource(source);
    const QString effectiveDestination =
        EffectiveDestination(source, destination, settings.RobocopyAddLastSourceSubDirToDestDir);
    const QString switches = TrimText(BuildRobocopyParameters(settings, state.RobocopyVersion));
    const QString parameters = CopyToolParameters(effectiveSource, effectiveDestination, switches);
    state.Running = true;
    ShowProgress(QString(), QStringLiteral("Aktuell: %1 => %2").arg(effectiveSource, effectiveDestination), 0);
    BeginPassProgress(switches);
    QString startError;
    const int exitCode = RunCapturedUtf8(settings.RobocopyPath, parameters, ProgramDirectory(),
                                         state.CancelRequested, HandleIdle, HandleOutputLine, &startError);
    EndPassProgress();
    state.RobocopyExitCode = exitCode;
    state.Running = false;
    state.RobocopyFailed = exitCode >= 4 || exitCode < 0;
    if (state.RobocopyFailed)
        AddToExitStatus(64);
    if (startError.isEmpty())
        return startError;
    const QString message = QStringLiteral("Das Kopiermodul (\"%1\") konnte nicht gestartet werden: %2")
                                .arg(settings.RobocopyPath, startError);
    ReportProblem(message);
    return message;
}
}

bool StartCopy(const QString& source, const QString& destination, bool continuesJob)
{
    AppState& state = appState();
    state.RobocopyExitCode = -1;
    state.Running = false;
    state.RobocopyFailed = false;
    state.CancelRequested = false;
    state.RunStopCause = StopCause::None;
    state.StopSignal = 0;
    state.KeptSummary.clear();

    DetectRobocopyBuild();
    prepareReportLogPath();
    const ProjectSettings& settings = projectModel().settings();
    if (!continuesJob) {
        if (!settings.RobocopyAppendLog && IsExistingFile(state.ReportLogPath))
            DeleteFileWithRetry(state.ReportLogPath);
        frontEnd().clearOutput();
    }
    // Appending adds this pass's lines only; the earlier ones are in the file.
    const qsizetype passStart = frontEnd().outputLineCount();
    const QString runLog = TrimText(settings.RobocopyOverAllLogfile);
    const QString pairText = QStringLiteral("(\"%1\" => \"%2\")").arg(source, destination);
    // A RunLog that took no start record is not tried again for this run.
    const bool runLogWritable = AppendRunLog(runLog, timeStamp() + QStringLiteral(" : START ") + pairText);
    frontEnd().showReportLogTab();

    if (!IsExistingFile(settings.RobocopyPath))
        return ReportJobFailure(CopyToolNotFoundMessage(settings.RobocopyPath), 8);
    if (!QFileInfo(source).isDir())
        return ReportJobFailure(QStringLiteral("Das Quellverzeichnis \"%1\" existiert nicht.").arg(source), 1);

    const QString startFailure = runCopyTool(source, destination);
    state.KeptSummary = keptSummaryOfPass(passStart);
    appendResultBlock(startFailure);
    // Both were counted when they happened; here they are told and recorded.
    if (state.RunStopCause != StopCause::None)
        TellJobFailure(RunStopText() + QLatin1Char('.'), state.RunStopCause == StopCause::User ? 32 : 16);
    if (state.RobocopyFailed)
        TellJobFailure(QStringLiteral("Das Kopiermodul meldete für \"%1\" => \"%2\" den Rückgabewert %3: %4")
                           .arg(source, destination)
                           .arg(state.RobocopyExitCode)
                           .arg(RunResultText().section(QStringLiteral("\r\n"), 0, 0)),
                       64);
    if (settings.RobocopyAppendLog)
        AppendOutputToReportLog(passStart);
    else
        writeReportLog();
    if (runLogWritable) {
        AppendRunLog(runLog, timeStamp() + QStringLiteral(" : ENDE ") + pairText
                                 + QStringLiteral(" : %1").arg(state.RobocopyExitCode));
        AppendRunLog(runLog, runLogSeparator);
    }
    return true;
}

bool AppendRunLog(const QString& fileName, const QString& line)
{
    if (TrimText(fileName).isEmpty() || appState().TrialRunning)
        return true;
    // Such a name would open another file; the validation refuses it.
    if (HoldsControlCharacter(fileName))
        return false;
    const QByteArray record = (line + QStringLiteral("\r\n")).toUtf8();
    QString error;
    if (!writeLog(fileName, QIODevice::WriteOnly | QIODevice::Append,
                  [&](QIODevice& file) { return file.write(record) == record.size(); }, error)) {
        ReportProblem(QStringLiteral("Die RunLog-Datei \"%1\" konnte nicht geschrieben werden: %2")
                          .arg(QFileInfo(fileName).absoluteFilePath(), error));
        return false;
    }
    ShowRunLogFile(fileName);
    return true;
}

bool AppendRunLogRecord(const QString& fileName, const QString& text)
{
    return AppendRunLog(fileName, timeStamp() + QStringLiteral(" : ") + text);
}

void AppendOutputToReportLog(qsizetype firstLine)
{
    // An existing last line without a break gets one, so that the new lines
    // start on a line of their own.
    const bool breakNeeded = !endsWithLineBreak(appState().ReportLogPath);
    QString error;
    if (!writeLog(appState().ReportLogPath, QIODevice::WriteOnly | QIODevice::Append,
                  [&](QIODevice& file) {
                      return (!breakNeeded || file.write(lineEnd) == lineEnd.size())
                             && writeOutputLines(file, firstLine);
                  },
                  error))
        reportLogFailure(error);
}

void HandleOutputLine(QByteArrayView utf8Line, bool& cancel)
{
    appendCapturedText(utf8Line);
    ObserveRunLine(utf8Line);
    keepWindowAlive(utf8Line.isEmpty());
    cancel = appState().CancelRequested;
    if (cancel)
        frontEnd().appendOutputLine(AbortLine);
}

void HandleIdle()
{
    frontEnd().processEvents();
}
