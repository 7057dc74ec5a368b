#include "files/composition_fields.h"

#include "files/composition_file.h"
#include "files/composition_values.h"
#include "files/json_text.h"

#include <QJsonArray>
#include <QLocale>
#include <QStringList>
#include <QStringEncoder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <utility>

namespace {

using Keys = std::initializer_list<QLatin1StringView>;

const Keys DocumentKeys = {QLatin1StringView("format"), QLatin1StringView("version"),
                           QLatin1StringView("background"), QLatin1StringView("rectangles")};
const Keys RectKeys = {QLatin1StringView("name"),   QLatin1StringView("x"),     QLatin1StringView("y"),
                       QLatin1StringView("width"),  QLatin1StringView("height"), QLatin1StringView("style"),
                       QLatin1StringView("from"),   QLatin1StringView("to")};

const QString WholeNumber = QStringLiteral("a whole number from -2147483648 to 2147483647");
const QString ColorExpectation = QStringLiteral("a colour \"#RRGGBB\" (six hexadecimal digits, red first)");

[[noreturn]] void fault(const QString& path, const QString& message)
{
    throw CompositionFieldFault{path, message};
}

QString joined(const Keys& keys)
{
    QStringList names;
    for (const QLatin1StringView key : keys)
        names << key;
    return names.join(QStringLiteral(", "));
}

// A long string is cut so that one message stays one readable line.
QString described(const QJsonValue& value)
{
    constexpr qsizetype Shown = 40;
    switch (value.type()) {
    case QJsonValue::String: {
        const QString text = value.toString();
        const QString shown = text.size() > Shown ? text.first(Shown) + QStringLiteral("...") : text;
        return QString::fromStdString(JsonQuoted(shown.toStdString()));
    }
    case QJsonValue::Double: return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Array: return QStringLiteral("an array");
    default: return QStringLiteral("an object");
    }
}

[[noreturn]] void expected(const QString& path, const QString& what, const QJsonValue& value)
{
    fault(path, QStringLiteral("expected %1, got %2").arg(what, described(value)));
}

QString memberPath(const QString& objectPath, const QString& key)
{
    return objectPath.isEmpty() ? key : objectPath + QLatin1Char('.') + key;
}

class ObjectReader {
public:
    ObjectReader(const QJsonObject& object, QString path, const Keys& keys) : object_(object), path_(std::move(path))
    {
        for (auto member = object.begin(); member != object.end(); ++member)
            if (std::find(keys.begin(), keys.end(), member.key()) == keys.end())
                fault(memberPath(path_, member.key()),
                      QStringLiteral("unknown key; expected only %1").arg(joined(keys)));
    }

    QString path(QLatin1StringView key) const { return memberPath(path_, QString(key)); }

    QJsonValue value(QLatin1StringView key, const QString& expectation) const
    {
        if (!object_.contains(key))
            fault(path(key), QStringLiteral("missing; expected %1").arg(expectation));
        return object_.value(key);
    }

    std::int32_t integer(QLatin1StringView key) const
    {
        const QJsonValue member = value(key, WholeNumber);
        // JSON numbers arrive as doubles, which hold every 32-bit integer exactly.
        const double number = member.toDouble(std::nan(""));
        if (!(number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max()) ||
            std::trunc(number) != number)
            expected(path(key), WholeNumber, member);
        return static_cast<std::int32_t>(number);
    }

    QString string(QLatin1StringView key, const QString& expectation) const
    {
        const QJsonValue member = value(key, expectation);
        if (!member.isString())
            expected(path(key), expectation, member);
        return member.toString();
    }

    TColor color(QLatin1StringView key) const
    {
        const QJsonValue member = value(key, ColorExpectation);
        const std::optional<TColor> color = ParseColorFileText(member.toString());
        if (!member.isString() || !color)
            expected(path(key), ColorExpectation, member);
        return *color;
    }

private:
    QJsonObject object_;
    QString path_;
};

std::uint8_t readStyle(const ObjectReader& rect)
{
    QStringList names;
    for (const std::string_view name : StyleFileNames)
        names << QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    const QString expectation = QStringLiteral("one of ") + names.join(QStringLiteral(", "));
    const QJsonValue member = rect.value(QLatin1StringView("style"), expectation);
    const qsizetype style = names.indexOf(member.toString());
    if (!member.isString() || style < 0)
        expected(rect.path(QLatin1StringView("style")), expectation, member);
    return static_cast<std::uint8_t>(style);
}

std::string readName(const ObjectReader& rect)
{
    const QLatin1StringView key("name");
    const QString name = rect.string(key, QStringLiteral("a name (text)"));
    // "\ud800" escapes a lone half of a surrogate pair, which no UTF-8 can hold.
    QStringEncoder toUtf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const QByteArray utf8 = toUtf8(name);
    if (toUtf8.hasError())
        fault(rect.path(key), QStringLiteral("expected Unicode text, got an unpaired surrogate escape"));
    if (const std::optional<QString> problem = RectNameProblem(utf8.toStdString()))
        fault(rect.path(key), *problem);
    return utf8.toStdString();
}

NamedRect readRect(const QJsonValue& value, const QString& path)
{
    if (!value.isObject())
        expected(path, QStringLiteral("an object with the keys ") + joined(RectKeys), value);
    const ObjectReader rect(value.toObject(), path, RectKeys);
    NamedRect named;
    named.name = readName(rect);
    GradientRect& record = named.record;
    record.Left = rect.integer(QLatin1StringView("x"));
    record.Top = rect.integer(QLatin1StringView("y"));
    record.Right = AddWrapping(record.Left, rect.integer(QLatin1StringView("width")));
    record.Bottom = AddWrapping(record.Top, rect.integer(QLatin1StringView("height")));
    record.Style = readStyle(rect);
    record.FromColor = rect.color(QLatin1StringView("from"));
    record.ToColor = rect.color(QLatin1StringView("to"));
    return named;
}

}  // namespace

Composition ReadCompositionFields(const QJsonObject& document)
{
    const ObjectReader reader(document, QString(), DocumentKeys);
    const QString format = QStringLiteral("\"veltrane-composition\"");
    const QJsonValue formatValue = reader.value(QLatin1StringView("format"), format);
    if (formatValue.toString() != QLatin1StringView("veltrane-composition"))
        expected(QStringLiteral("format"), format, formatValue);

    const QString version = QStringLiteral("%1, the only version this program reads").arg(CompositionFormatVersion);
    const QJsonValue versionValue = reader.value(QLatin1StringView("version"), version);
    if (!versionValue.isDouble() || versionValue.toDouble() != CompositionFormatVersion)
        expected(QStringLiteral("version"), version, versionValue);

    Composition composition;
    composition.background = reader.color(QLatin1StringView("background"));

    const QString records = QStringLiteral("an array of at most %1 rectangles").arg(RectSlotCount);
    const QJsonValue recordsValue = reader.value(QLatin1StringView("rectangles"), records);
    if (!recordsValue.isArray())
        expected(QStringLiteral("rectangles"), records, recordsValue);
    const QJsonArray array = recordsValue.toArray();
    if (array.size() > RectSlotCount)
        fault(QStringLiteral("rectangles"),
              QStringLiteral("expected at most %1 rectangles, got %2").arg(RectSlotCount).arg(array.size()));
    for (qsizetype i = 0; i < array.size(); ++i)
        composition.rectangles.push_back(readRect(array.at(i), RectPath(static_cast<std::size_t>(i))));
    return composition;
}
