#include "fill_expectations.h"
#include "fill_reference.h"

#include "render/fills.h"
#include "support/picture_compare.h"
#include "support/test_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <climits>
#include <sstream>
#include <string>

namespace {

std::string describe(const GradientRect& record)
{
    std::ostringstream text;
    text << "style " << int(record.Style) << " (" << record.Left << ", " << record.Top << ", " << record.Right << ", "
         << record.Bottom << ")";
    return text.str();
}

// The percentages of a diamond's 2W + 1 lines. Past a divisor of 100 the
// percentage rises by at most one from line to line, so it takes every value.
std::bitset<101> diamondPercents(std::int64_t width)
{
    std::bitset<101> percents;
    if (2 * width > 100) {
        percents.set();
        return percents;
    }
    for (std::int64_t n = 0; n <= 2 * width; ++n)
        percents.set(referencePercent(n, 2 * width));
    return percents;
}

// A diamond's lines stay between their end points' rows and between the
// leftmost and rightmost of their end points (a shallow line reaches the end
// row before its end point); each changed pixel must carry a line's colour.
::testing::AssertionResult diamondStaysInItsReach(const Picture& before, const Picture& after,
                                                  const GradientRect& record)
{
    const std::int64_t left = record.Left, top = record.Top, right = record.Right, bottom = record.Bottom;
    const std::int64_t width = right - left, height = bottom - top;
    const std::int64_t firstColumn = record.Style == Diamond1 ? std::min(left, left - width + height) : left;
    const std::int64_t lastColumn = record.Style == Diamond1 ? right : std::max(right, right + width - height);
    const std::bitset<101> percents = diamondPercents(width);
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            const TColor pixel = after.pixelColor(x, y);
            if (pixel == before.pixelColor(x, y))
                continue;
            if (y < std::min(top, bottom) || y > std::max(top, bottom) || x < firstColumn || x > lastColumn)
                return ::testing::AssertionFailure() << "(" << x << ", " << y << ") changed out of reach";
            bool lineColor = false;
            for (int p = 0; p <= 100 && !lineColor; ++p)
                lineColor = percents[p] && referenceBlend(record.FromColor, record.ToColor, 100 - p) == pixel;
            if (!lineColor)
                return ::testing::AssertionFailure() << "(" << x << ", " << y << ") has no line's colour";
        }
    }
    return ::testing::AssertionSuccess();
}

// Every combination of extreme field values, in every kind of style, on a
// small picture: no undefined behaviour (run under the sanitizers too), the
// zero-divisor error exactly where it belongs, and the right pixels wherever
// they have a closed form.
TEST(FillExtremes, EveryCombinationOfExtremeFields)
{
    const Picture before = patternedPicture(32, 24);
    for (const std::uint8_t style : {0, 1, 2, 3, 4, 5, 6, 255}) {
        for (const std::int32_t left : ExtremeValues)
            for (const std::int32_t top : ExtremeValues)
                for (const std::int32_t right : ExtremeValues)
                    for (const std::int32_t bottom : ExtremeValues) {
                        const GradientRect record{left, top, right, bottom, style, 0x2040C0, 0xE0A010};
                        Picture picture = before;
                        RasterSurface display(picture);
                        display.pen.color = 0x5A5A5A;
                        if (hasZeroDivisor(record)) {
                            ASSERT_THROW(RenderRect(display, record), InvalidFloatOperation) << describe(record);
                            ASSERT_EQ(picture, before) << describe(record);
                            continue;
                        }
                        ASSERT_NO_THROW(RenderRect(display, record)) << describe(record);
                        ASSERT_EQ(display.pen.color, loopDivisor(record) >= 0 ? record.ToColor : 0x5A5A5Au)
                            << describe(record);
                        switch (style) {
                        case Horizontal:
                        case Vertical:
                            ASSERT_EQ(picture, expectedStraightFill(before, record)) << describe(record);
                            break;
                        case Diagonal1:
                        case Diagonal2:
                            ASSERT_EQ(picture, expectedDiagonalFill(before, record)) << describe(record);
                            break;
                        case Diamond1:
                        case Diamond2:
                            ASSERT_TRUE(diamondStaysInItsReach(before, picture, record)) << describe(record);
                            break;
                        default:
                            ASSERT_EQ(picture, before) << describe(record);
                        }
                    }
    }
}

