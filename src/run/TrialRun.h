#pragma once

#include "project/ProjectSettings.h"
#include "run/Listing.h"
#include "run/RunProgress.h"
#include "support/AppState.h"

#include <QString>

// A trial run ("Probelauf"): every pass of the job as a run would make it,
// validated the same way, with the trial's own switches (TrialSwitches: one
// pass, list-only, nothing written, every entry listed). It writes no report
// log, RunLog, debug line or mail, leaves the project and the output view as
// they are, and the copy tool touches no file. Each pass's lines go into
// `listing`, and what the trial leaves out into its notes. The job's failure values are added to
// ExitStatus (which starts at 0); a stop ends it as it ends a job. True when
// every pass ran and nothing failed.
bool RunTrial(Listing& listing);

// What a run of the job would copy, counted by a trial run that keeps only
// the totals and shows no message (the job that follows tells its failures
// itself). None when no pass ran or the trial was stopped (CancelRequested).
std::optional<ProgressTotals> CountJobTotals();

// The totals of a trial's listing that a run's progress counts against.
ProgressTotals CopyTotals(const Listing& listing);
