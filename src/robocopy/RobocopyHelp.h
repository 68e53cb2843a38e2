#pragma once

#include <QString>

// "robocopy.doc" in the directory of the configured copy tool, as a full path.
QString RobocopyDocumentationPath(const QString& robocopyPath);

// The help button's action: opens the documentation with its default program
// without waiting. Returns the message to show when the file does not exist,
// else an empty text.
QString OpenRobocopyDocumentation(const QString& robocopyPath);

// The copy tool's own help, its output for "/?", where no documentation file
// exists. False with the reason in `failure` when the tool could not be run
// or printed nothing within a few seconds. The path names the tool itself; it
// is never searched in PATH.
bool ReadRobocopyUsage(const QString& robocopyPath, QString& text, QString& failure);
