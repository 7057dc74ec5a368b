#include "render/fills.h"

#include "render/color_ramp.h"
#include "render/strip_window.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// The colours of the strip's lines first .. first + count - 1 into
// out[j * step], black for the numbers that no line has: below `firstLine`
// and above `lastLine`.
void fillStripColors(Pixel* out, std::ptrdiff_t step, std::int64_t first, std::int64_t count, std::int64_t firstLine,
                     std::int64_t lastLine, TColor from, TColor to, std::int64_t divisor)
{
    const Pixel black = PixelFromColor(0x000000);
    std::ptrdiff_t index = 0;
    std::int64_t line = first;
    const std::int64_t end = first + count;
    for (; line < end && line < firstLine; ++line, index += step)
        out[index] = black;
    const std::int64_t shownEnd = std::min(end, lastLine + 1);
    if (line < shownEnd) {
        fillLineColors(out + index, step, line, shownEnd - line, from, to, divisor);
        index += (shownEnd - line) * step;
        line = shownEnd;
    }
    for (; line < end; ++line, index += step)
        out[index] = black;
}

}  // namespace

// The pixel c columns right of Left and r rows below Top shows the strip's
// line i = c + r (direction true) or i = 2W + c - r (false), or black where
// that line does not exist. So each row of the window is the row above moved
// by one pixel plus one new pixel at its end: the window's first row and its
// last (true) or first (false) column are worked out, the rest is copied,
// straight into the target; no scratch picture.
void DrawDiagonalStrip(RasterSurface& target, SurfaceRect rectangle, bool direction, TColor first, TColor second)
{
    const std::optional<SurfaceRect> visible = visibleStripWindow(target, rectangle);
    if (!visible)
        return;
    const std::int64_t width = rectangle.right - rectangle.left;
    const std::int64_t stripWidth = 3 * width;
    const std::int64_t firstLine = direction ? 0 : 1;
    const std::int64_t lastLine = direction ? stripWidth - 1 : stripWidth;

    Picture& picture = target.picture();
    const std::ptrdiff_t stride = picture.width();
    const int left = static_cast<int>(visible->left);
    const int top = static_cast<int>(visible->top);
    const int columns = static_cast<int>(visible->right - visible->left);
    const int rows = static_cast<int>(visible->bottom - visible->top);
    const std::int64_t c0 = visible->left - rectangle.left;
    const std::int64_t r0 = visible->top - rectangle.top;
    const std::int64_t cornerLine = direction ? c0 + r0 : 2 * width + c0 - r0;
    const auto fill = [&](Pixel* out, std::ptrdiff_t step, std::int64_t line, std::int64_t count) {
        fillStripColors(out, step, line, count, firstLine, lastLine, first, second, stripWidth);
    };

    Pixel* const topRow = picture.row(top) + left;
    fill(topRow, 1, cornerLine, columns);
    if (rows == 1)
        return;
    const std::size_t shiftedBytes = static_cast<std::size_t>(columns - 1) * sizeof(Pixel);
    if (direction) {
        // Down the last column the line number grows by one per row.
        fill(topRow + stride + columns - 1, stride, cornerLine + columns, rows - 1);
        for (int r = 1; r < rows; ++r)
            std::memcpy(picture.row(top + r) + left, picture.row(top + r - 1) + left + 1, shiftedBytes);
    } else {
        // Down the first column it falls by one per row: filled from the bottom up.
        fill(picture.row(top + rows - 1) + left, -stride, cornerLine - (rows - 1), rows - 1);
        for (int r = 1; r < rows; ++r)
            std::memcpy(picture.row(top + r) + left + 1, picture.row(top + r - 1) + left, shiftedBytes);
    }
}
