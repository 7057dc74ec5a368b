#include "files/composition_values.h"

#include "files/utf8_text.h"

#include <cctype>

namespace {

// The character starting at byte `at` that would break a name's line, if one
// does: the control characters U+0000..U+001F and U+007F are single bytes,
// U+0080..U+009F are 0xC2 followed by 0x80..0x9F, and the line and paragraph
// separators U+2028 and U+2029 are 0xE2 0x80 0xA8 and 0xE2 0x80 0xA9.
std::optional<unsigned> lineBreakingCharacterAt(std::string_view utf8, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[at + i]); };
    const std::size_t left = utf8.size() - at;
    if (byte(0) < 0x20 || byte(0) == 0x7F)
        return byte(0);
    if (byte(0) == 0xC2 && left >= 2 && byte(1) <= 0x9F)
        return byte(1);
    if (byte(0) == 0xE2 && left >= 3 && byte(1) == 0x80 && (byte(2) == 0xA8 || byte(2) == 0xA9))
        return 0x2000u | (byte(2) - 0x80u);
    return std::nullopt;
}

}  // namespace

QString ColorFileText(TColor color)
{
    const ColorChannels channels = SplitColor(color);
    const int rgb = channels.Red << 16 | channels.Green << 8 | channels.Blue;
    return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper();
}

std::optional<TColor> ParseColorFileText(QStringView text)
{
    if (text.size() != 7 || text[0] != QLatin1Char('#'))
        return std::nullopt;
    for (const QChar c : text.sliced(1))
        if (c.unicode() > 0x7F || !std::isxdigit(c.unicode()))
            return std::nullopt;
    const unsigned rgb = text.sliced(1).toUInt(nullptr, 16);
    return MakeColor({static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                      static_cast<std::uint8_t>(rgb)});
}

std::optional<QString> RectNameProblem(std::string_view utf8)
{
    if (FindInvalidUtf8(utf8))
        return QStringLiteral("expected well-formed UTF-8 text");
    const std::size_t length = CountCodePoints(utf8);
    if (length == 0 || length > MaxRectNameLength)
        return QStringLiteral("expected 1 to %1 characters, got %2").arg(MaxRectNameLength).arg(length);
    for (std::size_t at = 0; at < utf8.size(); ++at)
        if (const std::optional<unsigned> breaking = lineBreakingCharacterAt(utf8, at))
            return QStringLiteral("expected one line of text without control characters or line separators, got U+") +
                   QString::number(*breaking, 16).toUpper().rightJustified(4, QLatin1Char('0'));
    return std::nullopt;
}

QString RectPath(std::size_t index)
{
    return QStringLiteral("rectangles[%1]").arg(index);
}
