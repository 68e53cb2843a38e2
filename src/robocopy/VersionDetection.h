#pragma once

#include "project/ProjectSettings.h"
#include "support/AppState.h"

#include <QString>

// Caption of the label beside the Robocopy path before any detection.
inline const QString RobocopyPathLabelInitial = QStringLiteral("Robocopy-Pfad\r\n(Version)");

// Tells the build of the file at settings.RobocopyPath from its ProductVersion,
// stores it in state.RobocopyVersion and clears (or sets to NoAction) the
// options that build lacks. Returns the label text
// "Robocopy-Pfad\r\n(Version: <version text>)".
QString DetectRobocopyVersion(ProjectSettings& settings, AppState& state);

// The build that a ProductVersion text names.
RobocopyVersion RobocopyVersionFromText(const QString& versionText);

// Whether the build offers the option; the window disables what it lacks.
bool BuildHasDirTimestamps(RobocopyVersion build);
bool BuildHasNewerSwitches(RobocopyVersion build);
