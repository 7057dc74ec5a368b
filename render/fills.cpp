/*
 * Draws one gradient record. Its 32-bit edges are widened to 64 bits. The style then picks either
 * a drawLineLoop call, whose lambda maps each loop index to a line number and a start and end
 * point, or DrawDiagonalStrip for the two diagonal styles.
 */
#include "render/fills.h"

#include "render/line_loop.h"

#include <algorithm>
#include <cstdint>

void RenderRect(RasterSurface& display, GradientRect record)
{
    // 64-bit: the differences, sums and doubled widths of 32-bit fields overflow 32 bits.
    const std::int64_t left = record.Left;
    const std::int64_t top = record.Top;
    const std::int64_t right = record.Right;
    const std::int64_t bottom = record.Bottom;
    const std::int64_t width = right - left;
    const std::int64_t height = bottom - top;
    const TColor from = record.FromColor;
    const TColor to = record.ToColor;

    switch (record.Style) {
    case Horizontal:
        drawLineLoop(display, {left, right, false, width}, from, to, [&](std::int64_t x) {
            return LinePass{right - x, x, top, x, bottom};
        });
        return;
    case Vertical:
        drawLineLoop(display, {top, bottom, false, height}, from, to, [&](std::int64_t y) {
            return LinePass{bottom - y, left, y, right, y};
        });
        return;
    case Diamond1:
        // The loop runs over two widths. The line number rises from 0 at Left - W, the start point
        // is clamped to Left and the end point to Right.
        drawLineLoop(display, {left - width, right, true, 2 * width}, from, to, [&](std::int64_t x) {
            return LinePass{x - left + width, std::max(x, left), top, std::min(x + height, right), bottom};
        });
        return;
    case Diamond2:
        drawLineLoop(display, {left, right + width, false, 2 * width}, from, to, [&](std::int64_t x) {
            return LinePass{right - x + width, std::min(x, right), top, std::max(x - height, left), bottom};
        });
        return;
    case Diagonal1:
        DrawDiagonalStrip(display, {left, top, right, bottom}, false, from, to);
        return;
    case Diagonal2:
        DrawDiagonalStrip(display, {left, top, right, bottom}, true, from, to);
        return;
    default:
        return;
    }
}
