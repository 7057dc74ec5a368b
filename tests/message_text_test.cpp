/*
 * Checks MessageText against a table of inputs and the exact text each must show. Control
 * characters and a set of invisible or layout-changing Unicode characters become backslash
 * escapes. Ordinary text, lone surrogates, escapes already present and plain backslashes pass
 * through unchanged. Each row carries a description that is printed beside any mismatch.
 */
#include "files/message_text.h"

#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace {

// One row of the table. Because shown is written as a raw string, each backslash in it is a
// literal backslash expected in MessageText's output.
struct MessageTextCase {
    const char* what;
    QString text;
    QString shown;
};

const std::vector<MessageTextCase> MessageTextCases = {
    {"a zero character", QStringLiteral("for") + QChar(0) + QStringLiteral("mat"), QStringLiteral(R"(for\u0000mat)")},
    {"a line break", QStringLiteral("two\nlines"), QStringLiteral(R"(two\nlines)")},
    {"a tab", QStringLiteral("a\tb"), QStringLiteral(R"(a\tb)")},
    {"a carriage return", QStringLiteral("over\rwritten"), QStringLiteral(R"(over\rwritten)")},
    {"a terminal escape", QStringLiteral("\x1B[31mred"), QStringLiteral(R"(\u001B[31mred)")},
    {"the last C0 character", QStringLiteral("\x1F"), QStringLiteral(R"(\u001F)")},
    {"DEL", QStringLiteral("a\x7F"), QStringLiteral(R"(a\u007F)")},
    {"a C1 character", QStringLiteral("next") + QChar(0x85) + QStringLiteral("line"),
     QStringLiteral(R"(next\u0085line)")},
    {"the last C1 character", QString(QChar(0x9F)), QStringLiteral(R"(\u009F)")},
    {"plain text", QStringLiteral("card.veltrane: rectangles[3].style"),
     QStringLiteral("card.veltrane: rectangles[3].style")},
    {"text beside the hidden characters", QStringLiteral(" ~\u00A1\u00E4\u6F22\u20AC\u2027\u2030"),
     QStringLiteral(" ~\u00A1\u00E4\u6F22\u20AC\u2027\u2030")},
    {"a narrow no-break space", QStringLiteral("10\u202F%"), QStringLiteral(R"(10\u202F%)")},
    {"a line separator", QStringLiteral("First\u2028Second"), QStringLiteral(R"(First\u2028Second)")},
    {"a paragraph separator", QStringLiteral("First\u2029Second"), QStringLiteral(R"(First\u2029Second)")},
    {"a right-to-left override", QStringLiteral("abc\u202EFEDCBA"), QStringLiteral(R"(abc\u202EFEDCBA)")},
    {"a byte order mark", QStringLiteral("\uFEFF{"), QStringLiteral(R"(\uFEFF{)")},
    {"a no-break space", QStringLiteral("a\u00A0b"), QStringLiteral(R"(a\u00A0b)")},
    {"an ideographic space", QStringLiteral("a\u3000b"), QStringLiteral(R"(a\u3000b)")},
    {"a zero-width space", QStringLiteral("a\u200Bb"), QStringLiteral(R"(a\u200Bb)")},
    {"a soft hyphen", QStringLiteral("a\u00ADb"), QStringLiteral(R"(a\u00ADb)")},
    {"a format character outside the basic plane", QStringLiteral("tag\U000E0001"),
     QStringLiteral(R"(tag\U000E0001)")},
    {"a lone surrogate stays as it is", QString(QChar(0xD800)) + QStringLiteral("x"),
     QString(QChar(0xD800)) + QStringLiteral("x")},
    {"an escape made before stays as it is", QStringLiteral(R"(a\u2028b)"), QStringLiteral(R"(a\u2028b)")},
    {"a character outside the basic plane", QStringLiteral("\U0001F600"), QStringLiteral("\U0001F600")},
    {"a backslash stays as it is", QStringLiteral(R"(\n)"), QStringLiteral(R"(\n)")},
    {"nothing", QString(), QString()},
};

TEST(MessageText, WritesHiddenCharactersAsEscapesAndLeavesTheRest)
{
    // EXPECT_EQ does not stop the loop, so every row is checked even after a failure. Comparing
    // std::string copies lets a mismatch print both texts.
    for (const MessageTextCase& c : MessageTextCases)
        EXPECT_EQ(MessageText(c.text).toStdString(), c.shown.toStdString()) << c.what;
}

}  // namespace
