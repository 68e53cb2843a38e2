/*
 * Builds and runs the putting back of one kept run. RestorePasses picks that run's folders and
 * their targets, and RestoreProject turns them into a project that keeps only the tool, log,
 * output and mail settings plus fixed switches. RunRestoreJob or RunRestoreTrial then runs that
 * project through the ordinary job or trial machinery. While it runs, withProject puts that
 * project into the shared ProjectModel, and afterwards puts back the user's project and its
 * modified flag, even when the run throws.
 */
#include "run/VersionRestore.h"

#include "project/ProjectModel.h"
#include "robocopy/CopyCommand.h"
#include "run/Job.h"
#include "run/TrialRun.h"
#include "support/AppState.h"
#include "support/CommandLineSplitter.h"

#include <QScopeGuard>
#include <QSignalBlocker>

namespace {
// The program's project is `standIn` while `run` runs. The model tells no
// one: the window keeps showing the user's project.
template <typename Run> auto withProject(const ProjectSettings& standIn, Run run)
{
    ProjectModel& model = projectModel();
    const ProjectSettings own = model.settings();
    // The guard sets the flag back to this value, whatever the replacements or the run did to it.
    const bool modified = appState().Modified;
    // The blocker is declared before the guard, so the guard is destroyed first and puts the
    // user's project back while signals are still blocked; the window hears of neither
    // replacement.
    const QSignalBlocker quiet(&model);
    model.replaceSettings(standIn);
    const auto back = qScopeGuard([&] {
        model.replaceSettings(own);
        appState().Modified = modified;
    });
    return run();
}
}

QString RestoreSwitches(const QString& versionsFolder)
{
    // The folder goes in the same argument as /VERSIONS:, quoted as a whole so that a folder with
    // blanks stays one argument; C:\V x becomes "/VERSIONS:C:\V x", whose backslash stays literal
    // because no quote follows it.
    return QStringLiteral("/E /IS /IT /COPY:DAT /DCOPY:T /SL /NP ")
           + QuoteCommandLineArgument(QStringLiteral("/VERSIONS:") + versionsFolder)
           + QStringLiteral(" /VERSIONDAYS:0");
}

QList<DirPair> RestorePasses(const QList<VersionRun>& runs, const QString& runName, const QString& otherDestination)
{
    QList<DirPair> passes;
    for (const VersionRun& run : runs)
        if (run.name == runName)
            passes.append({run.folder, otherDestination.isEmpty() ? run.destination : AbsoluteCopyPath(otherDestination)});
    return passes;
}

ProjectSettings RestoreProject(const ProjectSettings& project, const QList<DirPair>& passes)
{
    ProjectSettings restore;
    restore.RobocopyPath = project.RobocopyPath;
    restore.RobocopyLogfile = project.RobocopyLogfile;
    restore.RobocopyOverAllLogfile = project.RobocopyOverAllLogfile;
    restore.RobocopyAppendLog = project.RobocopyAppendLog;
    restore.RobocopyDeleteLog = project.RobocopyDeleteLog;
    restore.RobocopyLogVerbose = project.RobocopyLogVerbose;
    restore.RobocopyLogExtra = project.RobocopyLogExtra;
    restore.RobocopyLogBytes = project.RobocopyLogBytes;
    restore.RobocopyLogListTimestamp = project.RobocopyLogListTimestamp;
    restore.RobocopyLogDisplayFullPathnames = project.RobocopyLogDisplayFullPathnames;
    restore.RobocopyLogSuppressFileClasses = project.RobocopyLogSuppressFileClasses;
    restore.RobocopyLogSuppressDirFileSize = project.RobocopyLogSuppressDirFileSize;
    restore.RobocopyDebugLogging = project.RobocopyDebugLogging;
    restore.EmailNotification = project.EmailNotification;
    restore.AddReportToMail = project.AddReportToMail;
    restore.CompressReportToZIP = project.CompressReportToZIP;
    restore.MailAccount = project.MailAccount;
    // The options that a new project turns on; the switches say it all.
    restore.RobocopyCopyMode = NoMode;
    restore.RobocopyCopyFileData = restore.RobocopyCopyFileAttr = restore.RobocopyCopyFileTimestamp = false;
    restore.RobocopyCopySubDirs = restore.RobocopyCopyEmptySubDirs = false;
    // The switch builder's own /R: and /W: (always given): no retries.
    restore.RobocopyNumberOfRetrys = restore.RobocopyRetryWaitSeconds = 0;
    restore.RobocopyParameter = RestoreSwitches(project.RobocopyVersionsFolder.trimmed());
    // One pass goes into the single source and destination fields; several, or none, go into
    // DirPairs.
    if (passes.size() == 1) {
        restore.CopySource = passes.first().Source;
        restore.CopyDestination = passes.first().Destination;
    } else {
        restore.DirPairs = passes;
    }
    return restore;
}

void RunRestoreJob(const QList<DirPair>& passes)
{
    withProject(RestoreProject(projectModel().settings(), passes), [] { return RunJob(); });
}

bool RunRestoreTrial(const QList<DirPair>& passes, Listing& listing)
{
    return withProject(RestoreProject(projectModel().settings(), passes), [&] { return RunTrial(listing); });
}
