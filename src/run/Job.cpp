#include "run/Job.h"

#include "project/ProjectModel.h"
#include "robocopy/CopyCommand.h"
#include "run/CopyRun.h"
#include "run/JobFailure.h"
#include "run/ProjectRunLock.h"
#include "run/ReportMailer.h"
#include "run/Validation.h"
#include "support/AppState.h"
#include "support/DebugLog.h"
#include "support/Dialogs.h"
#include "support/FileHelpers.h"
#include "support/FrontEnd.h"
#include "support/StopSignals.h"
#include "support/TextCompare.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace {
const QString successText = QStringLiteral("Vorgang erfolgreich abgeschlossen.");
const QString failureText = QStringLiteral("Während des Vorganges ist ein Fehler aufgetreten.");
const QString questionCaption = QStringLiteral("Sicherheitsabfrage");
// From the start of RunJob to its end, passes, mail and result included.
bool jobInProgress = false;

bool mailIsDue()
{
    const NotificationMode mode = projectModel().settings().EmailNotification;
    return mode == Always || (mode == OnErrors && appState().RobocopyFailed);
}

void deleteIfPresent(const QString& fileName)
{
    if (QFileInfo(fileName).isFile())
        DeleteFileWithRetry(fileName);
}

// The copy tool runs in the program directory, so a relative source or
// destination would name another tree there than the one validated here.
// They are made absolute first, in the project itself, so that validation,
// run, logs and mail name the same directories.
void resolveRelativePaths()
{
    ProjectSettings resolved = projectModel().settings();
    resolved.CopySource = AbsoluteCopyPath(resolved.CopySource);
    resolved.CopyDestination = AbsoluteCopyPath(resolved.CopyDestination);
    for (DirPair& pair : resolved.DirPairs)
        pair = {AbsoluteCopyPath(pair.Source), AbsoluteCopyPath(pair.Destination)};
    const ProjectSettings& current = projectModel().settings();
    if (resolved.CopySource == current.CopySource && resolved.CopyDestination == current.CopyDestination
        && resolved.DirPairs == current.DirPairs)
        return;
    projectModel().change(SettingKind::SwitchOption, [&](ProjectSettings& s) {
        s.CopySource = resolved.CopySource;
        s.CopyDestination = resolved.CopyDestination;
        s.DirPairs = resolved.DirPairs;
    });
}

// Why the mail failed, and where the report stays when it is kept.
QString mailFailureDetail(bool keepReportLog)
{
    QString detail = appState().MailFailure.isEmpty() ? QStringLiteral("Die Report-E-Mail wurde nicht zugestellt.")
                                                      : appState().MailFailure;
    if (keepReportLog && projectModel().settings().RobocopyDeleteLog)
        detail += QStringLiteral(" Die Report-Log-Datei \"%1\" wird nicht gelöscht, da sie die einzige Kopie des Reports ist.")
                      .arg(appState().ReportLogPath);
    return detail;
}

// Returns whether the report log is to stay: an undelivered report leaves
// its log as the only copy.
bool runPass(const DirPair& pass, bool continuesJob)
{
    AppState& state = appState();
    state.PassSource = pass.Source;
    state.PassDestination = pass.Destination;
    if (!StartCopy(pass.Source, pass.Destination, continuesJob))
        ReportJobFailure(QStringLiteral("Fehler bei StartCopy"), 2);
    const bool mailFailed = mailIsDue() && !SendReportMail();
    const bool keepReportLog = mailFailed && QFileInfo(state.ReportLogPath).isFile();
    // The mail has shown its reason in a box; the final box follows.
    if (mailFailed)
        RecordJobFailure(QStringLiteral("Fehler bei SendMail"), 4, QString(), mailFailureDetail(keepReportLog));
    deleteIfPresent(state.ReportZipPath);
    return keepReportLog;
}

