#pragma once

// What a fill must make of a picture, pixel by pixel, in closed form: which
// line reaches a pixel, worked out from the pixel's position alone, and that
// line's colour from fill_reference.h.

#include "fill_reference.h"

#include "model/gradient_rect.h"
#include "render/fills.h"
#include "graphics/raster_surface.h"

#include "support/picture_compare.h"
#include "support/test_pictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>

// The divisor of a straight or diamond record's percentages (W, H or 2W);
// its loop has passes exactly when the divisor is not negative. None for the
// other styles, which have no such loop.
inline std::optional<std::int64_t> loopDivisor(const GradientRect& record)
{
    const std::int64_t width = std::int64_t{record.Right} - record.Left;
    const std::int64_t height = std::int64_t{record.Bottom} - record.Top;
    switch (record.Style) {
    case Horizontal:
        return width;
    case Vertical:
        return height;
    case Diamond1:
    case Diamond2:
        return 2 * width;
    default:
        return std::nullopt;
    }
}

// Rendering the record must fail: its percentages would divide by zero.
inline bool hasZeroDivisor(const GradientRect& record)
{
    return loopDivisor(record) == 0;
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

// Where the property tests draw Left, Top, W and H from: the window's 0..500,
// and what a record being typed may hold, also negative and past the picture.
struct FieldRange {
    std::int32_t low;
    std::int32_t high;
};
inline constexpr FieldRange WindowRange{0, 500};
inline constexpr FieldRange TypedRange{-700, 1300};

// Renders `count` random records of `style` one over the other on a patterned
// 500 x 500 picture, and after each one compares every pixel with
// expectedAfter(what the picture should have shown before, record).
template <typename ExpectedAfter>
void expectRandomRecordsMatch(std::uint8_t style, FieldRange range, unsigned seed, int count,
                              ExpectedAfter expectedAfter)
{
    std::mt19937 random(seed);
    Picture picture = patternedPicture(500, 500);
    Picture expected = picture;
    RasterSurface display(picture);
    for (int i = 0; i < count; ++i) {
        const GradientRect record = randomRecord(random, style, range.low, range.high);
        const std::string name = "random-style" + std::to_string(style) + "-seed" + std::to_string(seed) + "-" +
                                 std::to_string(i);
        if (hasZeroDivisor(record)) {
            EXPECT_THROW(RenderRect(display, record), InvalidFloatOperation) << name;
        } else {
            RenderRect(display, record);
            expected = expectedAfter(expected, record);
        }
        ASSERT_TRUE(PicturesEqual(expected, picture, name))
            << record.Left << ", " << record.Top << ", " << record.Right << ", " << record.Bottom;
    }
}
