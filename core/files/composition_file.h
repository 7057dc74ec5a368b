#pragma once

#include "files/file_version.h"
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

// A file that is not a valid composition. The message is one line of the form
// "FILE:LINE:COLUMN: what was expected, found what" where the fault has a
// place in the text, or "FILE: rectangles[3].style: expected ..., got ..."
// for a field, with invisible, line-breaking and direction-changing
// characters from the file written as escapes (MessageText); an empty key
// shows as "".
class CompositionFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a composition strictly: any fault throws CompositionFileError and
// nothing is returned half-read. `sourceName` names the input in messages.
// - The text is strict JSON: a key repeated in one object is refused,
//   whichever value would win, and so is a trailing comma or a comment.
// - Numbers must be whole and fit in 32 bits; how they are written does not
//   matter (250, 250.0, 2.5e2), but 50.5 is refused rather than rounded.
// - Names are 1 to 255 characters of one line: no control characters and no
//   line or paragraph separator, since each is one entry of the window's list. A record without a name gets the
//   one New gives its slot, "Rect#<slot>".
// - A "$schema" key at the top, naming a JSON Schema for editors, is ignored.
// - A UTF-8 byte order mark at the start is allowed and ignored.
Composition ParseComposition(const QByteArray& bytes, const QString& sourceName);

// What a composition was read from.
enum class CompositionSource {
    CompositionFile,  // its own text
    PngPicture,       // a PNG that carries it (files/png_composition.h)
};

// Reads the file at `path` (at most MaxCompositionFileSize bytes): a
// composition file, or a PNG picture that carries one, told by its signature
// whatever its name. Throws CompositionFileError, also when the file cannot
// be opened or read, and for a PNG without a composition ("FILE: is a PNG
// picture without a Veltrane composition"). A named pipe is read until its
// writers close it; one without a writer reads as an empty file.
Composition ReadCompositionFile(const QString& path);
// The same, and sets `version` to the version of the file that was read
// (for a PNG, of the part read up to the image data) and `source` to what
// the file is.
Composition ReadCompositionFile(const QString& path, FileVersion& version, CompositionSource& source);

// Reads what an open descriptor delivers until its end, such as standard
// input: a pipe may deliver the text in pieces. As ReadCompositionFile; of a
// PNG from anything but a regular file, what follows the composition is read
// to the end and dropped.
Composition ReadCompositionFrom(int descriptor, const QString& sourceName);

// The file contents: indented JSON, colours as upper-case "#RRGGBB".
// Everything it writes reads back as the same composition, so it refuses
// what the format cannot hold, with std::invalid_argument naming the field
// ("rectangles[3].style"): more than 51 records, a style byte outside 0..5,
// a colour above 0xFFFFFF and a name that ParseComposition would refuse. The
// window makes none of these.
QByteArray FormatComposition(const Composition& composition);

// Writes through WriteFileAtomically: an old file stays as it was on failure.
// Throws FileWriteError, or std::invalid_argument as FormatComposition does.
// Gives the version of the file it wrote.
FileVersion WriteCompositionFile(const Composition& composition, const QString& path);
