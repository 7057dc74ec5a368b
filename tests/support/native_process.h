#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <functional>
#include <optional>

// Runs a program with its arguments as bytes, exactly as given: QProcess
// passes them through UTF-8, which replaces bytes that are no UTF-8.

enum class StandardStream {
    Captured,  // a pipe, read whole
    Terminal,  // a pseudo-terminal, read whole
};

struct NativeRun {
    QByteArrayList arguments;
    QByteArray standardInput;
    StandardStream standardOutput = StandardStream::Captured;
    StandardStream standardError = StandardStream::Captured;
    std::optional<QByteArray> standardOutputFile;  // opened for writing instead, such as /dev/full
    bool withoutDisplay = false;  // DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM removed
    QByteArray workingFolder;     // empty: the test's own
    // Sends `signal` once, as soon as `signalWhen` holds for the standard
    // error read so far; asked at every read and every few milliseconds.
    int signal = 0;
    std::function<bool(const QByteArray& standardError)> signalWhen;
};

struct NativeResult {
    int exitCode = -1;  // -1 when the program did not exit by itself within the time allowed
    int endedBy = 0;    // the signal that ended it, or 0
    long peakMemoryKiB = 0;  // the most memory it held at once (its resident set)
    QByteArray standardOutput;
    QByteArray standardError;
};

NativeResult runNative(const char* program, const NativeRun& run);
