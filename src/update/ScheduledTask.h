#pragma once

#include "update/CronTable.h"

#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <optional>

// The project as a job of the user's crontab: the program runs it unattended
// (/AUTO /P:) at the chosen time. The crontab stands in for the Windows task
// scheduler; a task is one line that runs the program with "/AUTO" and the
// project's absolute path (TaskOwner), with its name as a comment. Two
// projects of the same file name in different directories have a task each.

// "Tralvisync - " and the project file's name without directory and extension.
QString TaskName(const QString& projectFile);

// A new task for the project: the program with "/AUTO" and "/P:" and the
// absolute project file, daily at the given time, followed by
// `extraArguments` (overrides such as "/S:/daten"). None when the names or
// arguments hold a line break, which no crontab line can carry.
std::optional<ScheduledTask> NewTask(const QString& programPath, const QString& projectFile, const QTime& at,
                                     const QStringList& extraArguments = {});

// The operations on the project's task in the crontab; each reads it afresh.
// A change is a read, the change and a write (only when it changed) under a
// lock of the user's (FileLock "crontab.lock"), so that changes made at the
// same time by several processes all stay. False with a German text in
// `error` when the crontab could not be read or written.
bool FindTask(const QString& projectFile, std::optional<ScheduledTask>& task, QString& error);
// The project's task line as the crontab holds it (none without a task).
bool FindTaskLine(const QString& projectFile, std::optional<QString>& line, QString& error);
bool PutTask(const ScheduledTask& task, QString& error);
bool DeleteTask(const QString& projectFile, QStringList& removedLines, QString& error);

// Edits a task's schedule (the window's dialog); true when the user confirms.
using TaskEditor = std::function<bool(ScheduledTask& task)>;

// Registers the current project as a task, asking the user: an existing task
// of the name is edited, or replaced by a new one, whose schedule the user
// then sets. Nothing is left of a new task the user cancels.
void CreateScheduledTask(const TaskEditor& edit);

// Removes the current project's task from the crontab after asking the user
// ("Entfernen"/"Abbrechen"), and tells a failure; `line` is the task's line
// as the user was shown it. Every line of the project's task goes, no other.
void RemoveScheduledTask(const QString& line);
