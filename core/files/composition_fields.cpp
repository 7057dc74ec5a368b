/*
 * Checks a parsed JSON document field by field and builds a Composition from it, throwing
 * CompositionFieldFault at the first fault with a dotted path such as "rectangles[3].style".
 * ObjectReader wraps one object: it refuses unknown keys as soon as it is made, then each getter
 * finds a key, checks its JSON type and value, and throws with a text of what was expected.
 * ReadCompositionFields checks the top object, then hands each array element to readRect with its
 * slot index, which names an unnamed record and builds its path.
 */
#include "files/composition_fields.h"

#include "files/composition_file.h"
#include "files/composition_values.h"
#include "files/json_text.h"
#include "files/utf8_text.h"

#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace {

using Keys = std::initializer_list<std::string_view>;
using Type = JsonValue::Type;

// "$schema" names the JSON Schema that editors check the file against; it
// is allowed at the top and means nothing to the composition.
constexpr std::string_view SchemaKey = "$schema";
// These are every key an object may hold; ObjectReader refuses any other key and lists these in
// its message.
const Keys DocumentKeys = {"format", "version", "background", "rectangles", SchemaKey};
const Keys RectKeys = {"name", "x", "y", "width", "height", "style", "from", "to"};

const QString WholeNumber = QStringLiteral("a whole number from -2147483648 to 2147483647");
const QString ColorExpectation = QStringLiteral("a colour \"#RRGGBB\" (six hexadecimal digits, red first)");

// Every fault ends here; ParseComposition adds the source name in front of the path and message.
[[noreturn]] void fault(const QString& path, const QString& message)
{
    throw CompositionFieldFault{path, message};
}

QString joined(const Keys& keys)
{
    QStringList names;
    for (const std::string_view key : keys)
        names << TextFromUtf8(key);
    return names.join(QStringLiteral(", "));
}

// This is how a wrong value appears in a message: a string passes through ShownInMessage and is
// quoted, an array or object is named by its kind only, and anything else shows as its text.
QString described(const JsonValue& value)
{
    switch (value.type) {
    case Type::String: return TextFromUtf8(JsonQuoted(ShownInMessage(value.text)));
    case Type::Array: return QStringLiteral("an array");
    case Type::Object: return QStringLiteral("an object");
    default: return TextFromUtf8(ShownInMessage(value.text));  // a number as written, true, false or null
    }
}

[[noreturn]] void expected(const QString& path, const QString& what, const JsonValue& value)
{
    fault(path, QStringLiteral("expected %1, got %2").arg(what, described(value)));
}

// An empty object path means the top document, so a top key shows as "background" with no leading
// dot.
QString memberPath(const QString& objectPath, std::string_view key)
{
    const QString shown = TextFromUtf8(ShownKey(key));
    return objectPath.isEmpty() ? shown : objectPath + QLatin1Char('.') + shown;
}

class ObjectReader {
public:
    // Unknown keys are refused here, in member order, before any field is read, so an unknown key
    // is reported ahead of a missing or wrong one. The reader keeps a reference to `object`, which
    // must outlive it.
    ObjectReader(const JsonValue& object, QString path, const Keys& keys) : object_(object), path_(std::move(path))
    {
        for (const JsonMember& member : object.members)
            if (std::find(keys.begin(), keys.end(), member.key) == keys.end())
                fault(memberPath(path_, member.key), QStringLiteral("unknown key; expected only %1").arg(joined(keys)));
    }

    QString path(std::string_view key) const { return memberPath(path_, key); }

    // Gives the first member with the key, or null; the optional keys "name" and "$schema" use
    // this directly.
    const JsonValue* find(std::string_view key) const
    {
        const auto member = std::find_if(object_.members.begin(), object_.members.end(),
                                          [&](const JsonMember& m) { return m.key == key; });
        return member == object_.members.end() ? nullptr : &member->value;
    }

    const JsonValue& value(std::string_view key, const QString& expectation) const
    {
        const JsonValue* member = find(key);
        if (member == nullptr)
            fault(path(key), QStringLiteral("missing; expected %1").arg(expectation));
        return *member;
    }

    std::int32_t integer(std::string_view key) const
    {
        // Only a JSON number counts, so the string "5" is refused; a number that WholeNumberOf
        // cannot take, such as 50.5, is refused too.
        const JsonValue& member = value(key, WholeNumber);
        const std::optional<std::int32_t> number =
            member.type == Type::Number ? WholeNumberOf(member.text) : std::nullopt;
        if (!number)
            expected(path(key), WholeNumber, member);
        return *number;
    }

