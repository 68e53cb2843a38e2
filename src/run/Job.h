#pragma once

// One complete job: validation, the project's run lock (ProjectRunLock), a
// copy run per pass, the report mail, the final message or, unattended,
// closing the window. Adds to ExitStatus. Always returns false.
bool RunJob();

// The stop image: while the copy tool runs, asks (unless unattended) and then
// requests the stop and adds 32. Does nothing at any other time.
void RequestStop();

// Closing the window: while the copy tool runs, asks (unless unattended) and
// then requests the stop and adds 16. Returns whether the window may close as
// far as the job is concerned (always true while nothing runs).
bool RequestCloseDuringRun();

// A signal asked the unattended program to end: the same as closing the
// window during an unattended run (while the copy tool runs, the stop is
// requested and 16 added), and no further pass starts; a pass that is left
// out for it adds 16 too. Asks nothing.
void RequestEndOfJob();

// A signal asked the program with its window to end: RequestEndOfJob, and the
// window closes without questions, at once when no job is under way, else
// when the job has finished its records (and the mail) instead of showing its
// result.
void EndProgramOnStopSignal();
