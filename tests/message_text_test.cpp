#include "files/message_text.h"

#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace {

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
    {"text beside the control ranges", QStringLiteral(" ~") + QChar(0xA0) + QStringLiteral("\u00E4\u6F22\u20AC"),
     QStringLiteral(" ~") + QChar(0xA0) + QStringLiteral("\u00E4\u6F22\u20AC")},
    {"a character outside the basic plane", QStringLiteral("\U0001F600"), QStringLiteral("\U0001F600")},
    {"a backslash stays as it is", QStringLiteral(R"(\n)"), QStringLiteral(R"(\n)")},
    {"nothing", QString(), QString()},
};

TEST(MessageText, WritesControlCharactersAsEscapesAndLeavesTheRest)
{
    for (const MessageTextCase& c : MessageTextCases)
        EXPECT_EQ(MessageText(c.text).toStdString(), c.shown.toStdString()) << c.what;
}

}  // namespace
