/*
 * Switches O_DIRECT on and off through fcntl and keeps one process-wide atomic flag noting a
 * refusal, read and reset together by takeDirectIoRefused.
 */
#include "DirectIo.h"

#include <fcntl.h>

#include <atomic>

namespace engine {
namespace {

std::atomic<bool> gRefused{false};

bool setDirect(int fd, bool on) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, on ? flags | O_DIRECT : flags & ~O_DIRECT) == 0;
}

}  // namespace

bool enableDirectIo(int in, int out) {
    if (setDirect(in, true) && setDirect(out, true)) return true;
    // The first may have switched before the second refused, so both go back.
    setDirect(in, false);
    setDirect(out, false);
    gRefused = true;
    return false;
}

void disableDirectIo(int fd) { setDirect(fd, false); }

bool takeDirectIoRefused() { return gRefused.exchange(false); }

}  // namespace engine
