#pragma once

#include "project/ProjectSettings.h"

#include <QString>

// The copy tool beside the program, "robocopy" (POSIX) or "robocopy.exe".
QString DefaultRobocopyPath();
// The default report log: the temporary directory and "Tralvisync-Report.log".
QString DefaultReportLogPath();

// Reads a project file over `previous` (only an authentication text that no
// rule accepts keeps the previous value); a missing or empty file name gives
// the defaults.
ProjectSettings ReadProjectFile(const QString& fileName, const ProjectSettings& previous);
// Writes every setting into the file, keeping keys it does not know; false
// when the file could not be written.
bool WriteProjectFile(const QString& fileName, const ProjectSettings& settings);

// Loads a project into the program's project (an empty or missing file gives
// the defaults) and names it the current project file.
bool LoadProject(const QString& fileName);
// Saves the program's project and names the file the current project file.
bool SaveProject(const QString& fileName);
