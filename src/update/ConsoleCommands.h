#pragma once

#include <QString>
#include <QStringList>
#include <QTime>

// The update check and the crontab task for scripts and servers without a
// display: they ask nothing and print their outcome. Each returns the exit
// status of the program.

// Finds out whether a newer version exists, never downloads anything:
// 0 none, 1 a newer one (its version and program name printed), 2 the
// information could not be fetched or read.
int CheckForUpdateOnConsole();

// Puts the task of the project file (empty: none was named) into the
// crontab, replacing one of the same name, daily at `at`, the program given
// `extraArguments` after the project; prints the line written. 1 on failure.
int CreateTaskOnConsole(const QString& projectFile, const QTime& at, const QStringList& extraArguments = {});
// Removes that project's task; prints the lines removed. 1 on failure.
int DeleteTaskOnConsole(const QString& projectFile);
