/*
 * Draws an overlay over a copy of the background: each record's rectangle is outlined and labelled
 * with its slot number, style marker and two colours in hex. Labels are built in a fixed 64-byte
 * buffer through raw pointer appends, so their parts must stay within that length. Both
 * RedrawOverlay forms share one template that takes a function pulling the GradientRect out of
 * each entry.
 */
#include "render/overlay.h"

#include <array>
#include <charconv>
#include <string_view>

namespace {

// Long enough for "Rect#255 O=\/ >=0xFFFFFFFF <=0xFFFFFFFF".
using LabelBuffer = std::array<char, 64>;

// No bounds check: the caller's buffer must have room for the text.
char* appendText(char* out, std::string_view text)
{
    for (const char c : text)
        *out++ = c;
    return out;
}

// Upper-case hex, zero-filled to at least six digits, never cut.
char* appendColorHex(char* out, TColor color)
{
    constexpr std::string_view digits = "0123456789ABCDEF";
    // Six digits at least; a seventh or eighth is added only when bits above the 24th are set.
    // Example: 0x1234567 gives seven digits, 1234567.
    int digitCount = 6;
    while (digitCount < 8 && (color >> (4 * digitCount)) != 0)
        ++digitCount;
    for (int shift = 4 * (digitCount - 1); shift >= 0; shift -= 4)
        *out++ = digits[(color >> shift) & 0xF];
    return out;
}

// Built in a fixed buffer: the overlay redraws on every keystroke and should
// not allocate for its labels.
std::string_view formatLabel(LabelBuffer& buffer, std::uint8_t index, const GradientRect& record)
{
    char* out = appendText(buffer.data(), "Rect#");
    // The 8-bit index takes at most three decimal digits.
    out = std::to_chars(out, buffer.data() + buffer.size(), index).ptr;
    out = appendText(out, StyleMarker(record.Style));
    out = appendText(out, " >=0x");
    out = appendColorHex(out, record.FromColor);
    out = appendText(out, " <=0x");
    out = appendColorHex(out, record.ToColor);
    // The view points into `buffer` and is valid only while that buffer lives.
    return {buffer.data(), static_cast<std::size_t>(out - buffer.data())};
}

}  // namespace

std::string OutlineLabel(std::uint8_t index, const GradientRect& record)
{
    LabelBuffer buffer;
    // Copied into a string before the stack buffer goes away.
    return std::string(formatLabel(buffer, index, record));
}

void SetUpOverlayFont(RasterSurface& display, TColor backColor)
{
    display.font.name = "Courier";
    display.font.sizePoints = 10;
    display.font.color = InvertColor(backColor);
}

void DrawOutline(RasterSurface& display, std::uint8_t index, GradientRect record)
{
    display.Rectangle(record.Left, record.Top, record.Right, record.Bottom);
    LabelBuffer buffer;
    // The coordinates are widened before adding 2, and the label sits two pixels inside the
    // top-left corner.
    display.TextOut(std::int64_t{record.Left} + 2, std::int64_t{record.Top} + 2, formatLabel(buffer, index, record));
}

namespace {

template <typename Record, typename RecordOf>
void redrawOverlay(RasterSurface& display, const Picture& background, std::span<const Record> records,
                   TColor backColor, RecordOf recordOf)
{
    // Restoring the background on every redraw clears the outlines of earlier calls.
    display.picture() = background;
    display.pen.color = InvertColor(backColor);
    // A clear brush leaves each rectangle's inside unfilled, so only the inverted-colour outline
    // shows.
    display.brush.style = BrushStyle::Clear;
    for (std::size_t slot = 0; slot < records.size(); ++slot)
        DrawOutline(display, static_cast<std::uint8_t>(slot), recordOf(records[slot]));
    // Solid is set again so later drawing is not left with a clear brush.
    display.brush.style = BrushStyle::Solid;
}

}  // namespace

void RedrawOverlay(RasterSurface& display, const Picture& background, std::span<const GradientRect> records,
                   TColor backColor)
{
    redrawOverlay(display, background, records, backColor, [](const GradientRect& record) { return record; });
}

void RedrawOverlay(RasterSurface& display, const Picture& background, const Composition& composition)
{
    // The composition's own background colour sets the inverted pen and font colour.
    redrawOverlay(display, background, std::span<const NamedRect>(composition.rectangles), composition.background,
                  [](const NamedRect& entry) { return entry.record; });
}