    const std::string& string(const JsonValue& member, std::string_view key, const QString& expectation) const
    {
        if (member.type != Type::String)
            expected(path(key), expectation, member);
        return member.text;
    }

    TColor color(std::string_view key) const
    {
        const JsonValue& member = value(key, ColorExpectation);
        // ParseColorFileText takes only "#" and six ASCII hexadecimal digits in either case, so
        // "#ff8000" reads as well as "#FF8000".
        const std::optional<TColor> color =
            member.type == Type::String ? ParseColorFileText(TextFromUtf8(member.text)) : std::nullopt;
        if (!color)
            expected(path(key), ColorExpectation, member);
        return *color;
    }

private:
    const JsonValue& object_;
    QString path_;
};

std::uint8_t readStyle(const ObjectReader& rect)
{
    QStringList names;
    for (const std::string_view name : StyleFileNames)
        names << TextFromUtf8(name);
    const QString expectation = QStringLiteral("one of ") + names.join(QStringLiteral(", "));
    const JsonValue& member = rect.value("style", expectation);
    // The text is looked up before its type is checked, but both must pass; a match at index 2 of
    // StyleFileNames gives style 2.
    const auto style = std::find(StyleFileNames.begin(), StyleFileNames.end(), member.text);
    if (member.type != Type::String || style == StyleFileNames.end())
        expected(rect.path("style"), expectation, member);
    return static_cast<std::uint8_t>(style - StyleFileNames.begin());
}

// A record without a name gets the one New would give it in that slot.
std::string readName(const ObjectReader& rect, std::size_t slot)
{
    const JsonValue* member = rect.find("name");
    if (member == nullptr)
        return "Rect#" + std::to_string(slot);
    const std::string& name = rect.string(*member, "name", QStringLiteral("a name (text)"));
    if (const std::optional<QString> problem = RectNameProblem(name))
        fault(rect.path("name"), *problem);
    return name;
}

NamedRect readRect(const JsonValue& value, std::size_t slot)
{
    const QString path = RectPath(slot);
    if (value.type != Type::Object)
        expected(path, QStringLiteral("an object with the keys ") + joined(RectKeys), value);
    const ObjectReader rect(value, path, RectKeys);
    NamedRect named;
    named.name = readName(rect, slot);
    GradientRect& record = named.record;
    record.Left = rect.integer("x");
    record.Top = rect.integer("y");
    // The file holds width and height but the record holds edges: x 10 and width 30 give Right 40,
    // added through AddWrapping.
    record.Right = AddWrapping(record.Left, rect.integer("width"));
    record.Bottom = AddWrapping(record.Top, rect.integer("height"));
    record.Style = readStyle(rect);
    record.FromColor = rect.color("from");
    record.ToColor = rect.color("to");
    return named;
}

}  // namespace

Composition ReadCompositionFields(const JsonValue& document)
{
    const ObjectReader reader(document, QString(), DocumentKeys);
    const QString format = QStringLiteral("\"veltrane-composition\"");
    const JsonValue& formatValue = reader.value("format", format);
    if (formatValue.type != Type::String || formatValue.text != "veltrane-composition")
        expected(QStringLiteral("format"), format, formatValue);

    const QString version = QStringLiteral("%1, the only version this program reads").arg(CompositionFormatVersion);
    const JsonValue& versionValue = reader.value("version", version);
    // An empty result from WholeNumberOf compares unequal, so a version that is no whole number is
    // refused along with any other value.
    if (versionValue.type != Type::Number || WholeNumberOf(versionValue.text) != CompositionFormatVersion)
        expected(QStringLiteral("version"), version, versionValue);

    if (const JsonValue* schema = reader.find(SchemaKey))
        reader.string(*schema, SchemaKey, QStringLiteral("the address of a JSON Schema (text)"));

    Composition composition;
    composition.background = reader.color("background");

    const QString records = QStringLiteral("an array of at most %1 rectangles").arg(RectSlotCount);
    const JsonValue& recordsValue = reader.value("rectangles", records);
    if (recordsValue.type != Type::Array)
        expected(QStringLiteral("rectangles"), records, recordsValue);
    const std::vector<JsonValue>& array = recordsValue.elements;
    // The count is checked before any record is read, so an oversized array fails without faults
    // from its records.
    if (array.size() > static_cast<std::size_t>(RectSlotCount))
        fault(QStringLiteral("rectangles"),
              QStringLiteral("expected at most %1 rectangles, got %2").arg(RectSlotCount).arg(array.size()));
    for (std::size_t slot = 0; slot < array.size(); ++slot)
        composition.rectangles.push_back(readRect(array[slot], slot));
    return composition;
}
