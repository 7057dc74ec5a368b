#include "files/message_text.h"

namespace {

bool isControl(char16_t unit)
{
    return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F);
}

QString escaped(char16_t unit)
{
    switch (unit) {
    case u'\n':
        return QStringLiteral("\\n");
    case u'\r':
        return QStringLiteral("\\r");
    case u'\t':
        return QStringLiteral("\\t");
    default:
        return QStringLiteral("\\u") + QStringLiteral("%1").arg(unsigned{unit}, 4, 16, QLatin1Char('0')).toUpper();
    }
}

}  // namespace

QString MessageText(QStringView text)
{
    QString line;
    line.reserve(text.size());
    for (const QChar character : text) {
        if (isControl(character.unicode()))
            line += escaped(character.unicode());
        else
            line += character;
    }
    return line;
}
