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
// - Numbers are whole and written as such: 50.0 and 5e1 are refused although
//   they equal 50, so that a file means exactly what it says.
// - A key repeated in one object is refused, whichever value would win.
// - Names are 1 to 255 characters of one line: no control characters, since
//   each is one entry of the window's list.
// - A UTF-8 byte order mark at the start is allowed and ignored.
Composition ParseComposition(const QByteArray& bytes, const QString& sourceName);

// Reads the file at `path` (at most MaxCompositionFileSize bytes). Throws
// CompositionFileError, also when the file cannot be opened or read. A named
// pipe is read as it comes; one without a writer reads as an empty file.
Composition ReadCompositionFile(const QString& path);

// The file contents: indented JSON, colours as upper-case "#RRGGBB".
// Everything it writes reads back as the same composition, so it refuses
// what the format cannot hold, with std::invalid_argument naming the field
// ("rectangles[3].style"): more than 51 records, a style byte outside 0..5,
// a colour above 0xFFFFFF and a name that ParseComposition would refuse. The
// window makes none of these.
QByteArray FormatComposition(const Composition& composition);

// Writes through WriteFileAtomically: an old file stays as it was on failure.
// Throws FileWriteError, or std::invalid_argument as FormatComposition does.
void WriteCompositionFile(const Composition& composition, const QString& path);
