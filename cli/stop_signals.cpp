/*
 * Takes the stop signals on a thread of their own, read through a signalfd instead of a handler.
 * The constructor blocks them in the calling thread, which threads started later inherit, then
 * opens a signalfd and an eventfd and starts the watcher, which polls both. When a signal is read,
 * the callback runs and endBy ends the process by that same signal. The destructor writes the
 * eventfd so the watcher returns, joins it, and then closes both descriptors.
 */
#include "cli/stop_signals.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int Watched[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t stopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : Watched) {
        struct sigaction action {};
        // A signal that is ignored at start is neither added nor blocked, so it stays ignored.
        if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_IGN)
            sigaddset(&signals, signal);
    }
    return signals;
}

[[noreturn]] void endBy(int signal)
{
    // The default action is restored first, so the signal ends the process instead of being
    // ignored or handled.
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    // Delivered to this thread the moment it is unblocked; the default action ends the whole process.
    ::raise(signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    // Reached only if delivery did not end the process; for example, SIGTERM (15) gives status
    // 143.
    std::_Exit(128 + signal);
}

}  // namespace

StopSignals::StopSignals(std::function<void(int)> onStop)
{
    const sigset_t signals = stopSignals();
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    signals_ = ::signalfd(-1, &signals, SFD_CLOEXEC);
    finished_ = ::eventfd(0, EFD_CLOEXEC);
    // If either descriptor failed, no watcher starts and the mask is undone; the destructor still
    // closes whichever one opened.
    if (signals_ >= 0 && finished_ >= 0)
        watcher_ = std::jthread([this, onStop = std::move(onStop)] { watch(onStop); });
    else
        // Without a watcher the signals end the program as they did before.
        ::pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}

StopSignals::~StopSignals()
{
    if (watcher_.joinable()) {
        const std::uint64_t one = 1;
        // Any nonzero count makes the eventfd readable, which ends the watcher's loop.
        while (::write(finished_, &one, sizeof one) < 0 && errno == EINTR) {
        }
        watcher_.join();
    }
    for (const int descriptor : {signals_, finished_})
        if (descriptor >= 0)
            ::close(descriptor);
}

void StopSignals::watch(const std::function<void(int)>& onStop) const
{
    pollfd waiting[] = {{signals_, POLLIN, 0}, {finished_, POLLIN, 0}};
    while (true) {
        if (::poll(waiting, 2, -1) < 0)
            continue;
        // Finishing is checked first: a signal that arrives at the same moment stays pending and
        // blocked.
        if (waiting[1].revents != 0)
            return;
        signalfd_siginfo received {};
        // A short or failed read is passed over and the loop polls again.
        if (waiting[0].revents != 0 && ::read(signals_, &received, sizeof received) == sizeof received) {
            const int signal = static_cast<int>(received.ssi_signo);
            onStop(signal);
            endBy(signal);
        }
    }
}

const char* StopSignalName(int signal)
{
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
    }
}
