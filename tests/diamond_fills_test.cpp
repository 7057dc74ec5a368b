#include "fill_expectations.h"
#include "fill_reference.h"

#include "render/fills.h"
#include "support/picture_compare.h"
#include "support/test_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Size = 500;

// Which pixels the diamond loop's lines can leave, and in which colours.
// Straight and 45-degree lines, and any line at a step where it passes through
// a pixel's centre, cover exactly that pixel. Any other line covers, at each
// step along its longer axis, one of the two pixels nearest the ideal segment
// (the surface leaves the choice open). A pixel ends in the colour of the last
// line known to cover it or of any later line that may; a pixel that lines only
// may cover can also keep what it showed.
class DiamondModel {
public:
    DiamondModel(const GradientRect& record, int width, int height)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height)
    {
        const std::int64_t left = record.Left, top = record.Top, right = record.Right, bottom = record.Bottom;
        const std::int64_t w = right - left, h = bottom - top;
        if (record.Style == Diamond1) {
            for (std::int64_t x = right; x >= left - w; --x)
                addLine(referencePercent(x - left + w, 2 * w), std::max(x, left), top, std::min(x + h, right), bottom);
        } else {
            for (std::int64_t x = left; x <= right + w; ++x)
                addLine(referencePercent(right - x + w, 2 * w), std::min(x, right), top, std::max(x - h, left), bottom);
        }
    }

    // Fails with the first pixel that no line of the record can have left as it is.
    ::testing::AssertionResult explains(const Picture& before, const Picture& after, const GradientRect& record) const
    {
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const Reach& reach = pixels_[index(x, y)];
                const std::bitset<101>& percents = reach.percents;
                const TColor actual = after.pixelColor(x, y);
                if (!reach.covered && actual == before.pixelColor(x, y))
                    continue;
                bool matches = false;
                for (int p = 0; p <= 100 && !matches; ++p)
                    matches = percents[p] && referenceBlend(record.FromColor, record.ToColor, 100 - p) == actual;
                if (!matches)
                    return ::testing::AssertionFailure()
                           << "(" << x << ", " << y << ") is 0x" << std::hex << actual << ", was 0x"
                           << before.pixelColor(x, y) << ": not the colour of a line that can end there";
            }
        }
        return ::testing::AssertionSuccess();
    }

private:
    std::size_t index(std::int64_t x, std::int64_t y) const { return static_cast<std::size_t>(y * width_ + x); }

    void mark(std::int64_t x, std::int64_t y, int percent, bool certain)
    {
        if (x < 0 || x >= width_ || y < 0 || y >= height_)
            return;
        Reach& reach = pixels_[index(x, y)];
        if (certain) {
            reach.percents.reset();
            reach.covered = true;
        }
        reach.percents.set(percent);
    }

    void addLine(int percent, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1)
    {
        const std::int64_t dx = x1 - x0, dy = y1 - y0;
        const bool xMajor = std::abs(dx) >= std::abs(dy);
        const std::int64_t major = xMajor ? std::abs(dx) : std::abs(dy);
        const std::int64_t minor = xMajor ? dy : dx;
        for (std::int64_t t = 0; t < major; ++t) {
            // The ideal minor offset is t * minor / major: whole, or between two pixels.
            const std::int64_t product = t * minor;
            const std::int64_t below = product >= 0 ? product / major : -((-product + major - 1) / major);
            const bool exact = product % major == 0;
            for (const std::int64_t offset : {below, below + 1}) {
                if (offset == below + 1 && exact)
                    break;
                const std::int64_t x = xMajor ? x0 + (dx > 0 ? t : -t) : x0 + offset;
                const std::int64_t y = xMajor ? y0 + offset : y0 + (dy > 0 ? t : -t);
                mark(x, y, percent, exact);
            }
        }
    }

    // The percentages of the lines that may have left the pixel as it is, and
    // whether one of them certainly covered it.
    struct Reach {
        std::bitset<101> percents;
        bool covered = false;
    };

    int width_;
    int height_;
    std::vector<Reach> pixels_;
};

GradientRect diamond(std::uint8_t style, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height)
{
    return {left, top, left + width, top + height, style, 0x00FF00, 0xFF00FF};
}

Picture rendered(const Picture& before, const GradientRect& record)
{
    Picture picture = before;
    RasterSurface display(picture);
    RenderRect(display, record);
    return picture;
}

