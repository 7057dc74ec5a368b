/*
 * Describes a record as a loop of lines: recordLineLoop gives by style the span of loop values and
 * the divisor, recordLinePass gives one value's line number, start point and end point, and
 * drawRecordLines narrows the span before drawLineLoop calls recordLinePass for each value.
 */
#include "render/record_lines.h"

#include <algorithm>

LineLoop recordLineLoop(const WideRect& record)
{
    // Edges reach 2^37 in magnitude, so their sums and doubled widths stay far from the 64-bit limit.
    const std::int64_t left = record.Left;
    const std::int64_t top = record.Top;
    const std::int64_t right = record.Right;
    const std::int64_t bottom = record.Bottom;
    const std::int64_t width = right - left;
    switch (record.Style) {
    case Horizontal:
        return {left, right, false, width};
    case Vertical:
        return {top, bottom, false, bottom - top};
    case Diamond1:
        return {left - width, right, true, 2 * width};
    case Diamond2:
        return {left, right + width, false, 2 * width};
    default:
        return {};
    }
}

LinePass recordLinePass(const WideRect& record, std::int64_t value)
{
    const std::int64_t left = record.Left;
    const std::int64_t top = record.Top;
    const std::int64_t right = record.Right;
    const std::int64_t bottom = record.Bottom;
    const std::int64_t width = right - left;
    const std::int64_t height = bottom - top;
    switch (record.Style) {
    case Horizontal:
        // Column `value` holds line Right - value, so the lines count from the right edge.
        return {right - value, value, top, value, bottom};
    case Vertical:
        return {bottom - value, left, value, right, value};
    case Diamond1:
        return {value - left + width, std::max(value, left), top, std::min(value + height, right), bottom};
    default:
        return {right - value + width, std::min(value, right), top, std::max(value - height, left), bottom};
    }
}

void drawRecordLines(RasterSurface& display, const WideRect& record, std::int64_t low, std::int64_t high)
{
    LineLoop loop = recordLineLoop(record);
    // Only the values in low..high are drawn.
    loop.low = std::max(loop.low, low);
    loop.high = std::min(loop.high, high);
    drawLineLoop(display, loop, record.FromColor, record.ToColor,
                 [&](std::int64_t value) { return recordLinePass(record, value); });
}
