/*
 * Keeps the current project's unattended run as a line of the user's crontab, and drives the
 * dialogs that create, edit or remove it. Every change goes through changeCrontab: under a
 * per-user file lock it reads the crontab, lets a callback change a CronTable built from that
 * text, and writes the text back only when it differs. Tasks are matched by a TaskOwner made of
 * the program file's name and the project's absolute path, so lookup, put and delete all agree on
 * which lines belong to a project. The interactive entry points ask with message boxes first and
 * leave the schedule to a caller-supplied TaskEditor.
 */
#include "update/ScheduledTask.h"

#include "project/ProjectModel.h"
#include "robocopy/ScriptExport.h"
#include "support/AppState.h"
#include "support/Dialogs.h"
#include "support/FileLock.h"
#include "support/FrontEnd.h"
#include "support/PathHelpers.h"
#include "support/TextCompare.h"
#include "update/Crontab.h"

#include <QFileInfo>

namespace {
// Two changes at once (two --create-task, the window and a script) would
// each write back what they read, and the first one's task would be lost.
constexpr int crontabLockWaitMilliseconds = 90000;

// The crontab is read only after the lock is taken, so the text that `change` works on is the one
// the write replaces. When the table's text comes out equal to what was read, no write happens and
// true is returned. A failing read returns false before `change` runs, with `error` as ReadCrontab
// set it.
bool changeCrontab(const std::function<void(CronTable&)>& change, QString& error)
{
    FileLock lock;
    QString lockError;
    // Busy means the lock stayed taken for the whole 90 seconds; Unavailable means the lock itself
    // could not be made, and its own message is passed on inside `error`.
    switch (lock.take(QStringLiteral("crontab.lock"), crontabLockWaitMilliseconds, lockError)) {
    case FileLock::Result::Taken:
        break;
    case FileLock::Result::Busy:
        error = QStringLiteral("Die Aufgabenplanung wird gerade von einem anderen Vorgang geändert; "
                               "bitte versuchen Sie es später noch einmal.");
        return false;
    case FileLock::Result::Unavailable:
        error = QStringLiteral("Die Sperre der Aufgabenplanung konnte nicht angelegt werden: %1").arg(lockError);
        return false;
    }
    QByteArray text;
    if (!ReadCrontab(text, error))
        return false;
    CronTable table(text);
    change(table);
    return table.text() == text || WriteCrontab(table.text(), error);
}

// The owner pairs the program file's name, without directory, with the project's absolute path, so
// a relative and an absolute name of the same project file find the same line.
TaskOwner ownerOf(const QString& projectFile)
{
    return {QFileInfo(ProgramPath()).fileName(), QFileInfo(projectFile).absoluteFilePath()};
}

// Either character would end a crontab line early, so both count.
bool holdsLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

QString existingTaskQuestion(const QString& name)
{
    const QChar cr(13);
    return QStringLiteral("Es existiert bereits ein Task mit dem Namen \"") + name
           + QStringLiteral("\". Wollen Sie den bestehen Task bearbeiten?") + cr + cr
           + QStringLiteral("Wählen Sie \"Ja\", um den bestehenden Task zu bearbeiten.") + cr
           + QStringLiteral("Wählen Sie \"Nein\", um den bestehenden Task zu löschen und einen neuen Task mit dem Namen \"")
           + name + QStringLiteral("\" anzulegen.") + cr
           + QStringLiteral("Wählen Sie \"Abbrechen\" um den Vorgang abzubrechen.");
}

void showError(const QString& error)
{
    ShowMessageBox(error, appState().AppTitle);
}

// Writes the task and says so with the line cron now runs.
void putAndConfirm(const ScheduledTask& task)
{
    QString error;
    if (!PutTask(task, error)) {
        showError(error);
        return;
    }
    ShowMessageBox(QStringLiteral("Der Task wurde in Ihre crontab eingetragen:\n") + TaskLine(task),
                   appState().AppTitle);
}

// "Yes" to the question: the existing task's schedule, and nothing else.
void editExistingTask(ScheduledTask task, const TaskEditor& edit)
{
    if (edit(task))
        putAndConfirm(task);
}

// `replacesTask` is true only when the user chose to replace an existing task. A cancelled
// schedule then still deletes the old line, so neither task is left. When it is false, a cancel
// writes nothing.
void addNewTask(const QString& projectFile, bool replacesTask, const TaskEditor& edit)
{
    // The schedule offered in the editor starts at the current time of day.
    std::optional<ScheduledTask> task = NewTask(ProgramPath(), projectFile, QTime::currentTime());
    if (!task) {
        showError(QStringLiteral("Der Name der Projektdatei enthält einen Zeilenumbruch; dafür kann kein Task angelegt werden."));
        return;
    }
    // cron runs the task as the user whose crontab holds it: no account to
    // choose, no password to set.
    ShowMessageBox(QStringLiteral("Bitte stellen Sie im nachfolgenden Dialog den Zeitplan ein. Der Task läuft unter "
                                  "Ihrem Benutzerkonto; ein Passwort ist dafür nicht nötig."),
                   appState().AppTitle);
    QString error;
    QStringList removed;
    if (edit(*task))
        putAndConfirm(*task);
    else if (replacesTask && !DeleteTask(projectFile, removed, error))
        showError(error);
}
}