void expectModelExplains(const GradientRect& record, const std::string& name)
{
    const Picture before = patternedPicture(Size, Size);
    const Picture after = rendered(before, record);
    EXPECT_TRUE(DiamondModel(record, Size, Size).explains(before, after, record))
        << name << ": " << record.Left << ", " << record.Top << ", " << record.Right << ", " << record.Bottom;
}

// With H = 0 every line runs along row Top and the last one, in ToColor,
// covers the W pixels next to the corner it fans from; nothing else changes.
TEST(DiamondFills, Height0LeavesWPixelsOfToColor)
{
    struct Case {
        GradientRect record;
        int firstColumn;  // of the W pixels in ToColor
    };
    const Case cases[] = {
        {diamond(Diamond1, 200, 40, 30, 0), 200 - 30 + 1},
        {diamond(Diamond1, 10, 40, 30, 0), 10 - 30 + 1},  // clipped at the left edge
        {diamond(Diamond1, 200, 40, 1, 0), 200},
        {diamond(Diamond2, 200, 40, 30, 0), 230},
        {diamond(Diamond2, 480, 40, 30, 0), 510},  // wholly past the right edge
        {diamond(Diamond2, 200, 40, 1, 0), 201},
    };
    for (const Case& c : cases) {
        const Picture before = patternedPicture(Size, Size);
        Picture expected = before;
        const std::int32_t width = c.record.Right - c.record.Left;
        for (int x = std::max(c.firstColumn, 0); x < std::min(c.firstColumn + width, Size); ++x)
            expected.row(c.record.Top)[x] = PixelFromColor(c.record.ToColor);
        EXPECT_TRUE(PicturesEqual(expected, rendered(before, c.record),
                                  "diamond-height0-" + std::to_string(c.record.Style) + "-" +
                                      std::to_string(c.record.Left)));
    }
}

// W = H = 1: the lines p = 100, 50 and 0. The first covers the corner it
// starts from; the 45-degree middle one lies under the last, which ends in ToColor.
TEST(DiamondFills, Width1Height1)
{
    const Picture before = patternedPicture(Size, Size);
    Picture expected = before;
    expected.row(20)[11] = PixelFromColor(0x00FF00);
    expected.row(20)[10] = PixelFromColor(0xFF00FF);
    EXPECT_TRUE(PicturesEqual(expected, rendered(before, diamond(Diamond1, 10, 20, 1, 1)), "diamond1-1x1"));

    expected = before;
    expected.row(20)[10] = PixelFromColor(0x00FF00);
    expected.row(20)[11] = PixelFromColor(0xFF00FF);
    EXPECT_TRUE(PicturesEqual(expected, rendered(before, diamond(Diamond2, 10, 20, 1, 1)), "diamond2-1x1"));
}

// Where the first and the last line lie and that they stay on top where the
// style is meant to show them: Diamond1's first line down column Right in FromColor
// starts the top-right pixel, its last line in ToColor starts at the top-left
// corner; Diamond2 mirrors both.
TEST(DiamondFills, FirstAndLastLinesSitAtTheirCorners)
{
    for (const std::uint8_t style : {Diamond1, Diamond2}) {
        for (const auto& [width, height] : {std::pair{60, 60}, std::pair{90, 30}, std::pair{30, 90}, std::pair{1, 7}}) {
            const GradientRect record = diamond(style, 150, 120, width, height);
            const Picture after = rendered(patternedPicture(Size, Size), record);
            const int fromColumn = style == Diamond1 ? record.Right : record.Left;
            const int toColumn = style == Diamond1 ? record.Left : record.Right;
            EXPECT_EQ(after.pixelColor(fromColumn, record.Top), record.FromColor) << width << "x" << height;
            EXPECT_EQ(after.pixelColor(toColumn, record.Top), record.ToColor) << width << "x" << height;
        }
    }
}

