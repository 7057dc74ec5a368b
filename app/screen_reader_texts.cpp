/*
 * Turns colours, gradient styles and the state of the picture into the short English texts a
 * screen reader speaks. PictureDescription starts with the sentence whatIsShown gives for the
 * shown content. It then adds either that nothing is selected or the selected record's position,
 * size, style and colours, which StyleName and ColorInWords put into words. Nothing here keeps
 * state; all tables are constant.
 */
#include "app/screen_reader_texts.h"

#include <array>
#include <string_view>

namespace {

// One colour value and the word spoken for it; ColorInWords compares whole values only.
struct NamedColor {
    TColor color;
    const char* name;
};

// Only exact matches: a near-red spoken as "red" would tell the user the
// wrong value.
constexpr std::array<NamedColor, 9> NamedColors = {{
    {0x000000, "black"},
    {0xFFFFFF, "white"},
    {0x0000FF, "red"},
    {0x00FF00, "green"},
    {0xFF0000, "blue"},
    {0x00FFFF, "yellow"},
    {0xFFFF00, "cyan"},
    {0xFF00FF, "magenta"},
    {0x808080, "grey"},
}};

// One text per style, indexed by the style number, which StyleDirection checks against
// GradientStyleCount before indexing.
constexpr std::array<const char*, GradientStyleCount> StyleDirections = {
    "Vertical lines, From at the left edge, To at the right edge",
    "Horizontal lines, From at the top, To at the bottom",
    "Lines running down to the right, fanning out from the top-left and bottom-right corners; "
    "From on the right, To on the left",
    "Lines running down to the left, fanning out from the top-right and bottom-left corners; "
    "From on the left, To on the right",
    "Lines at 45 degrees running down to the right; From in the top-right corner, To toward the bottom left",
    "Lines at 45 degrees running down to the left; To in the top-left corner, From toward the bottom right",
};

// "1 rectangle", "3 rectangles".
QString rectangles(int count)
{
    return count == 1 ? QStringLiteral("1 rectangle") : QStringLiteral("%1 rectangles").arg(count);
}

// The first sentence of a description, with singular wording for one record ("Outline of 1
// rectangle."). At zero records, Outlines and GradientsWithOutlines say "No rectangles." and
// TestRender speaks of the background alone, while OneRendered and MemoryImage still give the
// count ("0 rectangles").
QString whatIsShown(int recordCount, PictureContent shown)
{
    switch (shown) {
    case PictureContent::Outlines:
        if (recordCount == 0)
            return QStringLiteral("No rectangles.");
        return (recordCount == 1 ? QStringLiteral("Outline of ") : QStringLiteral("Outlines of ")) +
               rectangles(recordCount) + QLatin1Char('.');
    case PictureContent::GradientsWithOutlines:
        if (recordCount == 0)
            return QStringLiteral("No rectangles.");
        return QStringLiteral("Gradients with ") + (recordCount == 1 ? QStringLiteral("outline of ") : QStringLiteral("outlines of ")) +
               rectangles(recordCount) + QLatin1Char('.');
    case PictureContent::TestRender:
        if (recordCount == 0)
            return QStringLiteral("Test render of the background alone.");
        return QStringLiteral("Test render of ") + rectangles(recordCount) + QLatin1Char('.');
    case PictureContent::OneRendered:
        return QStringLiteral("Render of one rectangle, of ") + rectangles(recordCount) + QLatin1Char('.');
    case PictureContent::MemoryImage:
        return QStringLiteral("The memory image; ") + rectangles(recordCount) + QLatin1Char('.');
    }
    // Reached only for a value outside the enumeration, which yields an empty text.
    return {};
}

}  // namespace

// A named colour first; otherwise "#RRGGBB" in upper case with each channel padded to two digits,
// so channels 10, 0, 255 give "#0A00FF".
QString ColorInWords(TColor color)
{
    for (const NamedColor& named : NamedColors)
        if (named.color == color)
            return QString::fromLatin1(named.name);
    const ColorChannels channels = SplitColor(color);
    return QStringLiteral("#%1%2%3")
        .arg(int{channels.Red}, 2, 16, QLatin1Char('0'))
        .arg(int{channels.Green}, 2, 16, QLatin1Char('0'))
        .arg(int{channels.Blue}, 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString StyleName(std::uint8_t style)
{
    if (style >= GradientStyleCount)
        return QStringLiteral("no style");
    const std::string_view caption = StyleItemTexts[style];
    // The caption up to " (" becomes the name; a caption without " (" makes find return npos, and
    // substr then keeps the whole caption.
    const std::string_view name = caption.substr(0, caption.find(" ("));
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// Takes an int, so a negative style is refused as well and gives an empty text.
QString StyleDirection(int style)
{
    if (style < 0 || style >= GradientStyleCount)
        return {};
    return QString::fromUtf8(StyleDirections[static_cast<std::size_t>(style)]);
}

QString PictureDescription(int recordCount, const NamedRect* selected, PictureContent shown)
{
    const QString text = whatIsShown(recordCount, shown);
    // With no records the selection is not looked at, and selected may be anything.
    if (recordCount == 0)
        return text;
    if (selected == nullptr)
        return text + QStringLiteral(" None selected.");
    // Width and height come from the edges, so Left 10 and Right 60 are spoken as a width of 50.
    const GradientRect& record = selected->record;
    // All at once: a name holding "%1" must stay as it is.
    return text + QStringLiteral(" %1 selected: at %2, %3, %4 by %5, %6, from %7 to %8.")
                      .arg(QString::fromStdString(selected->name), QString::number(record.Left),
                           QString::number(record.Top), QString::number(SubtractWrapping(record.Right, record.Left)),
                           QString::number(SubtractWrapping(record.Bottom, record.Top)), StyleName(record.Style),
                           ColorInWords(record.FromColor), ColorInWords(record.ToColor));
}
