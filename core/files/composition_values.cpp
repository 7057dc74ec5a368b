#include "files/composition_values.h"

#include "files/utf8_text.h"

#include <cctype>

namespace {

// The control character starting at byte `at`, if one does: U+0000..U+001F and
// U+007F are single bytes, U+0080..U+009F are 0xC2 followed by 0x80..0x9F.
std::optional<unsigned> controlCharacterAt(std::string_view utf8, std::size_t at)
{
    const auto byte = static_cast<unsigned char>(utf8[at]);
    if (byte < 0x20 || byte == 0x7F)
        return byte;
    if (byte == 0xC2 && at + 1 < utf8.size()) {
        const auto next = static_cast<unsigned char>(utf8[at + 1]);
        if (next <= 0x9F)
            return next;
    }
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
        if (const std::optional<unsigned> control = controlCharacterAt(utf8, at))
            return QStringLiteral("expected one line of text without control characters, got U+") +
                   QString::number(*control, 16).toUpper().rightJustified(4, QLatin1Char('0'));
    return std::nullopt;
}

QString RectPath(std::size_t index)
{
    return QStringLiteral("rectangles[%1]").arg(index);
}