// Records that cover the whole 500 x 500 picture from far outside it.
TEST(FillExtremes, RecordsSpanningTheWholeRangeGiveTheRightPixels)
{
    const GradientRect records[] = {
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, Horizontal, 0x000000, 0xFFFFFF},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, Vertical, 0x0000FF, 0xFF0000},
        {INT_MIN, 100, INT_MAX, 101, Vertical, 0x0000FF, 0xFF0000},
        {-3, INT_MIN, INT_MAX, INT_MAX, Horizontal, 0xFFFFFF, 0x000000},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, Diagonal1, 0x000000, 0xFFFFFF},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, Diagonal2, 0x000000, 0xFFFFFF},
        {-1000000000, 250, 1000000000, INT_MAX, Diagonal1, 0x00FF00, 0xFF00FF},
        {250, -1000000000, INT_MAX, 1000000000, Diagonal2, 0x00FF00, 0xFF00FF},
        {300, INT_MIN, 301, INT_MAX, Diagonal2, 0x00FF00, 0xFF00FF},
    };
    for (const GradientRect& record : records) {
        const Picture before = patternedPicture(500, 500);
        Picture picture = before;
        RasterSurface display(picture);
        RenderRect(display, record);
        const Picture expected = record.Style <= Vertical ? expectedStraightFill(before, record)
                                                          : expectedDiagonalFill(before, record);
        EXPECT_TRUE(PicturesEqual(expected, picture, "extreme-" + describe(record)));
    }
}

// H = 0 makes every diamond line run along row Top, so even with a width of
// billions the result is exact: the last line's W pixels in ToColor.
TEST(FillExtremes, HugeDiamondsOfHeight0)
{
    const struct {
        GradientRect record;
        int firstColumn, lastColumn;  // of the ToColor run on row Top inside the picture; empty if first > last
    } cases[] = {
        {{300, 100, INT_MAX, 100, Diamond1, 0x00FF00, 0xFF00FF}, 0, 300},
        {{INT_MIN, 100, 200, 100, Diamond2, 0x00FF00, 0xFF00FF}, 200, 499},
        // The last line runs left from Left = INT_MIN: nothing shows.
        {{INT_MIN, 100, INT_MAX, 100, Diamond1, 0x00FF00, 0xFF00FF}, 1, 0},
    };
    for (const auto& c : cases) {
        const Picture before = patternedPicture(500, 500);
        Picture expected = before;
        for (int x = c.firstColumn; x <= c.lastColumn; ++x)
            expected.row(c.record.Top)[x] = PixelFromColor(c.record.ToColor);
        Picture picture = before;
        RasterSurface display(picture);
        RenderRect(display, c.record);
        EXPECT_TRUE(PicturesEqual(expected, picture, "huge-height0-" + describe(c.record)));
    }
}

// Fans of billions of lines through the picture: bounded work, sane colours.
TEST(FillExtremes, HugeDiamondFansStayInReach)
{
    const GradientRect records[] = {
        {INT_MIN, INT_MIN, 500, 500, Diamond1, 0x000000, 0xFFFFFF},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, Diamond1, 0x000000, 0xFFFFFF},
        {0, INT_MIN, INT_MAX, 500, Diamond2, 0x000000, 0xFFFFFF},
        {INT_MIN, 0, INT_MAX, 499, Diamond2, 0x000000, 0xFFFFFF},
        {-1000000000, 0, 1000000000, 300, Diamond1, 0x0000FF, 0x00FF00},
        {0, 0, 500, INT_MAX, Diamond2, 0x0000FF, 0x00FF00},
        {250, 250, INT_MAX, INT_MIN, Diamond1, 0x0000FF, 0x00FF00},
    };
    for (const GradientRect& record : records) {
        const Picture before = patternedPicture(500, 500);
        Picture picture = before;
        RasterSurface display(picture);
        RenderRect(display, record);
        EXPECT_TRUE(diamondStaysInItsReach(before, picture, record)) << describe(record);
        EXPECT_NE(picture, before) << describe(record);
        EXPECT_EQ(display.pen.color, record.ToColor) << describe(record);
    }
}

}  // namespace
