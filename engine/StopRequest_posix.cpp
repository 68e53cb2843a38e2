#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "StopRequest.h"

namespace engine {
namespace {

std::atomic<bool> gStop{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

void onSignal(int) { gStop.store(true); }

// Reads standard input in its own thread so that the copy never waits for it.
void watchInput() {
    constexpr int kStopBytes = 8;
    int run = 0;
    char buffer[256];
    for (;;) {
        ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        for (ssize_t i = 0; i < n; ++i) {
            run = buffer[i] == 3 ? run + 1 : 0;
            if (run >= kStopBytes) gStop.store(true);
        }
    }
}

}  // namespace

void installStopWatch() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking call returns with EINTR, so a stop is seen at once.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A reader in a background process group would otherwise be stopped by the
    // terminal; a terminal delivers Ctrl+C as SIGINT anyway, so it is not read.
    signal(SIGTTIN, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
    if (!::isatty(STDIN_FILENO)) std::thread(watchInput).detach();
}

bool stopRequested() { return gStop.load(); }

void requestStop() { gStop.store(true); }

bool sleepUnlessStopped(int milliseconds) {
    constexpr int kStep = 20;
    for (int waited = 0; waited < milliseconds; waited += kStep) {
        if (stopRequested()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(kStep, milliseconds - waited)));
    }
    return !stopRequested();
}

}  // namespace engine
