#include "files/composition_file.h"

#include "files/atomic_file.h"
#include "files/composition_fields.h"
#include "files/json_reader.h"
#include "files/message_text.h"
#include "files/png_composition.h"
#include "files/read_file_bounded.h"
#include "files/utf8_text.h"

#include <sys/stat.h>

#include <optional>
#include <span>
#include <string_view>

namespace {

// "FILE:LINE:COLUMN: PATH: WHAT" as compilers write it, leaving out the place
// or the path where there is none. Names and keys come from outside, so
// control characters in them are shown as escapes and the message stays one line.
CompositionFileError error(const QString& sourceName, std::optional<TextPosition> place, const QString& path,
                           const QString& what)
{
    QString message = sourceName;
    if (place)
        message += QStringLiteral(":%1:%2").arg(place->line).arg(place->column);
    message += QStringLiteral(": ");
    if (!path.isEmpty())
        message += path + QStringLiteral(": ");
    return CompositionFileError(MessageText(message + what).toStdString());
}

// Editors on some systems start UTF-8 files with a byte order mark; it is not
// part of the text, and leaving it out keeps the columns of line 1 right.
std::string_view withoutByteOrderMark(const QByteArray& bytes)
{
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
}

// The composition's text as the descriptor delivers it: a composition
// file's contents (one byte more than allowed tells a file at the limit from
// a larger one), or the text a PNG picture carries, told apart by the PNG's
// signature, whatever the name. `consumed`, when given, gets every byte read.
QByteArray readCompositionText(int descriptor, const QString& sourceName, const QString& failure,
                               CompositionSource& source, QByteArray* consumed)
{
    const auto read = [&](qint64 count) {
        try {
            QByteArray bytes = ReadDescriptorBounded(descriptor, count);
            if (consumed != nullptr)
                *consumed += bytes;
            return bytes;
        } catch (const FileReadError& readError) {
            throw error(sourceName, std::nullopt, QString(), failure + QString::fromLocal8Bit(readError.what()));
        }
    };
    const QByteArray start = read(PngSignatureSize);
    if (!HasPngSignature(start)) {
        source = CompositionSource::CompositionFile;
        return start + read(MaxCompositionFileSize + 1 - start.size());
    }
    source = CompositionSource::PngPicture;
    std::optional<QByteArray> text;
    try {
        text = ReadPngCompositionText(read, MaxCompositionFileSize);
    } catch (const PngCompositionFault& fault) {
        throw error(sourceName, std::nullopt, fault.where(), fault.fault());
    }
    if (!text)
        throw error(sourceName, std::nullopt, QString(),
                    QStringLiteral("is a PNG picture without a Veltrane composition"));
    return *text;
}

}  // namespace

Composition ParseComposition(const QByteArray& bytes, const QString& sourceName)
{
    if (bytes.size() > MaxCompositionFileSize)
        throw error(sourceName, std::nullopt, QString(),
                    QStringLiteral("expected a file of at most %1 bytes, got a larger one")
                        .arg(MaxCompositionFileSize));
    const std::string_view text = withoutByteOrderMark(bytes);
    if (const std::optional<std::size_t> invalid = FindInvalidUtf8(text))
        throw error(sourceName, PositionOf(text, *invalid), QString(),
                    QStringLiteral("expected UTF-8 text, got the byte 0x%1")
                        .arg(static_cast<unsigned char>(text[*invalid]), 2, 16, QLatin1Char('0')));

    JsonValue document;
    try {
        document = ReadJsonObject(text, QStringLiteral("composition"));
    } catch (const JsonSyntaxFault& fault) {
        if (!fault.offset)
            throw error(sourceName, std::nullopt, fault.path, fault.message);
        throw error(sourceName, PositionOf(text, *fault.offset), fault.path, fault.message);
    }
    try {
        return ReadCompositionFields(document);
    } catch (const CompositionFieldFault& fault) {
        throw error(sourceName, std::nullopt, fault.path, fault.message);
    }
}

Composition ReadCompositionFile(const QString& path)
{
    FileVersion version;
    CompositionSource source;
    return ReadCompositionFile(path, version, source);
}

Composition ReadCompositionFile(const QString& path, FileVersion& version, CompositionSource& source)
{
    // The status comes first: a change while the bytes are read then shows
    // as a change later.
    const std::optional<FileStatus> before = StatusOf(path);
    const QString failure = QStringLiteral("cannot read the file: ");
    const FileDescriptor file = [&] {
        try {
            return OpenFileForReading(path);
        } catch (const FileReadError& readError) {
            throw error(path, std::nullopt, QString(), failure + QString::fromLocal8Bit(readError.what()));
        }
    }();
    QByteArray consumed;
    const Composition composition =
        ParseComposition(readCompositionText(file.get(), path, failure, source, &consumed), path);
    version = FileVersion(consumed, before);
    return composition;
}

Composition ReadCompositionFrom(int descriptor, const QString& sourceName)
{
    const QString failure = QStringLiteral("cannot be read: ");
    CompositionSource source;
    const Composition composition =
        ParseComposition(readCompositionText(descriptor, sourceName, failure, source, nullptr), sourceName);
    // From a pipe the picture's image data is read and dropped: its writer,
    // stopped short, would end with SIGPIPE, and its pipeline with it. A
    // file is left unread after the composition.
    struct stat status {};
    const bool isFile = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    try {
        if (source == CompositionSource::PngPicture && !isFile)
            while (!ReadDescriptorBounded(descriptor, 64 * 1024).isEmpty()) {
            }
    } catch (const FileReadError& readError) {
        throw error(sourceName, std::nullopt, QString(), failure + QString::fromLocal8Bit(readError.what()));
    }
    return composition;
}

FileVersion WriteCompositionFile(const Composition& composition, const QString& path)
{
    const QByteArray text = FormatComposition(composition);
    WriteFileAtomically(path, std::span<const char>(text.constData(), static_cast<std::size_t>(text.size())));
    return FileVersion(text, std::nullopt);
}
