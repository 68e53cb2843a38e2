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

void runPass(const QString& source, const QString& destination)
{
    if (!StartCopy(source, destination))
        ReportJobFailure(QStringLiteral("Fehler bei StartCopy"), 2);
    const bool mailFailed = mailIsDue() && !SendReportMail();
    // An undelivered report leaves its log as the only copy: it stays.
    const bool keepReportLog = mailFailed && QFileInfo(appState().ReportLogPath).isFile();
    // The mail has shown its reason in a box; the final box follows.
    if (mailFailed)
        RecordJobFailure(QStringLiteral("Fehler bei SendMail"), 4, QString(), mailFailureDetail(keepReportLog));
    if (projectModel().settings().RobocopyDeleteLog && !keepReportLog)
        deleteIfPresent(appState().ReportLogPath);
    deleteIfPresent(appState().ReportZipPath);
}

void runPasses()
{
    ProjectModel& model = projectModel();
    // The single pair is used as it is; each pair of a list is written into
    // the source and destination first, where the mail's @SRC@ and @DEST@
    // read it. The passes are fixed before the first one runs.
    const bool pairList = !model.settings().DirPairs.isEmpty();
    const QList<DirPair> passes = JobPasses(model.settings());
    for (const DirPair& pass : passes) {
        if (appState().EndRequested) {
            RecordJobFailure(QStringLiteral("Der Auftrag wurde durch ein Signal beendet; die übrigen Paare laufen nicht."), 16);
            break;
        }
        if (pairList)
            model.change(SettingKind::SwitchOption, [&](ProjectSettings& s) {
                s.CopySource = pass.Source;
                s.CopyDestination = pass.Destination;
            });
        runPass(pass.Source, pass.Destination);
        if (appState().CancelRequested)
            break;
    }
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
