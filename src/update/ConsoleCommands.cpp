/*
 * Runs the update check and the creation or removal of the crontab task without any window.
 * Messages go to stdout, errors to stderr, both as UTF-8 lines. Every function returns the process
 * exit status: 0 for success, 1 for failure or, in the update check, for a newer version, and 2
 * when the update information failed.
 */
#include "update/ConsoleCommands.h"

#include "support/FileHelpers.h"
#include "support/PathHelpers.h"
#include "update/ScheduledTask.h"
#include "update/UpdateCheck.h"

#include <cstdio>

namespace {
void printLine(FILE* stream, const QString& text)
{
    // The text is converted to UTF-8 before printing, whatever the console's locale.
    std::fprintf(stream, "%s\n", text.toUtf8().constData());
}

int fail(const QString& message)
{
    printLine(stderr, message);
    return 1;
}
}

int CheckForUpdateOnConsole()
{
    const UpdateSettings settings = CurrentUpdateSettings();
    const UpdateFinding finding = FindUpdate(settings);
    // Unavailable and Cancelled both leave the switch and share the fetch-failure message and
    // status 2.
    switch (finding.outcome) {
    case UpdateFinding::Newer:
        printLine(stdout, QStringLiteral("Es liegt ein Update der Version %1 für %2 vor: %3")
                              .arg(finding.information.NewVersion, finding.information.ProgName,
                                   finding.information.DownloadURL));
        // 1 here means a newer version was found, not an error, so scripts can tell it apart from
        // 2.
        return 1;
    case UpdateFinding::NotNewer:
        printLine(stdout, QStringLiteral("Sie haben die aktuellste Version installiert."));
        return 0;
    case UpdateFinding::Unavailable:
    case UpdateFinding::Cancelled:
        break;
    }
    printLine(stderr, QStringLiteral("Die Update-Informationen von %1 konnten nicht abgerufen oder gelesen werden. %2")
                          .arg(settings.informationUrl.toString(), finding.reason));
    return 2;
}

int CreateTaskOnConsole(const QString& projectFile, const QTime& at, const QStringList& extraArguments)
{
    // A missing or empty name fails before any task is built; an empty name gets the hint about
    // /P: instead.
    if (!IsExistingFile(projectFile))
        return fail(projectFile.isEmpty()
                        ? QStringLiteral("Bitte geben Sie die Projektdatei mit /P:<Datei> an.")
                        : QStringLiteral("Die Projektdatei \"%1\" wurde nicht gefunden.").arg(projectFile));
    // When NewTask returns none, the failure is reported as a line break in the project name.
    const std::optional<ScheduledTask> task = NewTask(ProgramPath(), projectFile, at, extraArguments);
    if (!task)
        return fail(QStringLiteral("Der Name der Projektdatei enthält einen Zeilenumbruch; dafür kann kein Task angelegt werden."));
    QString error;
    if (!PutTask(*task, error))
        return fail(error);
    // The printed line is exactly what TaskLine writes into the crontab.
    printLine(stdout, TaskLine(*task));
    return 0;
}

int DeleteTaskOnConsole(const QString& projectFile)
{
    // Only emptiness is checked here, so the task of a project file that no longer exists can
    // still be removed.
    if (projectFile.isEmpty())
        return fail(QStringLiteral("Bitte geben Sie die Projektdatei mit /P:<Datei> an."));
    QStringList removed;
    QString error;
    if (!DeleteTask(projectFile, removed, error))
        return fail(error);
    // Finding no task is reported but still returns 0.
    if (removed.isEmpty())
        printLine(stdout, QStringLiteral("Es gibt keinen Task mit dem Namen \"%1\".").arg(TaskName(projectFile)));
    for (const QString& line : removed)
        printLine(stdout, line);
    return 0;
}
