#pragma once

#include <functional>
#include <thread>

// SIGINT, SIGTERM and SIGHUP while a batch runs. They are blocked in the
// thread that makes this and in every thread it starts afterwards, and are
// taken on a thread of their own, so that what a stop does need not be safe
// in a signal handler. A signal the program was started ignoring (nohup's
// SIGHUP) stays ignored.
class StopSignals {
public:
    // `onStop` runs once, on the watching thread, with the signal's number;
    // then the program ends by that signal, as if it had not been caught.
    explicit StopSignals(std::function<void(int)> onStop);
    // Stops watching. Signals that arrive from now on wait until the program ends.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    void watch(const std::function<void(int)>& onStop) const;

    int signals_ = -1;  // a signalfd
    int finished_ = -1;  // an eventfd, written when the batch is done
    std::jthread watcher_;
};

// "SIGINT", "SIGTERM" or "SIGHUP".
const char* StopSignalName(int signal);
