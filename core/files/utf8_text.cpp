/*
 * Checks UTF-8 sequence by sequence, and reports the first byte that does not start a well-formed
 * one. The counting and cutting functions treat every byte that is not 10xxxxxx as the start of a
 * character, so they assume input that has passed that check. PositionOf builds on CountCodePoints
 * to give line and column. TextFromUtf8 decodes with Qt's decoder.
 */
#include "files/utf8_text.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

bool isContinuation(unsigned char byte)
{
    // Continuation bytes have the form 10xxxxxx.
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed sequence at `at`, or 0. The ranges of the
// second byte rule out overlong forms, surrogates and values above U+10FFFF.
std::size_t sequenceLength(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char secondMin = 0x80, secondMax = 0xBF;
    // C0, C1, F5 to FF and stray continuation bytes reach the final else. For example, C0 80 is an
    // overlong form of U+0000 and is rejected there.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 80 80 would be an overlong U+0000, and ED A0 80 would be the surrogate D800. The
        // narrowed second-byte ranges reject both, and F4 90 is rejected as above U+10FFFF.
        secondMin = lead == 0xE0 ? 0xA0 : 0x80;
        secondMax = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        secondMin = lead == 0xF0 ? 0x90 : 0x80;
        secondMax = lead == 0xF4 ? 0x8F : 0xBF;
    } else
        return 0;
    // The length test comes before byte(1) is read, so a sequence cut off at the end returns 0
    // without reading past the view.
    if (text.size() - at < length || byte(1) < secondMin || byte(1) > secondMax)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!isContinuation(byte(i)))
            return 0;
    return length;
}

}  // namespace

std::optional<std::size_t> FindInvalidUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = sequenceLength(text, at);
        // Gives the lead byte's offset, not the offset of the bad continuation byte: "A\xE2\x28"
        // yields 1.
        if (length == 0)
            return at;
        at += length;
    }
    return std::nullopt;
}

std::size_t CountCodePoints(std::string_view utf8)
{
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return !isContinuation(static_cast<unsigned char>(c)); }));
}

std::string_view FirstCodePoints(std::string_view utf8, std::size_t count)
{
    // The cut falls at the start of character number count+1. For "h\xC3\xA9l" with count 2, the
    // loop reaches 'l' at byte 3 with count at 0 and returns "h\xC3\xA9".
    for (std::size_t at = 0; at < utf8.size(); ++at)
        if (!isContinuation(static_cast<unsigned char>(utf8[at])) && count-- == 0)
            return utf8.substr(0, at);
    return utf8;
}

TextPosition PositionOf(std::string_view utf8, std::size_t offset)
{
    // substr shortens a count past the end, so an offset beyond the text counts all of it. For
    // "ab\nc\xC3\xA9" at offset 6: the line is 2, the line starts at byte 3, and the column is 2 +
    // 1 = 3.
    const std::string_view before = utf8.substr(0, offset);
    const std::size_t lastBreak = before.rfind('\n');
    const std::size_t lineStart = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
    return {static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1,
            CountCodePoints(before.substr(lineStart)) + 1};
}

QString TextFromUtf8(std::string_view utf8)
{
    // ConvertInitialBom makes the decoder keep a leading byte order mark as U+FEFF instead of
    // dropping it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
}
