#pragma once
// /RH:hhmm-hhmm and /PF: the daily window (local time) in which copies may
// start. A window whose end lies before its beginning spans midnight; one
// that begins where it ends is open all day. A run outside the window waits
// for it; with /PF every file checks it, and a run that meets the end of the
// window stops there as a stopped run does.

#include <ctime>

#include "Options.h"
#include "Output.h"
#include "Texts.h"

namespace engine {

bool insideRunHours(const Options& o, std::time_t now);

// Waits (with a line that says until when) while outside the window; false
// when a stop was requested meanwhile.
bool waitForRunHours(const Options& o, Output& out, const Texts& t);

// /PF: true when the window has closed; then the run is asked to stop, and
// the first caller says why in a line.
bool stopAtEndOfRunHours(const Options& o, Output& out, const Texts& t);

}  // namespace engine
