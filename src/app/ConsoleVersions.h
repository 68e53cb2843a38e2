#pragma once

#include <QString>
#include <QStringList>

// "--list-versions": one line per run folder of the loaded project's pairs,
// "name TAB destination TAB files TAB bytes TAB run folder", the newest run
// first. Returns the process exit code: 0, or 1 when the project keeps no
// versions (told on standard error).
int ListVersionsOnConsole();

// The arguments a putting back starts the project with: all but "/D:",
// which names where the run goes instead of the pair's own destination.
QStringList RestoreStartArguments(const QStringList& classicArguments);

// "--restore-version <run>": puts run `runName` of the loaded project back,
// as a job on the console (its output on standard output, failures on
// standard error), or with `trial` as the trial run "--preview" prints. The
// last "/D:" of `classicArguments` sends a single pair's run into that
// directory; beside a list of pairs it is not used (a note on standard
// error). An unknown run is told and ends with 1, nothing copied. Returns the
// process exit code (the job's failure values).
int RestoreVersionOnConsole(const QString& runName, const QStringList& classicArguments, bool trial);
