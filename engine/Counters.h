#pragma once
// The figures of the summary table.

#include <cstdint>
#include <string>

namespace engine {

struct CounterRow {
    std::int64_t total = 0, copied = 0, skipped = 0, mismatch = 0, failed = 0, extras = 0;
};

struct Counters {
    CounterRow dirs, files, bytes;
    double copySeconds = 0;  // time spent copying data
    // What the versions folder received (or, under /L, would receive), and the run folder
    std::int64_t keptFiles = 0, keptBytes = 0;
    std::string runFolder;
    bool stopped = false;
    bool fatal = false;
};

// Robocopy's exit code: 1 files copied, 2 extras, 4 mismatches, 8 failures
// (or a stop), 16 fatal error.
int exitCodeOf(const Counters& c);

}  // namespace engine