// W = H: the last line runs down the column it starts from and stays whole;
// no line leaves the columns Left..Right and the rows Top..Bottom - 1.
TEST(DiamondFills, SquareKeepsItsLastColumnAndStaysInside)
{
    for (const std::uint8_t style : {Diamond1, Diamond2}) {
        const GradientRect record = diamond(style, 100, 150, 80, 80);
        const Picture before = filledPicture(Size, Size, 0x123456);
        const Picture after = rendered(before, record);
        const int lastColumn = style == Diamond1 ? record.Left : record.Right;
        for (int y = 0; y < Size; ++y) {
            for (int x = 0; x < Size; ++x) {
                const bool inside = x >= record.Left && x <= record.Right && y >= record.Top && y < record.Bottom;
                if (!inside) {
                    ASSERT_EQ(after.pixelColor(x, y), 0x123456u) << "(" << x << ", " << y << ")";
                } else if (x == lastColumn) {
                    ASSERT_EQ(after.pixelColor(x, y), record.ToColor) << "(" << x << ", " << y << ")";
                }
            }
        }
    }
}

// W > H paints a triangle outside the rectangle in colours near ToColor
// (p below (W - H) / 2W * 100); W < H leaves the part beyond the last line alone.
TEST(DiamondFills, ShapeDependsOnWidthAgainstHeight)
{
    enum Expect { Unchanged, Changed, NearWhite };
    struct Probe {
        int x, y;
        Expect expect;
    };
    const struct {
        GradientRect record;
        std::vector<Probe> probes;
    } cases[] = {
        // W 100, H 40: the triangle left of column Left, above row Bottom - 1 and
        // right of the line from (Left, Top) to (Left - W + H, Bottom).
        {{200, 100, 300, 140, Diamond1, 0x000000, 0xFFFFFF},
         {{199, 139, Changed}, {150, 139, Changed}, {130, 139, Unchanged}, {170, 110, Unchanged}, {180, 139, NearWhite}}},
        {{200, 100, 300, 140, Diamond2, 0x000000, 0xFFFFFF},
         {{301, 139, Changed}, {350, 139, Changed}, {370, 139, Unchanged}, {330, 110, Unchanged}, {320, 139, NearWhite}}},
        // W 40, H 200: left of and below the last line, from (Left, Top) to
        // (Right, Bottom), nothing changes; Diamond2 mirrors it.
        {{200, 100, 240, 300, Diamond1, 0x000000, 0xFFFFFF},
         {{200, 299, Unchanged}, {210, 200, Unchanged}, {225, 200, Changed}}},
        {{200, 100, 240, 300, Diamond2, 0x000000, 0xFFFFFF},
         {{239, 299, Unchanged}, {230, 200, Unchanged}, {215, 200, Changed}}},
    };
    const TColor background = 0x123456;
    for (const auto& c : cases) {
        const Picture after = rendered(filledPicture(Size, Size, background), c.record);
        for (const Probe& probe : c.probes) {
            const TColor pixel = after.pixelColor(probe.x, probe.y);
            const std::string where = "style " + std::to_string(c.record.Style) + " W " +
                                      std::to_string(c.record.Right - c.record.Left) + " at (" +
                                      std::to_string(probe.x) + ", " + std::to_string(probe.y) + ")";
            if (probe.expect == Unchanged) {
                EXPECT_EQ(pixel, background) << where;
            } else {
                EXPECT_NE(pixel, background) << where;
            }
            // Grey at least 255 * (100 - 30) / 100, the nearest to white a p below 30 gives.
            if (probe.expect == NearWhite) {
                EXPECT_GE(pixel & 0xFF, 178u) << where;
            }
        }
    }
}

TEST(DiamondFills, ShapesWithOnlyExactLinesMatchTheModel)
{
    // W = 1 with H up to 1, and H = 0: every line straight or at 45 degrees,
    // so the model knows every pixel.
    for (const std::uint8_t style : {Diamond1, Diamond2})
        for (const auto& [left, width, height] : {std::tuple{40, 1, 1}, std::tuple{40, 1, 0}, std::tuple{300, 77, 0},
                                                 std::tuple{0, 499, 0}, std::tuple{499, 1, 1}})
            expectModelExplains(diamond(style, left, 250, width, height), "exact");
}

TEST(DiamondFills, RandomRecordsMatchTheModel)
{
    for (const std::uint8_t style : {Diamond1, Diamond2}) {
        for (const FieldRange range : {WindowRange, FieldRange{-400, 900}}) {
            std::mt19937 random(99 + style + range.high);
            for (int i = 0; i < 12; ++i) {
                GradientRect record = randomRecord(random, style, range.low, range.high);
                if (record.Right == record.Left)
                    ++record.Right;
                expectModelExplains(record, "random " + std::to_string(i));
            }
        }
    }
}

