#pragma once

#include "app/CommandLine.h"

#include <QStringList>

// Start-up of the project: defaults, command line, parameter display, and
// no unsaved changes. The window (when there is one) exists before this runs.
CommandLineResult StartWithoutWindow(const QStringList& classicArguments);

// True when a window can be shown: an X11 or Wayland display, or a Qt
// platform chosen explicitly.
bool HasDisplay();

// The job of an unattended start, unless the start found a "/P:" project
// that cannot be read.
void RunAutoJob(const CommandLineResult& start);

// An unattended run without display: the console front end, the whole job,
// and the exit code.
int RunUnattendedOnConsole(const QStringList& classicArguments);

// Whether the arguments ask for an unattended run (same test as /AUTO).
bool AsksForAutoMode(const QStringList& classicArguments);
