#pragma once
// A run stops when asked: by SIGINT or SIGTERM, or by eight bytes of value 3
// on standard input (what the front end writes to a child it cannot signal).
// The copy loops poll stopRequested() between chunks and waits.

namespace engine {

// Installs the signal handlers and, when standard input is not a terminal,
// a thread that watches it. End of input is not a stop request.
void installStopWatch();

bool stopRequested();
void requestStop();

// Sleeps up to the given time in short steps; false when a stop was requested.
bool sleepUnlessStopped(int milliseconds);

}  // namespace engine
