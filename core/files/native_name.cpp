/*
 * Decodes the name's bytes as UTF-8 where they are well-formed and writes each byte where decoding
 * fails as \x with two upper-case hex digits, then passes the result through MessageText. Decoding
 * resumes one byte after each bad byte, so a\xFFb shows as a, \xFF, b.
 */
#include "files/native_name.h"

#include "files/message_text.h"
#include "files/utf8_text.h"

#include <string_view>

QString NativeNameText(QByteArrayView name)
{
    QString text;
    std::string_view rest(name.data(), static_cast<std::size_t>(name.size()));
    while (!rest.empty()) {
        const std::size_t valid = FindInvalidUtf8(rest).value_or(rest.size());
        text += QString::fromUtf8(rest.data(), static_cast<qsizetype>(valid));
        if (valid == rest.size())
            break;
        const auto byte = static_cast<unsigned char>(rest[valid]);
        text += QStringLiteral("\\x") + QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
        rest.remove_prefix(valid + 1);
    }
    return MessageText(text);
}
