#pragma once

#include "model/composition.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

// Composition files ("*.veltrane"): JSON that keeps everything needed to show
// a composition again. The format is described in the README.
inline constexpr char CompositionFileSuffix[] = "veltrane";
inline constexpr int CompositionFormatVersion = 1;
// Far above any real composition (51 records take a few kilobytes); larger
// input is refused before it is parsed.
inline constexpr qint64 MaxCompositionFileSize = 1024 * 1024;

// A file that is not a valid composition. The message names the file, where
// the fault is (line and column, or the field path such as
// "rectangles[3].style") and what was expected.
class CompositionFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a composition strictly: any fault throws CompositionFileError and
// nothing is returned half-read. `sourceName` names the input in messages.
Composition ParseComposition(const QByteArray& bytes, const QString& sourceName);

// Reads the file at `path` (at most MaxCompositionFileSize bytes). Throws
// CompositionFileError, also when the file cannot be opened or read.
Composition ReadCompositionFile(const QString& path);

// The file contents: indented JSON, colours as upper-case "#RRGGBB".
QByteArray FormatComposition(const Composition& composition);

// Writes through WriteFileAtomically: an old file stays as it was on failure.
// Throws FileWriteError.
void WriteCompositionFile(const Composition& composition, const QString& path);
