#pragma once

#include <functional>

// The signals that ask a program to end (SIGTERM from a service manager or
// kill, SIGINT from Ctrl+C, SIGHUP when the terminal or session goes) become
// a request that `onStop` handles in the event loop, at the next round of
// events, so that a job can stop its copy tool and finish its records. A
// second such signal ends the program at once, as the signal would without
// this. A write to a closed pipe (standard output read by a "| head" that has
// ended) no longer ends the program: the write fails instead.
//
// Call once, with a QCoreApplication in place. Programs started later get
// the default reactions to all these signals.
void InstallStopSignals(std::function<void()> onStop);

// Beyond the file size limit (ulimit -f) a write fails with EFBIG, told like
// a full disk, instead of SIGXFSZ ending the program. Programs started later
// get the signal's default reaction. Call first thing in main.
void KeepRunningBeyondFileSizeLimit();

// The number of the first stop signal received, 0 before one arrived.
int ReceivedStopSignal();