QString TaskName(const QString& projectFile)
{
    return QStringLiteral("Tralvisync - ") + QFileInfo(projectFile).completeBaseName();
}

std::optional<ScheduledTask> NewTask(const QString& programPath, const QString& projectFile, const QTime& at,
                                     const QStringList& extraArguments)
{
    // The path is made absolute first, so the name, the owner and the /P: argument all use the
    // same form.
    const QString project = QFileInfo(projectFile).absoluteFilePath();
    if (holdsLineBreak(programPath) || holdsLineBreak(project) || holdsLineBreak(extraArguments.join(QLatin1Char(' '))))
        return std::nullopt;
    ScheduledTask task;
    task.name = TaskName(project);
    task.project = project;
    // For example, project /home/u/a.tsp at 07:30 gives hour 7, minute 30, all days, and the name
    // "Tralvisync - a".
    task.schedule = {at.hour(), at.minute(), AllDays};
    // The arguments of the self script; every one quoted for the shell cron
    // runs the line with.
    QString command = ShellQuote(programPath) + QStringLiteral(" /AUTO ") + ShellQuote(QStringLiteral("/P:") + project);
    for (const QString& argument : extraArguments)
        command += QLatin1Char(' ') + ShellQuote(argument);
    // The marker carrying the task's name is appended after CronEscape, so only the command part
    // is escaped.
    task.command = CronEscape(command) + QLatin1Char(' ') + TaskMarker(task.name);
    return task;
}

bool FindTask(const QString& projectFile, std::optional<ScheduledTask>& task, QString& error)
{
    QByteArray text;
    if (!ReadCrontab(text, error))
        return false;
    // Only reads, so no lock is taken; a change made meanwhile shows at the next read.
    task = CronTable(text).find(ownerOf(projectFile));
    // The name is set from the project file, so it has TaskName's form whatever find filled in.
    if (task)
        task->name = TaskName(projectFile);
    return true;
}

bool FindTaskLine(const QString& projectFile, std::optional<QString>& line, QString& error)
{
    QByteArray text;
    if (!ReadCrontab(text, error))
        return false;
    line = CronTable(text).findLine(ownerOf(projectFile));
    return true;
}

bool PutTask(const ScheduledTask& task, QString& error)
{
    // The owner comes from task.project, so a task is stored under the project it runs, whatever
    // its name says.
    return changeCrontab([&](CronTable& table) { table.put(ownerOf(task.project), task); }, error);
}

bool DeleteTask(const QString& projectFile, QStringList& removedLines, QString& error)
{
    // `removedLines` receives what remove returned; true with an empty list means the project had
    // no line.
    return changeCrontab([&](CronTable& table) { removedLines = table.remove(ownerOf(projectFile)); }, error);
}

void CreateScheduledTask(const TaskEditor& edit)
{
    // A user's own crontab needs no administrator rights.
    const QString projectFile = appState().ProjectFile;
    // A name of nothing but white space counts as no project.
    if (TrimText(projectFile).isEmpty()) {
        ShowMessageBox(QStringLiteral("Bitte speichern Sie zuerst die Einstellungen als Projekt ab."), appState().AppTitle);
        return;
    }
    const QString name = TaskName(projectFile);
    std::optional<ScheduledTask> existing;
    QString error;
    if (!FindTask(projectFile, existing, error)) {
        showError(error);
        return;
    }
    if (existing) {
        // Yes edits the existing task and then returns, and Cancel returns at once. Only No goes
        // on to a new task, with replacesTask set so that a cancelled new schedule still removes
        // the old one. The display refresh below runs only on that path or when no task existed.
        const int answer = AskMessageBox(existingTaskQuestion(name), appState().AppTitle, MB_YESNOCANCEL);
        if (answer == IDYES)
            editExistingTask(*existing, edit);
        if (answer != IDNO)
            return;
    }
    addNewTask(projectFile, existing.has_value(), edit);
    // The task lives in the crontab, not in the project: the display is
    // renewed, the project stays unmodified.
    const bool modified = appState().Modified;
    projectModel().refreshParameterDisplay();
    appState().Modified = modified;
}

void RemoveScheduledTask(const QString& line)
{
    const QString projectFile = appState().ProjectFile;
    const QString question = QStringLiteral("Soll der Task \"%1\" aus Ihrer crontab entfernt werden? Das Projekt wird "
                                            "dann nicht mehr nach Zeitplan ausgeführt.\n\n%2")
                                 .arg(TaskName(projectFile), line);
    // Any answer but IDYES returns before the crontab is touched.
    if (AskMessageBox(question, QStringLiteral("Sicherheitsabfrage"), MB_REMOVECANCEL) != IDYES)
        return;
    QStringList removed;
    QString error;
    // DeleteTask succeeds even when nothing matched, so the empty list is checked on its own.
    if (!DeleteTask(projectFile, removed, error))
        showError(QStringLiteral("Der Task konnte nicht entfernt werden. ") + error);
    else if (removed.isEmpty())
        showError(QStringLiteral("In Ihrer crontab steht kein Task dieses Projekts mehr; er wurde inzwischen "
                                 "anderweitig entfernt."));
}
