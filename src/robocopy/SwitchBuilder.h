#pragma once

#include "project/ProjectSettings.h"
#include "support/AppState.h"

#include <QString>

// Turns the Robocopy options of a project into the switch string that follows
// source and destination on the command line. Every switch comes with one
// leading blank; the user's extra parameters end the string verbatim. Switches
// that `build` lacks are left out whatever the settings say.
QString BuildRobocopyParameters(const ProjectSettings& settings, RobocopyVersion build);

// A date (days since 30 December 1899) as Robocopy's yyyymmdd; empty for a
// number that is no date (IsDayNumber).
QString RobocopyDateText(double days);
