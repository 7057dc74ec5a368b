#include "files/message_text.h"

namespace {

bool isHidden(char32_t character)
{
    switch (QChar::category(character)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    case QChar::Separator_Space:
        return character != U' ';
    default:
        return false;
    }
}

QString hexadecimal(char32_t character, int digits)
{
    // Zero-padded upper-case hexadecimal: U+202E with 4 digits gives 202E.
    return QStringLiteral("%1").arg(unsigned{character}, digits, 16, QLatin1Char('0')).toUpper();
}

QString escaped(char32_t character)
{
    switch (character) {
    case U'\n':
        return QStringLiteral("\\n");
    case U'\r':
        return QStringLiteral("\\r");
    case U'\t':
        return QStringLiteral("\\t");
    default:
        // Beyond the basic plane, eight digits after \U: U+E0001 gives \U000E0001.
        if (character > 0xFFFF)
            return QStringLiteral("\\U") + hexadecimal(character, 8);
        return QStringLiteral("\\u") + hexadecimal(character, 4);
    }
}

}  // namespace

QString MessageText(QStringView text)
{
    QString line;
    line.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        const QChar unit = text[at];
        const bool pair =
            unit.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        // A lone surrogate is no character and is taken as it is.
        const char32_t character = pair ? QChar::surrogateToUcs4(unit, text[at + 1]) : unit.unicode();
        if (isHidden(character))
            line += escaped(character);
        else
            line += text.sliced(at, length);
        at += length;
    }
    return line;
}
