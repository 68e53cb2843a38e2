#pragma once

#include "project/ProjectSettings.h"

#include <QString>

// The copy tool beside the program, "robocopy" (POSIX) or "robocopy.exe".
QString DefaultRobocopyPath();
// The default report log: the temporary directory and "Tralvisync-Report.log".
QString DefaultReportLogPath();

// Reads a project file over `previous` (only an authentication text that no
// rule accepts keeps the previous value); a missing or empty file name gives
// the defaults. A file that is there but cannot be read (no permission, not
// a regular file, larger than MaxProfileFileBytes, a name without encoding)
// gives `previous` unchanged and, in `problem`, the reason in German.
ProjectSettings ReadProjectFile(const QString& fileName, const ProjectSettings& previous,
                                QString* problem = nullptr);
// Writes every setting into the file, keeping keys it does not know; false
// when the file could not be written.
bool WriteProjectFile(const QString& fileName, const ProjectSettings& settings);

// Loads a project into the program's project (an empty or missing file gives
// the defaults) and names it the current project file. False when the file is
// there but cannot be read: then nothing changes and `problem` says why.
bool LoadProject(const QString& fileName, QString* problem = nullptr);
// Saves the program's project and names the file the current project file.
// A name that stands for something other than a regular file (a device, a
// FIFO) is refused with a message, and nothing changes.
bool SaveProject(const QString& fileName);
