#pragma once

#include "project/ProjectSettings.h"

#include <QString>

// The copy tool beside the program, "robocopy" (POSIX) or "robocopy.exe".
QString DefaultRobocopyPath();
// The default report log: "Tralvisync-Report.log" in the user's state
// directory (StateDirectory), which is the user's own on a shared machine.
QString DefaultReportLogPath();

// Reads a project file over `previous` (only an authentication text that no
// rule accepts keeps the previous value); a missing or empty file name gives
// the defaults, and so does an empty value or a report log that an earlier
// version wrote as its default (".../tralvisync-<uid>/Tralvisync-Report.log"). A file that is there but cannot be read (no permission, not
// a regular file, larger than MaxProfileFileBytes, a name without encoding)
// gives `previous` unchanged and, in `problem`, the reason in German.
ProjectSettings ReadProjectFile(const QString& fileName, const ProjectSettings& previous,
                                QString* problem = nullptr);
// Writes every setting into the file, keeping keys it does not know. The copy
// tool and the report log are written empty when they are this machine's
// defaults, so that a project carried to another machine or user takes that
// one's defaults. The file is replaced as a whole or not at all. False when it could not be written:
// then `problem` (when given) says why in German, with the system's reason.
bool WriteProjectFile(const QString& fileName, const ProjectSettings& settings, QString* problem = nullptr);

// Loads a project into the program's project (an empty or missing file gives
// the defaults) and names it the current project file. False when the file is
// there but cannot be read: then nothing changes and `problem` says why.
bool LoadProject(const QString& fileName, QString* problem = nullptr);
// Saves the program's project and names the file the current project file.
// A name that stands for something other than a regular file (a device, a
// FIFO) is refused, and a file that cannot be written is told with the
// system's reason (a box, or standard error without a window); then the old
// file and Modified stay as they were.
bool SaveProject(const QString& fileName);
