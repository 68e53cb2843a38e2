#pragma once

#include <QStringList>

// The exit status when a project named with "/P:" is there but cannot be
// read: the next bit after the job's failure values (1 to 64). No job runs
// then, so it comes alone; a job's own sum reaches 128 as well (two pairs with
// a copy tool error), and the lines on standard error tell the two apart.
constexpr int UnreadableProjectStatus = 128;

struct CommandLineResult {
    // "/RESETFORM": the window forgets its stored placement once it exists.
    bool resetWindowPlacement = false;
    // Not empty: a "/P:" project is there but could not be read (why, in
    // German). It has been told and UnreadableProjectStatus added to
    // ExitStatus; no job may run, since the defaults would copy what the
    // project leaves out.
    QString unreadableProject;
};

// Applies the arguments (without the program name) to the program's project
// and state. Each argument is tested for "/S:", "/D:", "/L:", "/B:", "/R:",
// "/P:", "/AUTO" and "/RESETFORM" without regard to case (see
// HasClassicSwitch); the value of a switch is the rest of its argument. A
// "/P:" project loads at once, the other values are applied after the last
// argument, in the order /S: /D: /L: /R: /B:, when not empty. A "/P:" file
// that does not exist is passed over; one that is there but cannot be read is
// told (a message box, on standard error when unattended).
CommandLineResult ParseCommandLine(const QStringList& arguments);

// The overrides "/S:", "/D:", "/L:", "/R:" and "/B:" among the arguments, as
// a later run started elsewhere needs them to mean the same: for each switch
// its value when the last one given is not empty, in this order, the paths
// made absolute against the current directory.
QStringList OverrideArguments(const QStringList& arguments);

// The first override among the arguments whose value holds a NUL or another
// control character (a newline would plant another line in a script or the
// crontab, a NUL cut the name): "Der Schalter /S: (Einstellung "CopySource")
// enthält ein Steuerzeichen (Zeichencode 10)." with the rest of the sentence;
// empty when there is none. Nothing may be saved, exported or run then.
QString OverrideControlCharacterProblem(const QStringList& arguments);

// Whether the argument carries the switch, without regard to case: on POSIX
// only at its start, on Windows anywhere in it.
bool HasClassicSwitch(const QString& argument, const char* switchText);

// Where a "/P:" value names its file: a relative name is taken relative to
// the current directory, as the shell does, whoever runs the program.
QString ResolveProjectArgument(const QString& value);
