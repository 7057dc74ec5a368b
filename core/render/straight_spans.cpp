#include "render/span_fills.h"

#include "graphics/clip.h"
#include "render/color_ramp.h"
#include "graphics/pixel_fill.h"

#include <cstring>

namespace {

// The coordinates a line from `start` toward `end` covers, the end left out:
// low up to (not including) high; none when the two are equal.
struct CoveredRun {
    WideInt low;
    WideInt high;
};

CoveredRun coveredRun(std::int64_t start, std::int64_t end)
{
    return start <= end ? CoveredRun{start, end} : CoveredRun{WideInt{end} + 1, WideInt{start} + 1};
}

}  // namespace

void drawHorizontalSpans(RasterSurface& display, const WideRect& record)
{
    const std::int64_t left = record.Left, top = record.Top, right = record.Right, bottom = record.Bottom;
    // The line at column x, x = Left..Right, runs from row Top toward Bottom.
    const CoveredRun rows = coveredRun(top, bottom);
    Picture& picture = display.picture();
    const PixelArea area = clipArea(left, rows.low, WideInt{right} + 1, rows.high, picture.width(), picture.height());
    if (area.isEmpty())
        return;

    // Column x shows line n = Right - x, so the lines run right to left.
    Pixel* const pattern = picture.row(area.top) + area.left;
    fillLineColors(pattern + area.width() - 1, -1, right - (area.right - 1), area.width(), record.FromColor,
                   record.ToColor, right - left);
    for (int y = area.top + 1; y < area.bottom; ++y)
        std::memcpy(picture.row(y) + area.left, pattern, static_cast<std::size_t>(area.width()) * sizeof(Pixel));
}

void drawVerticalSpans(RasterSurface& display, const WideRect& record)
{
    const std::int64_t left = record.Left, top = record.Top, right = record.Right, bottom = record.Bottom;
    // The line at row y, y = Top..Bottom, runs from column Left toward Right.
    const CoveredRun columns = coveredRun(left, right);
    Picture& picture = display.picture();
    const PixelArea area =
        clipArea(columns.low, top, columns.high, WideInt{bottom} + 1, picture.width(), picture.height());
    if (area.isEmpty())
        return;

    // Row y shows line n = Bottom - y: the area's first column takes the
    // colours from the bottom row up, and each row repeats its first pixel.
    const std::ptrdiff_t stride = picture.width();
    fillLineColors(picture.row(area.bottom - 1) + area.left, -stride, bottom - (area.bottom - 1), area.height(),
                   record.FromColor, record.ToColor, bottom - top);
    for (int y = area.top; y < area.bottom; ++y) {
        Pixel* const row = picture.row(y) + area.left;
        fillPixels(row + 1, area.width() - 1, row[0]);
    }
}