TEST(DiamondFills, SpecialShapesMatchTheModel)
{
    const GradientRect shapes[] = {
        diamond(Diamond1, 100, 100, 200, 200), diamond(Diamond1, 100, 100, 200, 50),
        diamond(Diamond1, 100, 100, 50, 300),  diamond(Diamond1, 0, 0, 500, 500),
        diamond(Diamond1, 450, 450, 500, 500), diamond(Diamond1, 300, 200, 150, -120),
        diamond(Diamond1, 400, -50, 2, 600),   diamond(Diamond2, 100, 100, 200, 200),
        diamond(Diamond2, 0, 0, 500, 500),     diamond(Diamond2, 300, 200, 150, -120),
        diamond(Diamond2, -300, 50, 400, 20),  diamond(Diamond2, 10, 10, 3, 480),
    };
    for (const GradientRect& record : shapes)
        expectModelExplains(record, "shape");
}

// The loop table taken literally: every pass draws its line through the
// surface, wherever it lies. RenderRect skips the lines that cannot reach the
// picture; the picture must not show it.
Picture drawnPassByPass(const Picture& before, const GradientRect& record)
{
    Picture picture = before;
    RasterSurface display(picture);
    const std::int64_t left = record.Left, top = record.Top, right = record.Right, bottom = record.Bottom;
    const std::int64_t w = right - left, h = bottom - top;
    const auto pass = [&](std::int64_t n, std::int64_t x0, std::int64_t x1) {
        display.pen.color = referenceLineColor(record, n, 2 * w);
        display.MoveTo(x0, top);
        display.LineTo(x1, bottom);
    };
    if (record.Style == Diamond1) {
        for (std::int64_t x = right; x >= left - w; --x)
            pass(x - left + w, std::max(x, left), std::min(x + h, right));
    } else {
        for (std::int64_t x = left; x <= right + w; ++x)
            pass(right - x + w, std::min(x, right), std::max(x - h, left));
    }
    return picture;
}

TEST(DiamondFills, SkippingLinesOutsideThePictureChangesNoPixel)
{
    std::vector<GradientRect> records = {
        // Shallow lines that start outside the picture and run along its
        // first or last row for half their length before they leave it.
        diamond(Diamond1, 700, 499, 1000, 1), diamond(Diamond1, 700, 0, 1000, -1),
        diamond(Diamond1, 520, -1, 900, 1),   diamond(Diamond2, -1200, 499, 1000, 1),
        diamond(Diamond2, -1200, 500, 1000, -1), diamond(Diamond2, -1100, -1, 900, 1),
        diamond(Diamond1, 250, 499, 400, 2),  diamond(Diamond2, 250, -2, 400, 2),
        // Fans whose lines cross the picture's corners.
        diamond(Diamond1, -600, -600, 1200, 1100), diamond(Diamond2, -600, -600, 1200, 1100),
        diamond(Diamond1, 1000, 1000, 1400, -1400), diamond(Diamond2, -900, 1000, 1400, -1450),
    };
    std::mt19937 random(4711);
    for (int i = 0; i < 40; ++i) {
        const std::uint8_t style = i % 2 == 0 ? Diamond1 : Diamond2;
        GradientRect record = randomRecord(random, style, i < 20 ? 0 : -1000, i < 20 ? 500 : 1500);
        if (record.Right == record.Left)
            ++record.Right;
        records.push_back(record);
    }
    for (const GradientRect& record : records) {
        const Picture before = patternedPicture(Size, Size);
        EXPECT_TRUE(PicturesEqual(drawnPassByPass(before, record), rendered(before, record),
                                  "diamond-pass-by-pass-" + std::to_string(record.Style) + "-" +
                                      std::to_string(record.Left) + "-" + std::to_string(record.Top)));
    }
}

// Lines drawn later lie over earlier ones, and nothing is cleared first.
TEST(DiamondFills, LaterRecordsLieOverEarlierOnes)
{
    const GradientRect first = diamond(Diamond1, 100, 100, 120, 90);
    const GradientRect second = diamond(Diamond2, 150, 130, 100, 60);
    const Picture background = patternedPicture(Size, Size);
    const Picture afterFirst = rendered(background, first);
    const Picture afterBoth = rendered(afterFirst, second);
    EXPECT_TRUE(DiamondModel(second, Size, Size).explains(afterFirst, afterBoth, second));
    EXPECT_NE(afterBoth, rendered(background, second)) << "the first record must still show";
}

}  // namespace
