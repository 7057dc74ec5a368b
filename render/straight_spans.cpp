#include "render/span_fills.h"

#include "render/clip.h"
#include "render/color_ramp.h"

#include <algorithm>
#include <cstring>

void drawHorizontalSpans(RasterSurface& display, const GradientRect& record)
{
    const std::int64_t left = record.Left, top = record.Top, right = record.Right, bottom = record.Bottom;
    if (top == bottom)
        return;
    // The line at column x runs from row Top toward Bottom, which it leaves out.
    const std::int64_t firstRow = top < bottom ? top : bottom + 1;
    const std::int64_t lastRow = top < bottom ? bottom - 1 : top;
    Picture& picture = display.picture();
    const PixelArea area = clipArea(left, firstRow, WideInt{right} + 1, WideInt{lastRow} + 1, picture.width(),
                                    picture.height());
    if (area.isEmpty())
        return;

    // Column x shows line n = Right - x, so the lines run right to left.
    Pixel* const pattern = picture.row(area.top) + area.left;
    fillLineColors(pattern + area.width() - 1, -1, right - (area.right - 1), area.width(), record.FromColor,
                   record.ToColor, right - left);
    for (int y = area.top + 1; y < area.bottom; ++y)
        std::memcpy(picture.row(y) + area.left, pattern, static_cast<std::size_t>(area.width()) * sizeof(Pixel));
}

void drawVerticalSpans(RasterSurface& display, const GradientRect& record)
{
    const std::int64_t left = record.Left, top = record.Top, right = record.Right, bottom = record.Bottom;
    if (left == right)
        return;
    // The line at row y runs from column Left toward Right, which it leaves out.
    const std::int64_t firstColumn = left < right ? left : right + 1;
    const std::int64_t lastColumn = left < right ? right - 1 : left;
    Picture& picture = display.picture();
    const PixelArea area = clipArea(firstColumn, top, WideInt{lastColumn} + 1, WideInt{bottom} + 1, picture.width(),
                                    picture.height());
    if (area.isEmpty())
        return;

    // Row y shows line n = Bottom - y: the area's first column takes the
    // colours from the bottom row up, and each row repeats its first pixel.
    const std::ptrdiff_t stride = picture.width();
    fillLineColors(picture.row(area.bottom - 1) + area.left, -stride, bottom - (area.bottom - 1), area.height(),
                   record.FromColor, record.ToColor, bottom - top);
    for (int y = area.top; y < area.bottom; ++y) {
        Pixel* const row = picture.row(y) + area.left;
        std::fill(row + 1, row + area.width(), row[0]);
    }
}
