#include "files/composition_file.h"

#include "files/atomic_file.h"
#include "files/composition_fields.h"
#include "files/json_text.h"
#include "files/read_file_bounded.h"
#include "files/utf8_text.h"

#include <QJsonDocument>

#include <span>
#include <string_view>

namespace {

CompositionFileError error(const QString& sourceName, const QString& where, const QString& what)
{
    const QString place = where.isEmpty() ? QString() : where + QStringLiteral(": ");
    return CompositionFileError((sourceName + QStringLiteral(": ") + place + what).toStdString());
}

QString lineAndColumn(std::string_view text, std::size_t offset)
{
    const TextPosition position = PositionOf(text, offset);
    return QStringLiteral("line %1, column %2").arg(position.line).arg(position.column);
}

// Editors on some systems start UTF-8 files with a byte order mark; it is not
// part of the text, and leaving it out keeps the columns of line 1 right.
std::string_view withoutByteOrderMark(const QByteArray& bytes)
{
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
}

// Qt names what it found; a reader fixing the file wants to know what belongs there.
QString expectationAt(const QJsonParseError& parseError)
{
    switch (parseError.error) {
    case QJsonParseError::UnterminatedObject:
        return QStringLiteral("expected , or } after a member of an object (\"key\": value)");
    case QJsonParseError::MissingNameSeparator: return QStringLiteral("expected : after a key");
    case QJsonParseError::UnterminatedArray: return QStringLiteral("expected , or ] after an element of an array");
    case QJsonParseError::MissingValueSeparator: return QStringLiteral("expected , between the elements of an array");
    case QJsonParseError::IllegalValue:
        return QStringLiteral("expected a value: a string, number, object, array, true, false or null");
    case QJsonParseError::TerminationByNumber: return QStringLiteral("expected more after a number");
    case QJsonParseError::IllegalNumber: return QStringLiteral("expected a number such as 50 or -7");
    case QJsonParseError::IllegalEscapeSequence:
        return QStringLiteral("expected an escape sequence such as \\\\, \\\" or \\u00E4");
    case QJsonParseError::UnterminatedString: return QStringLiteral("expected \" to end the string");
    case QJsonParseError::MissingObject: return QStringLiteral("expected a key or value after the comma");
    case QJsonParseError::GarbageAtEnd: return QStringLiteral("expected nothing after the composition's closing }");
    default: return parseError.errorString();
    }
}

QJsonDocument parseJson(std::string_view text, const QString& sourceName)
{
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos)
        throw error(sourceName, QString(), QStringLiteral("the file is empty; expected a composition (a JSON object)"));
    // Qt reports a document that is no object in vaguer words.
    if (text[start] != '{')
        throw error(sourceName, lineAndColumn(text, start),
                    QStringLiteral("expected { to begin the composition (a JSON object)"));

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        const auto offset = static_cast<std::size_t>(parseError.offset);
        const QString what = offset >= text.size() ? QStringLiteral("the file ends too early (cut short?); ")
                                                   : QStringLiteral("not valid JSON; ");
        throw error(sourceName, lineAndColumn(text, offset), what + expectationAt(parseError));
    }
    return document;
}

}  // namespace

Composition ParseComposition(const QByteArray& bytes, const QString& sourceName)
{
    if (bytes.size() > MaxCompositionFileSize)
        throw error(sourceName, QString(),
                    QStringLiteral("expected a file of at most %1 bytes, got a larger one").arg(MaxCompositionFileSize));
    const std::string_view text = withoutByteOrderMark(bytes);
    if (const std::optional<std::size_t> invalid = FindInvalidUtf8(text))
        throw error(sourceName, lineAndColumn(text, *invalid),
                    QStringLiteral("expected UTF-8 text, got the byte 0x%1")
                        .arg(static_cast<unsigned char>(text[*invalid]), 2, 16, QLatin1Char('0')));

    const QJsonDocument document = parseJson(text, sourceName);
    Composition composition;
    try {
        composition = ReadCompositionFields(document.object());
    } catch (const CompositionFieldFault& fault) {
        throw error(sourceName, fault.path, fault.message);
    }
    // Only now is every number in a field that takes whole numbers.
    if (const std::optional<JsonSourceFault> fault = FindJsonSourceFault(text))
        throw error(sourceName, lineAndColumn(text, fault->offset) + QStringLiteral(": ") + fault->path,
                    fault->message);
    return composition;
}

Composition ReadCompositionFile(const QString& path)
{
    QByteArray bytes;
    try {
        // One byte more than allowed tells a file at the limit from a larger one.
        bytes = ReadFileBounded(path, MaxCompositionFileSize + 1);
    } catch (const FileReadError& failure) {
        throw error(path, QString(), QStringLiteral("cannot read the file: ") + QString::fromLocal8Bit(failure.what()));
    }
    return ParseComposition(bytes, path);
}

void WriteCompositionFile(const Composition& composition, const QString& path)
{
    const QByteArray text = FormatComposition(composition);
    WriteFileAtomically(path, std::span<const char>(text.constData(), static_cast<std::size_t>(text.size())));
}
