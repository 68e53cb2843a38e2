/*
 * Builds the exit code as a bit set, one bit per condition, so a run that copies files and finds
 * extras returns 1 | 2 = 3.
 */
#include "Counters.h"

namespace engine {

int exitCodeOf(const Counters& c) {
    int code = 0;
    if (c.files.copied > 0) code |= 1;
    if (c.files.extras > 0 || c.dirs.extras > 0) code |= 2;
    if (c.files.mismatch > 0 || c.dirs.mismatch > 0) code |= 4;
    if (c.files.failed > 0 || c.dirs.failed > 0 || c.stopped) code |= 8;
    if (c.fatal) code |= 16;
    return code;
}

}  // namespace engine
