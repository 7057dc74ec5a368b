#include "files/native_name.h"

#include <gtest/gtest.h>

namespace {

TEST(NativeNameText, ShowsEveryByteOnOneReadableLine)
{
    // A valid sequence between invalid bytes is still decoded.
    const struct {
        const char* name;
        QByteArray bytes;
        QString shown;
    } cases[] = {
        {"plain", "card.veltrane", "card.veltrane"},
        {"UTF-8", "gr\xC3\xB6\xC3\x9F" "e.bmp", QString::fromUtf8("gr\xC3\xB6\xC3\x9F" "e.bmp")},
        {"bytes that are no UTF-8", "\xFF\xFE.veltrane", "\\xFF\\xFE.veltrane"},
        {"a sequence cut short", "a\xC3", "a\\xC3"},
        {"an overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
        {"a surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"valid between invalid", "\xFF\xE2\x82\xAC\xFF", QString::fromUtf8("\\xFF\xE2\x82\xAC\\xFF")},
        {"terminal escapes and line breaks", "\x1B[2J\nx\r", "\\u001B[2J\\nx\\r"},
        {"C1 control", "\xC2\x9B" "31m", "\\u009B31m"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NativeNameText(c.bytes), c.shown) << c.name;
}

}  // namespace
