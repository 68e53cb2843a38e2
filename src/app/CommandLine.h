#pragma once

#include <QStringList>

struct CommandLineResult {
    // "/RESETFORM": the window forgets its stored placement once it exists.
    bool resetWindowPlacement = false;
};

// Applies the arguments (without the program name) to the program's project
// and state. Each argument is tested for "/S:", "/D:", "/L:", "/B:", "/R:",
// "/P:", "/AUTO" and "/RESETFORM" without regard to case (see
// HasClassicSwitch); the value of a switch is the rest of its argument. A
// "/P:" project loads at once, the other values are applied after the last
// argument, in the order /S: /D: /L: /R: /B:, when not empty.
CommandLineResult ParseCommandLine(const QStringList& arguments);

// Whether the argument carries the switch, without regard to case: on POSIX
// only at its start, on Windows anywhere in it.
bool HasClassicSwitch(const QString& argument, const char* switchText);

// Where a "/P:" value names its file: a relative name is taken relative to the
// program's directory, not to the current directory.
QString ResolveProjectArgument(const QString& value);