// Every pass adds to the job's output view and report log, which the mail
// of each pass carries; the log is deleted (when the project says so) only
// after the last pass. The project itself stays as it is: the pair of a pass
// is the job's, not the project's. The passes are fixed before the first one
// runs.
// "Paar 1: /quelle → /ziel – fehlgeschlagen (16)"; a pair whose copy
// module did not start has no return value.
QString pairResultLabel(qsizetype index, const DirPair& pass)
{
    const int code = appState().RobocopyExitCode;
    const QString result = code < 0  ? QStringLiteral("nicht gestartet")
                         : code >= 8 ? QStringLiteral("fehlgeschlagen (%1)").arg(code)
                                     : QStringLiteral("erfolgreich (%1)").arg(code);
    return QStringLiteral("Paar %1: %2 → %3 – %4").arg(QString::number(index + 1), pass.Source, pass.Destination, result);
}

void runPasses()
{
    const QList<DirPair> passes = JobPasses(projectModel().settings());
    const auto passDone = qScopeGuard([] { appState().PassSource.clear(), appState().PassDestination.clear(); });
    bool keepReportLog = false;
    for (qsizetype i = 0; i < passes.size(); ++i) {
        if (appState().EndRequested) {
            RecordJobFailure(QStringLiteral("Der Auftrag wurde durch ein Signal beendet; die übrigen Paare laufen nicht."), 16);
            break;
        }
        frontEnd().beginPairOutput();
        keepReportLog = runPass(passes[i], i > 0) || keepReportLog;
        frontEnd().endPairOutput(pairResultLabel(i, passes[i]));
        if (appState().CancelRequested)
            break;
    }
    if (projectModel().settings().RobocopyDeleteLog && !keepReportLog)
        deleteIfPresent(appState().ReportLogPath);
}

// True when the user (or, unattended, nobody) agrees to stop the run.
bool confirmStop(const QString& question)
{
    return appState().AutoMode || AskMessageBox(question, questionCaption, MB_YESNO) == IDYES;
}
}

bool RunJob()
{
    AppState& state = appState();
    jobInProgress = true;
    const auto jobDone = qScopeGuard([] { jobInProgress = false; });
    ResetExitStatus();
    frontEnd().clearOutput();
    state.DebugLogging = projectModel().settings().RobocopyDebugLogging;
    resolveRelativePaths();
    // Validated first, so that the RunLog line of a refused run goes to a
    // RunLog that is fit to be written.
    ProjectRunLock lock;
    if (ValidateProject() && lock.take())
        runPasses();

    const QString outcome = state.ExitStatus == 0 ? successText : failureText;
    if (state.DebugLogging)
        WriteDebugLog(outcome);
    if (state.AutoMode || state.EndRequested) {
        frontEnd().closeWindow();
    } else {
        frontEnd().bringToFront();
        ShowMessageBox(outcome, state.AppTitle);
    }
    return false;
}

// Both requests check Running again after the question: the run may have
// ended while it was open, and then there is nothing left to stop. A stop
// that is already under way is not requested (and counted) a second time.
void RequestStop()
{
    if (!appState().Running || appState().CancelRequested
        || !confirmStop(QStringLiteral("Soll der aktuelle Vorgang wirklich abgebrochen werden?"))
        || !appState().Running)
        return;
    appState().CancelRequested = true;
    appState().RunStopCause = StopCause::User;
    AddToExitStatus(32);
}

bool RequestCloseDuringRun()
{
    if (!appState().Running)
        return true;
    if (!confirmStop(QStringLiteral("Soll der laufende Vorgang wirklich abgebrochen werden?")))
        return false;
    if (appState().Running) {
        appState().CancelRequested = true;
        appState().RunStopCause = StopCause::WindowClosed;
        AddToExitStatus(16);
    }
    return true;
}

void RequestEndOfJob()
{
    AppState& state = appState();
    if (state.EndRequested)
        return;
    state.EndRequested = true;
    if (state.Running) {
        state.CancelRequested = true;
        state.RunStopCause = StopCause::Signal;
        state.StopSignal = ReceivedStopSignal();
        AddToExitStatus(16);
    }
}

void EndProgramOnStopSignal()
{
    RequestEndOfJob();
    if (!jobInProgress)
        frontEnd().closeWindow();
}
