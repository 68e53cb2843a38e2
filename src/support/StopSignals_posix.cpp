#include "support/StopSignals.h"

#include <QObject>
#include <QSocketNotifier>

#include <csignal>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr int stopSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The self-pipe: the handler writes a byte, the event loop reads it.
int pipeEnds[2] = {-1, -1};
volatile sig_atomic_t stopReceived = 0;

extern "C" void onStopSignal(int signal)
{
    if (stopReceived) {
        // The second request: end as the signal's default action does. The
        // signal is blocked while this handler runs and arrives when it
        // returns.
        std::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    stopReceived = signal;
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

// A handler rather than SIG_IGN: an ignored signal stays ignored in the
// programs we start, a handled one returns to its default there.
extern "C" void doNothing(int)
{
}

void handle(int signal, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int blocked : stopSignals)
        sigaddset(&action.sa_mask, blocked);
    ::sigaction(signal, &action, nullptr);
}
}

void InstallStopSignals(std::function<void()> onStop)
{
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    // Lives as long as the program.
    auto* notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [onStop = std::move(onStop)] {
        char bytes[16];
        while (::read(pipeEnds[0], bytes, sizeof bytes) > 0) {
        }
        onStop();
    });
    for (const int signal : stopSignals)
        handle(signal, onStopSignal);
    handle(SIGPIPE, doNothing);
}

void KeepRunningBeyondFileSizeLimit()
{
    handle(SIGXFSZ, doNothing);
}

int ReceivedStopSignal()
{
    return stopReceived;
}
