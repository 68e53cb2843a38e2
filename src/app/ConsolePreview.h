#pragma once

#include "run/Listing.h"

// "--preview": the trial run of the loaded project on the console. Prints the
// totals of each pair and of the job, the deletion line when something would
// be deleted, then every entry as "class TAB size TAB path". Returns the
// process exit code: 0 when the trial ran, else the job's failure values.
int RunPreviewOnConsole();

// Prints a trial's `listing` as RunPreviewOnConsole does; `purges`: whether
// the switches delete in the destination, `versionsFolder`: where the run
// keeps what it deletes (empty: nothing kept). Returns the process exit code.
int PrintTrialOnConsole(const Listing& listing, bool purges, const QString& versionsFolder);
