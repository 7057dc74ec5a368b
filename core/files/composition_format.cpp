/*
 * Writes a Composition as indented JSON by joining text pieces, checking each value as it goes and
 * throwing std::invalid_argument with the field path, such as "rectangles[2].from", for a value
 * the format could not read back. The top fields come first, then one two-line entry for each
 * record in order.
 */
#include "files/composition_file.h"

#include "files/composition_values.h"
#include "files/json_text.h"

#include <stdexcept>

namespace {

// The message is "path: what", the same path form that the reader's faults use.
[[noreturn]] void refuse(const QString& path, const QString& what)
{
    throw std::invalid_argument((path + QStringLiteral(": ") + what).toStdString());
}

QByteArray colorField(const char* key, TColor color, const QString& path)
{
    // A colour with bits above 0xFFFFFF has no six-digit form, so 0x01000000 is refused rather
    // than written.
    if (!FitsColorFileText(color))
        refuse(path, QStringLiteral("colour 0x%1 has bits above the 24 colour bits").arg(color, 8, 16, QLatin1Char('0')));
    return QByteArray("\"") + key + "\": \"" + ColorFileText(color).toLatin1() + '"';
}

QByteArray integerField(const char* key, std::int32_t value)
{
    return QByteArray("\"") + key + "\": " + QByteArray::number(value);
}

// Two lines per record: where it is, then how it is filled.
QByteArray rectText(const NamedRect& named, std::size_t index)
{
    const QString path = RectPath(index);
    if (const std::optional<QString> problem = RectNameProblem(named.name))
        refuse(path + QStringLiteral(".name"), *problem);
    const GradientRect& record = named.record;
    if (record.Style >= GradientStyleCount)
        refuse(path + QStringLiteral(".style"),
               QStringLiteral("style %1 has no name in composition files; expected 0 to %2")
                   .arg(record.Style)
                   .arg(GradientStyleCount - 1));
    const std::string_view style = StyleFileNames[record.Style];
    // Width and height are written as edge differences, the inverse of the reader's AddWrapping:
    // Left 10 and Right 40 give width 30. The name and style are checked first, then each colour
    // as the line is built.
    return "    { \"name\": " + QByteArray::fromStdString(JsonQuoted(named.name)) + ", " +
           integerField("x", record.Left) + ", " + integerField("y", record.Top) + ", " +
           integerField("width", SubtractWrapping(record.Right, record.Left)) + ", " +
           integerField("height", SubtractWrapping(record.Bottom, record.Top)) + ",\n      \"style\": \"" +
           QByteArray(style.data(), static_cast<qsizetype>(style.size())) + "\", " +
           colorField("from", record.FromColor, path + QStringLiteral(".from")) + ", " +
           colorField("to", record.ToColor, path + QStringLiteral(".to")) + " }";
}

}  // namespace

QByteArray FormatComposition(const Composition& composition)
{
    // QJsonDocument would sort the keys; people read these files, so they keep
    // the order of the documented example.
    if (composition.rectangles.size() > RectSlotCount)
        refuse(QStringLiteral("rectangles"), QStringLiteral("expected at most %1 rectangles, got %2")
                                                 .arg(RectSlotCount)
                                                 .arg(composition.rectangles.size()));
    QByteArray text = "{\n  \"format\": \"veltrane-composition\",\n  \"version\": " +
                      QByteArray::number(CompositionFormatVersion) + ",\n  " +
                      colorField("background", composition.background, QStringLiteral("background")) +
                      ",\n  \"rectangles\": [";
    for (std::size_t i = 0; i < composition.rectangles.size(); ++i)
        text += (i == 0 ? "\n" : ",\n") + rectText(composition.rectangles[i], i);
    // An empty list closes on its own line as "rectangles": [], while a filled one ends with "]"
    // on a line of its own.
    text += composition.rectangles.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return text;
}
