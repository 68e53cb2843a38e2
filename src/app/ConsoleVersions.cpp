/*
 * Console commands for kept versions: listing the run folders, and putting one run back. Both
 * first require a versions folder in the project. A restore takes its destination from the last
 * non-empty "/D:", unless the project holds a list of pairs. It then finds the run's passes and
 * either prints them as a trial or runs them as an unattended job through a console front end.
 */
#include "app/ConsoleVersions.h"

#include "app/CommandLine.h"
#include "app/ConsolePreview.h"
#include "project/ProjectModel.h"
#include "run/Job.h"
#include "run/VersionRestore.h"
#include "run/VersionRuns.h"
#include "support/AppState.h"
#include "support/ConsoleFrontEnd.h"
#include "support/FrontEnd.h"
#include "support/StopSignals.h"

#include <QScopeGuard>

#include <cstdio>

namespace {
void writeOut(FILE* stream, const QString& text)
{
    // UTF-8 with a newline appended.
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

void tellError(const QString& text)
{
    writeOut(stderr, QStringLiteral("Tralvisync: ") + text);
}

bool keepsVersions()
{
    // A folder of only whitespace counts as none.
    if (!projectModel().settings().RobocopyVersionsFolder.trimmed().isEmpty())
        return true;
    tellError(QStringLiteral("Das Projekt bewahrt keine Versionen auf: Es ist kein Versionsordner eingestellt."));
    return false;
}

// The value of the last non-empty "/D:", absolute; empty when there is none.
QString otherDestination(const QStringList& classicArguments)
{
    QString destination;
    // OverrideArguments has already picked the last non-empty "/D:" and made it absolute; the loop
    // only finds that entry.
    for (const QString& argument : OverrideArguments(classicArguments))
        if (argument.startsWith(QLatin1String("/D:")))
            destination = argument.mid(3);
    return destination;
}
}

int ListVersionsOnConsole()
{
    if (!keepsVersions())
        return 1;
    for (const VersionRun& run : ListVersionRuns(projectModel().settings()))
        writeOut(stdout, QStringLiteral("%1\t%2\t%3\t%4\t%5")
                             .arg(run.name, run.destination)
                             .arg(run.files)
                             .arg(run.bytes)
                             .arg(run.folder));
    std::fflush(stdout);
    return 0;
}

QStringList RestoreStartArguments(const QStringList& classicArguments)
{
    QStringList arguments;
    // Drops every argument that HasClassicSwitch matches with "/D:", so the project loads with its
    // own destination; on Windows that includes any argument containing "/D:".
    for (const QString& argument : classicArguments)
        if (!HasClassicSwitch(argument, "/D:"))
            arguments.append(argument);
    return arguments;
}

int RestoreVersionOnConsole(const QString& runName, const QStringList& classicArguments, bool trial)
{
    if (!keepsVersions())
        return 1;
    QString destination = otherDestination(classicArguments);
    const ProjectSettings& settings = projectModel().settings();
    if (!destination.isEmpty() && !settings.DirPairs.isEmpty()) {
        tellError(QStringLiteral("Hinweis: Das Projekt enthält eine Liste von Quell-/Zielpaaren; jede Version "
                                 "kommt in das Ziel ihres Paares zurück, /D: wird nicht verwendet."));
        // With the destination cleared, RestorePasses gets an empty destination, so each run goes
        // back to its own pair.
        destination.clear();
    }
    // Empty when no kept run carries the name runName.
    const QList<DirPair> passes = RestorePasses(ListVersionRuns(settings), runName, destination);
    if (passes.isEmpty()) {
        tellError(QStringLiteral("Die Version \u201E%1\u201C gibt es in diesem Projekt nicht; es wurde nichts "
                                 "kopiert. Die vorhandenen Versionen nennt tralvisync --list-versions.")
                      .arg(runName));
        return 1;
    }
    if (trial) {
        Listing listing;
        RunRestoreTrial(passes, listing);
        // Putting back never deletes: no deletion line to word.
        return PrintTrialOnConsole(listing, false, QString());
    }
    // As an unattended job: failures as lines on standard error, no
    // questions, and a stop signal ends the copy as it ends a job.
    ConsoleFrontEnd console;
    setFrontEnd(&console);
    // The front end is reset to nullptr on every way out of this function, including the return
    // after the job.
    const auto done = qScopeGuard([] { setFrontEnd(nullptr); });
    appState().AutoMode = true;
    InstallStopSignals(RequestEndOfJob);
    RunRestoreJob(passes);
    return ProcessExitCode(appState());
}
