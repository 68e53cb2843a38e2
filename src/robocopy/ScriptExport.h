#pragma once

#include <QString>
#include <QStringList>

// Writes a POSIX sh script that runs the copy tool directly, one command per
// pass, with the switches of the current settings, and sets its run bit.
// Every argument is quoted for the shell, so nothing in a path or in the
// extra parameters can run as a shell command. A path or list entry with a
// control character (ControlCharacterProblem) is refused. False when the file
// was not written; every failure has been told, with the system's reason
// where there is one. The old file stays as it was on any failure. Both
// exports refuse, with a message, a name that stands for something other
// than a regular file (a device, a FIFO).
bool SaveRobocopyBatch(const QString& fileName);

// Writes a POSIX sh script that runs this program unattended on the current
// project file ("/AUTO /P:…", the file by its absolute path) and sets its run
// bit. Without a project file it
// tells the user to save one first and writes nothing (false).
bool SaveSelfBatch(const QString& fileName);
// The same with `extraArguments` (overrides such as "/S:/daten") after the
// project file, each quoted for the shell.
bool SaveSelfBatchWithArguments(const QString& fileName, const QStringList& extraArguments);

// The text in single quotes for sh; a single quote in it becomes '\''.
QString ShellQuote(const QString& text);
