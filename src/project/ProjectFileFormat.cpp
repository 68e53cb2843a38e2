#include "project/ProjectFile.h"

// Placeholder until the profile format lands: every file reads as defaults.
ProjectSettings ReadProjectFile(const QString&, const ProjectSettings&)
{
    ProjectSettings settings;
    settings.RobocopyLogfile = DefaultReportLogPath();
    settings.RobocopyPath = DefaultRobocopyPath();
    return settings;
}

bool WriteProjectFile(const QString&, const ProjectSettings&)
{
    return false;
}
