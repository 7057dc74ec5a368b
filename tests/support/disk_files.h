#pragma once

#include "model/composition.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstddef>
#include <optional>

// The whole contents of a file, or "<unreadable>".
QByteArray contentsOf(const QString& path);

// Creates or truncates a file with these contents; a failure is a fatal test failure.
void writeFile(const QString& path, const QByteArray& contents);

// Every name in the folder, hidden ones and leftovers of a save included.
QStringList namesIn(const QString& folder);

// What ReadCompositionFrom reads from a pipe into which another thread
// writes `bytes` in pieces of `piece` bytes, `pause` apart, as a generator
// writes line by line; nothing, with a test failure, when it refuses them.
// The pipe is made non-blocking on request, as a parent process may leave a
// shared one. `bytes` must fit in the pipe when the reader stops early.
std::optional<Composition> compositionFromPipe(const QByteArray& bytes, std::size_t piece,
                                               std::chrono::milliseconds pause, bool nonBlocking = false);
