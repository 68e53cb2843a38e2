/*
 * Decides from local time whether the /RH window is open. waitForRunHours polls insideRunHours
 * until it opens or a stop arrives, and stopAtEndOfRunHours turns a closed window into a stop
 * request under /PF.
 */
#include "RunHours.h"

#include <atomic>
#include <cstdio>

#include "StopRequest.h"

namespace engine {
namespace {

int minuteOfDay(std::time_t now) {
    std::tm local{};
    ::localtime_r(&now, &local);
    return local.tm_hour * 60 + local.tm_min;
}

}  // namespace

bool insideRunHours(const Options& o, std::time_t now) {
    // A negative start means no window was given.
    if (o.runHoursFrom < 0 || o.runHoursFrom == o.runHoursTo) return true;
    const int m = minuteOfDay(now);
    // For example, 08:00–17:00 is minutes 480–1020: the start is inside and the end is not.
    if (o.runHoursFrom < o.runHoursTo) return m >= o.runHoursFrom && m < o.runHoursTo;
    // Spans midnight. For example, 22:00–06:00 is 1320–360: minute 30 is inside, minute 720 is
    // not.
    return m >= o.runHoursFrom || m < o.runHoursTo;
}

bool waitForRunHours(const Options& o, Output& out, const Texts& t) {
    if (insideRunHours(o, std::time(nullptr))) return !stopRequested();
    char opens[8], line[128];
    std::snprintf(opens, sizeof opens, "%02d:%02d", o.runHoursFrom / 60 % 24, o.runHoursFrom % 60);
    std::snprintf(line, sizeof line, t.waitingForHoursFormat, opens);
    out.line(line);
    // Looked at every second: the window opens on the minute, and a stop is seen at once anyway.
    while (!insideRunHours(o, std::time(nullptr)))
        if (!sleepUnlessStopped(1000)) return false;
    return true;
}

bool stopAtEndOfRunHours(const Options& o, Output& out, const Texts& t) {
    if (!o.perFileHours || insideRunHours(o, std::time(nullptr))) return false;
    // Static, so across all threads and calls only the first closed-window check prints the line.
    static std::atomic<bool> told{false};
    if (!told.exchange(true)) out.line(t.hoursOver);
    requestStop();
    return true;
}

}  // namespace engine
