#pragma once

// What a fill must make of a picture, pixel by pixel, in closed form: which
// line reaches a pixel, worked out from the pixel's position alone, and that
// line's colour from fill_reference.h.

#include "fill_reference.h"

#include "model/gradient_rect.h"
#include "render/raster_surface.h"

#include <cstdint>

// The divisor of the record's percentages is zero, so rendering it must fail.
inline bool hasZeroDivisor(const GradientRect& record)
{
    const std::int64_t width = std::int64_t{record.Right} - record.Left;
    const std::int64_t height = std::int64_t{record.Bottom} - record.Top;
    switch (record.Style) {
    case Horizontal:
    case Diamond1:
    case Diamond2:
        return width == 0;
    case Vertical:
        return height == 0;
    default:
        return false;
    }
}

// Whether `value` lies on a line drawn from `start` towards `end`, end left out.
inline bool onSpanFrom(std::int64_t value, std::int64_t start, std::int64_t end)
{
    return start <= end ? (value >= start && value < end) : (value <= start && value > end);
}

// Horizontal: the vertical line at column x runs from row Top toward Bottom
// in p(Right - x, W), for x = Left..Right. Vertical: the horizontal line at
// row y runs from column Left toward Right in p(Bottom - y, H), y = Top..Bottom.
inline Picture expectedStraightFill(const Picture& before, const GradientRect& record)
{
    Picture expected = before;
    const std::int64_t left = record.Left, top = record.Top, right = record.Right, bottom = record.Bottom;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (record.Style == Horizontal && x >= left && x <= right && onSpanFrom(y, top, bottom))
                expected.row(y)[x] = PixelFromColor(referenceLineColor(record, right - x, right - left));
            if (record.Style == Vertical && y >= top && y <= bottom && onSpanFrom(x, left, right))
                expected.row(y)[x] = PixelFromColor(referenceLineColor(record, bottom - y, bottom - top));
        }
    }
    return expected;
}

// Every pixel of the rectangle is replaced: the pixel c columns right of Left
// and r rows below Top lies on the strip's line i = c + r (direction true) or
// i = 2W + c - r (false), coloured p(i, 3W) where that line exists, else black.
inline Picture expectedDiagonalStrip(const Picture& before, const SurfaceRect& rectangle, bool direction, TColor first,
                                     TColor second)
{
    Picture expected = before;
    const std::int64_t width = rectangle.right - rectangle.left;
    const std::int64_t height = rectangle.bottom - rectangle.top;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const std::int64_t c = x - rectangle.left;
            const std::int64_t r = y - rectangle.top;
            if (c < 0 || c >= width || r < 0 || r >= height)
                continue;
            const std::int64_t i = direction ? c + r : 2 * width + c - r;
            const bool lineExists = direction ? i <= 3 * width - 1 : i >= 1;
            const TColor color =
                lineExists ? referenceBlend(first, second, 100 - referencePercent(i, 3 * width)) : 0x000000;
            expected.row(y)[x] = PixelFromColor(color);
        }
    }
    return expected;
}

inline Picture expectedDiagonalFill(const Picture& before, const GradientRect& record)
{
    return expectedDiagonalStrip(before, {record.Left, record.Top, record.Right, record.Bottom},
                                 record.Style == Diagonal2, record.FromColor, record.ToColor);
}
