#pragma once

#include <QString>

// "robocopy.doc" in the directory of the configured copy tool, as a full path.
QString RobocopyDocumentationPath(const QString& robocopyPath);

// The help button's action: opens the documentation with its default program
// without waiting. Returns the message to show when the file does not exist,
// else an empty text.
QString OpenRobocopyDocumentation(const QString& robocopyPath);
