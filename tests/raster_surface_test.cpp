/*
 * Checks RasterSurface's Rectangle, MoveTo/LineTo, CopyRect and ClipRect, and Picture's copy
 * behaviour, by comparing each drawn picture with one built pixel by pixel from a separately
 * written rule. The reference builders (expectedRectangle, the step-rule line functions,
 * expectedCopy) loop only over the test picture's own pixels. Because of that they accept
 * coordinates up to the std::int64_t extremes without walking huge ranges. Line tests also call
 * clipLine directly and compare its step count and first pixel with the visible pixels.
 * Parameterized suites take each test's name from the case's name field.
 */
#include "graphics/clip.h"
#include "graphics/raster_surface.h"
#include "support/picture_compare.h"
#include "support/test_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// The three colours differ from one another, so every comparison can tell background, pen and
// brush pixels apart.
constexpr TColor Background = 0x102030;
constexpr TColor PenColor = 0x0000FF;
constexpr TColor BrushColor = 0x00FF00;
// Coordinates far outside any test picture. TwoTo40 gives far too many steps to walk one by one,
// so the long-line references visit only picture pixels.
constexpr std::int64_t Int64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t Int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t TwoBillion = 2'000'000'000;
constexpr std::int64_t TwoTo40 = std::int64_t{1} << 40;

// Takes 64-bit coordinates and drops anything outside the picture, so reference builders can pass
// raw step positions without clipping them first.
void setPixel(Picture& picture, std::int64_t x, std::int64_t y, TColor color)
{
    if (x >= 0 && y >= 0 && x < picture.width() && y < picture.height())
        picture.row(static_cast<int>(y))[x] = PixelFromColor(color);
}

// Loops over the dimensions of after, so before must be at least that large; each differing pixel
// counts once.
int changedPixelCount(const Picture& before, const Picture& after)
{
    int changed = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            changed += before.row(y)[x] != after.row(y)[x] ? 1 : 0;
    return changed;
}

// ---- Rectangles ----

struct RectangleCase {
    std::string name;
    // Corners may come in either order. After sorting, the smaller value is inclusive and the
    // larger exclusive, so left == right or top == bottom covers nothing.
    std::int64_t left;
    std::int64_t top;
    std::int64_t right;
    std::int64_t bottom;
    BrushStyle style;
};

// The rule pixel by pixel: inside the (normalised) area, the outermost
// columns and rows take the pen, the rest the brush unless it is clear.
Picture expectedRectangle(const RectangleCase& c, int width, int height)
{
    Picture picture = filledPicture(width, height, Background);
    // Sorting makes negative_width (8, 2, 2, 7) cover exactly the same pixels as filled (2, 2, 8,
    // 7).
    const std::int64_t left = std::min(c.left, c.right);
    const std::int64_t right = std::max(c.left, c.right);
    const std::int64_t top = std::min(c.top, c.bottom);
    const std::int64_t bottom = std::max(c.top, c.bottom);
    // Only picture pixels are visited, so extreme corners cost nothing. x + 1 cannot overflow,
    // since x < width.
    for (std::int64_t y = 0; y < height; ++y) {
        for (std::int64_t x = 0; x < width; ++x) {
            if (x < left || x >= right || y < top || y >= bottom)
                continue;
            // Right and bottom are exclusive, so the last ring column is right - 1. In two_by_two
            // (3, 3, 5, 5), columns 3 and 4 are each left or right - 1, so no brush pixel remains.
            // In int64_extremes no ring pixel falls inside the picture, so every pixel takes the
            // brush.
            const bool onRing = x == left || x + 1 == right || y == top || y + 1 == bottom;
            if (onRing)
                setPixel(picture, x, y, PenColor);
            else if (c.style == BrushStyle::Solid)
                setPixel(picture, x, y, BrushColor);
        }
    }
    return picture;
}

class RectangleTest : public ::testing::TestWithParam<RectangleCase> {};

TEST_P(RectangleTest, CoversExactlyTheRuleAreaWithRingAndInside)
{
    const RectangleCase& c = GetParam();
    Picture picture = filledPicture(12, 10, Background);
    RasterSurface surface(picture);
    surface.pen.color = PenColor;
    surface.brush = {BrushColor, c.style};
    // The case's 64-bit corners go to Rectangle unchanged, including unsorted and extreme ones.
    surface.Rectangle(c.left, c.top, c.right, c.bottom);
    EXPECT_TRUE(PicturesEqual(expectedRectangle(c, 12, 10), picture, "rectangle-" + c.name));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RectangleTest,
    ::testing::Values(
        RectangleCase{"filled", 2, 2, 8, 7, BrushStyle::Solid},
        RectangleCase{"clear", 2, 2, 8, 7, BrushStyle::Clear},
        RectangleCase{"one_wide", 4, 1, 5, 9, BrushStyle::Solid},
        RectangleCase{"one_high", 1, 4, 11, 5, BrushStyle::Solid},
        RectangleCase{"single_pixel", 3, 3, 4, 4, BrushStyle::Solid},
        RectangleCase{"two_by_two_has_no_inside", 3, 3, 5, 5, BrushStyle::Solid},
        RectangleCase{"three_by_three", 3, 3, 6, 6, BrushStyle::Solid},
        RectangleCase{"zero_width", 5, 2, 5, 8, BrushStyle::Solid},
        RectangleCase{"zero_height", 2, 6, 9, 6, BrushStyle::Solid},
        RectangleCase{"negative_width", 8, 2, 2, 7, BrushStyle::Solid},
        RectangleCase{"negative_height", 2, 7, 8, 2, BrushStyle::Solid},
        RectangleCase{"both_negative_clear", 9, 8, 1, 1, BrushStyle::Clear},
        RectangleCase{"past_top_left", -3, -2, 4, 5, BrushStyle::Solid},
        RectangleCase{"past_bottom_right", 9, 7, 20, 30, BrushStyle::Solid},
        RectangleCase{"ring_just_outside", -1, -1, 13, 11, BrushStyle::Solid},
        RectangleCase{"exactly_the_picture", 0, 0, 12, 10, BrushStyle::Clear},
        RectangleCase{"entirely_outside", 20, 20, 30, 30, BrushStyle::Solid},
        RectangleCase{"left_of_picture", -10, 2, 0, 8, BrushStyle::Solid},
        RectangleCase{"huge_filled", -TwoBillion, -TwoBillion, TwoBillion, TwoBillion, BrushStyle::Solid},
        RectangleCase{"huge_band", -TwoBillion, 3, TwoBillion, 6, BrushStyle::Solid},
        RectangleCase{"huge_column_clear", 4, -TwoBillion, 8, TwoBillion, BrushStyle::Clear},
        RectangleCase{"int64_extremes", Int64Min, Int64Min, Int64Max, Int64Max, BrushStyle::Solid},
        RectangleCase{"int64_reversed_band", Int64Max, 2, Int64Min, 5, BrushStyle::Solid},
        RectangleCase{"ring_edge_at_int64_max", 6, Int64Max, 11, 4, BrushStyle::Solid}),
    [](const auto& info) { return info.param.name; });

// With pen and brush in one colour the ring and the inside look alike. Only full coverage by the
// ClipRect rectangle is checked, for sizes from 1x1 up to 500x500.
TEST(RectangleFill, PenEqualToBrushOverClipRectFillsWholePicture)
{
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{1, 1}, {1, 5}, {7, 3}, {500, 500}}) {
        Picture picture(width, height);
        RasterSurface surface(picture);
        surface.pen.color = 0x123456;
        surface.brush = {0x123456, BrushStyle::Solid};
        const SurfaceRect clip = surface.ClipRect();
        surface.Rectangle(clip.left, clip.top, clip.right, clip.bottom);
        EXPECT_TRUE(PicturesEqual(filledPicture(width, height, 0x123456), picture,
                                  "fill-" + std::to_string(width) + "x" + std::to_string(height)));
    }
}

TEST(ClipRect, IsTheWholePicture)
{
    Picture picture(37, 11);
    const RasterSurface surface(picture);
    const SurfaceRect clip = surface.ClipRect();
    // ClipRect starts at the origin; its right and bottom are exclusive and equal the width and
    // height.
    EXPECT_EQ(clip.left, 0);
    EXPECT_EQ(clip.top, 0);
    EXPECT_EQ(clip.right, 37);
    EXPECT_EQ(clip.bottom, 11);
}

// ---- Lines ----

struct Point {
    std::int64_t x;
    std::int64_t y;
    friend bool operator==(const Point&, const Point&) = default;
};

struct ExactLineCase {
    std::string name;
    Point from;
    Point to;
    // The visible pen pixels of the line; points outside the 12x12 picture are dropped by
    // setPixel.
    std::vector<Point> pixels;
};

class ExactLineTest : public ::testing::TestWithParam<ExactLineCase> {};

TEST_P(ExactLineTest, DrawsStartLeavesOutEndAndMovesCurrentPoint)
{
    // LineTo paints its start, leaves out its end and makes the end the current point.
    const ExactLineCase& c = GetParam();
    Picture picture = filledPicture(12, 12, Background);
    RasterSurface surface(picture);
    surface.pen.color = PenColor;
    surface.MoveTo(c.from.x, c.from.y);
    surface.LineTo(c.to.x, c.to.y);

    Picture expected = filledPicture(12, 12, Background);
    for (const Point& p : c.pixels)
        setPixel(expected, p.x, p.y, PenColor);
    EXPECT_TRUE(PicturesEqual(expected, picture, "line-" + c.name));

    // The end became the current point: a second line starts there.
    surface.pen.color = BrushColor;
    // This second line runs two pixels down from the first line's end. Because its own end is left
    // out, it paints exactly that end and the pixel below. For zero_length this works because
    // MoveTo alone set the current point. For ending_at_right_edge both pixels lie at x = 12,
    // outside the picture, so nothing changes.
    surface.LineTo(c.to.x, c.to.y + 2);
    setPixel(expected, c.to.x, c.to.y, BrushColor);
    setPixel(expected, c.to.x, c.to.y + 1, BrushColor);
    EXPECT_TRUE(PicturesEqual(expected, picture, "line-then-" + c.name));
}

// Shallow and steep lines with a slope of 1/2 hit a half at every odd step:
// those halves round away from the start.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExactLineTest,
    ::testing::Values(
        ExactLineCase{"right", {2, 3}, {6, 3}, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
        ExactLineCase{"left", {6, 3}, {2, 3}, {{6, 3}, {5, 3}, {4, 3}, {3, 3}}},
        ExactLineCase{"down", {4, 1}, {4, 4}, {{4, 1}, {4, 2}, {4, 3}}},
        ExactLineCase{"up", {4, 4}, {4, 1}, {{4, 4}, {4, 3}, {4, 2}}},
        ExactLineCase{"down_right_45", {1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}}},
        ExactLineCase{"down_left_45", {4, 1}, {1, 4}, {{4, 1}, {3, 2}, {2, 3}}},
        ExactLineCase{"up_right_45", {1, 4}, {4, 1}, {{1, 4}, {2, 3}, {3, 2}}},
        ExactLineCase{"up_left_45", {4, 4}, {1, 1}, {{4, 4}, {3, 3}, {2, 2}}},
        ExactLineCase{"shallow_down_right", {2, 2}, {6, 4}, {{2, 2}, {3, 3}, {4, 3}, {5, 4}}},
        ExactLineCase{"shallow_up_left", {6, 4}, {2, 2}, {{6, 4}, {5, 3}, {4, 3}, {3, 2}}},
        ExactLineCase{"shallow_up_right", {2, 4}, {6, 2}, {{2, 4}, {3, 3}, {4, 3}, {5, 2}}},
        ExactLineCase{"shallow_down_left", {6, 2}, {2, 4}, {{6, 2}, {5, 3}, {4, 3}, {3, 4}}},
        ExactLineCase{"steep_down_right", {2, 2}, {4, 6}, {{2, 2}, {3, 3}, {3, 4}, {4, 5}}},
        ExactLineCase{"steep_up_left", {4, 6}, {2, 2}, {{4, 6}, {3, 5}, {3, 4}, {2, 3}}},
        ExactLineCase{"steep_down_left", {4, 2}, {2, 6}, {{4, 2}, {3, 3}, {3, 4}, {2, 5}}},
        ExactLineCase{"steep_up_right", {2, 6}, {4, 2}, {{2, 6}, {3, 5}, {3, 4}, {4, 3}}},
        ExactLineCase{"two_fifths", {0, 0}, {5, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        ExactLineCase{"one_step", {3, 3}, {4, 3}, {{3, 3}}},
        ExactLineCase{"one_diagonal_step", {3, 3}, {4, 4}, {{3, 3}}},
        ExactLineCase{"zero_length", {5, 5}, {5, 5}, {}},
        ExactLineCase{"from_outside_into_picture", {-3, 2}, {2, 2}, {{0, 2}, {1, 2}}},
        ExactLineCase{"ending_at_right_edge", {9, 7}, {12, 7}, {{9, 7}, {10, 7}, {11, 7}}}),
    [](const auto& info) { return info.param.name; });

TEST(LineCurrentPoint, MoveToDrawsNothingAndLinesChainFromTheEnd)
{
    // The first line paints x 1..4 on row 1 and leaves out (5, 1). The second line then paints (5,
    // 1) as its start, with column 5 stopping at y = 4. The zero-length LineTo(5, 5) and the two
    // MoveTo calls leave no pixels.
    Picture picture = filledPicture(8, 8, Background);
    RasterSurface surface(picture);
    surface.pen.color = PenColor;
    surface.MoveTo(1, 1);
    EXPECT_EQ(picture, filledPicture(8, 8, Background));
    surface.LineTo(5, 1);
    surface.LineTo(5, 5);
    surface.LineTo(5, 5);
    surface.MoveTo(-TwoBillion, 0);
    surface.MoveTo(0, 7);
    surface.LineTo(2, 7);

    Picture expected = filledPicture(8, 8, Background);
    for (int x = 1; x <= 4; ++x)
        setPixel(expected, x, 1, PenColor);
    for (int y = 1; y <= 4; ++y)
        setPixel(expected, 5, y, PenColor);
    setPixel(expected, 0, 7, PenColor);
    setPixel(expected, 1, 7, PenColor);
    EXPECT_TRUE(PicturesEqual(expected, picture, "line-chain"));
}

// The line rule written out step by step: step t lies t along the longer axis
// and round(t * d / D) along the shorter one, halves away from the start.
std::int64_t minorOffset(std::int64_t t, std::int64_t minorLength, std::int64_t majorLength)
{
    // (2·t·d + D) / (2·D) is floor(t·d/D + 1/2), so halves round up in magnitude; the caller
    // applies the sign afterwards. Example: d = 2, D = 4, t = 1 gives (4 + 4) / 8 = 1. WideInt
    // holds 2·t·d, which exceeds std::int64_t in odd_slope_through, where t is near 2^41 and d
    // near 1.5·10^12. D must be positive; both callers stop at t < D, so a zero-length line never
    // reaches the division.
    const WideInt numerator = 2 * static_cast<WideInt>(t) * minorLength + majorLength;
    return static_cast<std::int64_t>(numerator / (2 * static_cast<WideInt>(majorLength)));
}

struct LineGeometry {
    bool xMajor;
    std::int64_t majorLength;
    std::int64_t minorLength;
    int majorDirection;
    int minorDirection;
};

LineGeometry geometryOf(Point from, Point to)
{
    const std::int64_t dx = to.x - from.x;
    const std::int64_t dy = to.y - from.y;
    // On a tie (|dx| == |dy|) x is the major axis, so 45-degree lines step along x.
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    // A zero delta yields direction +1, which does no harm because that axis then moves by zero.
    return {xMajor, std::abs(xMajor ? dx : dy), std::abs(xMajor ? dy : dx), (xMajor ? dx : dy) < 0 ? -1 : 1,
            (xMajor ? dy : dx) < 0 ? -1 : 1};
}

Point pixelAtStep(Point from, const LineGeometry& g, std::int64_t t)
{
    // Example from shallow_down_right, (2, 2) to (6, 4): D = 4, d = 2, and t = 3 gives minor
    // offset (12 + 4) / 8 = 2, so the pixel is (5, 4).
    const std::int64_t major = g.majorDirection * t;
    const std::int64_t minor = g.minorDirection * minorOffset(t, g.minorLength, g.majorLength);
    return g.xMajor ? Point{from.x + major, from.y + minor} : Point{from.x + minor, from.y + major};
}

// Walks every step, drawing those inside; only for short lines.
Picture referenceLineAllSteps(Point from, Point to, int width, int height)
{
    Picture picture = filledPicture(width, height, Background);
    const LineGeometry g = geometryOf(from, to);
    // t stops at D - 1, so the end point is left out and a zero-length line draws nothing. The
    // cost grows with the line's length.
    for (std::int64_t t = 0; t < g.majorLength; ++t) {
        const Point p = pixelAtStep(from, g, t);
        setPixel(picture, p.x, p.y, PenColor);
    }
    return picture;
}

// Visits only the steps whose major coordinate lies in the picture; for long lines.
Picture referenceLineByMajorCoordinate(Point from, Point to, int width, int height)
{
    Picture picture = filledPicture(width, height, Background);
    const LineGeometry g = geometryOf(from, to);
    const int extent = g.xMajor ? width : height;
    const std::int64_t start = g.xMajor ? from.x : from.y;
    for (int major = 0; major < extent; ++major) {
        // Undoes the start and direction to get the step drawn at this major coordinate. In
        // steep_through, starting at y = -2^40 and going down, row 0 is step 2^40. Steps below 0
        // lie before the start; steps from D on are at or past the end. The minor coordinate may
        // still fall outside the picture, and setPixel then drops it.
        const std::int64_t t = (major - start) * g.majorDirection;
        if (t < 0 || t >= g.majorLength)
            continue;
        const Point p = pixelAtStep(from, g, t);
        setPixel(picture, p.x, p.y, PenColor);
    }
    return picture;
}

Picture drawnLine(Point from, Point to, int width, int height)
{
    Picture picture = filledPicture(width, height, Background);
    // A fresh surface each time, so the line starts exactly at the MoveTo point.
    RasterSurface surface(picture);
    surface.pen.color = PenColor;
    surface.MoveTo(from.x, from.y);
    surface.LineTo(to.x, to.y);
    return picture;
}

TEST(LineClipping, EveryShortLineAroundASmallPictureMatchesTheStepRule)
{
    constexpr int Width = 8;
    constexpr int Height = 6;
    std::vector<Point> points;
    // The grid reaches 5 pixels past every side, so lines start, end or pass outside on each side.
    // That gives 19 × 17 = 323 points and 104,329 ordered pairs, including zero-length ones.
    // ASSERT_TRUE stops at the first mismatch.
    for (std::int64_t y = -5; y <= Height + 5; ++y)
        for (std::int64_t x = -5; x <= Width + 5; ++x)
            points.push_back({x, y});
    for (const Point& from : points) {
        for (const Point& to : points) {
            const std::string name = "short-line-" + std::to_string(from.x) + "_" + std::to_string(from.y) + "-to-"
                                     + std::to_string(to.x) + "_" + std::to_string(to.y);
            ASSERT_TRUE(PicturesEqual(referenceLineAllSteps(from, to, Width, Height),
                                      drawnLine(from, to, Width, Height), name));
        }
    }
}

struct LongLineCase {
    std::string name;
    Point from;
    Point to;
    bool crossesPicture;
};

class LongLineTest : public ::testing::TestWithParam<LongLineCase> {};

TEST_P(LongLineTest, VisiblePixelsMatchTheStepRuleAndTheWalkCoversOnlyThem)
{
    constexpr int Width = 40;
    constexpr int Height = 30;
    const LongLineCase& c = GetParam();
    const Picture drawn = drawnLine(c.from, c.to, Width, Height);
    EXPECT_TRUE(PicturesEqual(referenceLineByMajorCoordinate(c.from, c.to, Width, Height), drawn, "long-" + c.name));

    // Each step of the walk paints a pixel of its own, so a walk that visited
    // invisible steps would show up as more steps than changed pixels.
    const LineWalk walk = clipLine(c.from.x, c.from.y, c.to.x, c.to.y, Width, Height);
    // The major coordinate changes at every step, so no two steps share a pixel. Pen differs from
    // background, so the count of changed pixels equals the number of steps the walk visited.
    EXPECT_EQ(walk.count, changedPixelCount(filledPicture(Width, Height, Background), drawn));
    EXPECT_EQ(walk.count > 0, c.crossesPicture);
}

// misses_the_picture stays between y = -10 and y = -9, so its walk is empty. ends_on_left_edge
// ends at x = 0, which is left out as the end point.
INSTANTIATE_TEST_SUITE_P(
    Cases, LongLineTest,
    ::testing::Values(
        LongLineCase{"vertical_through", {5, -TwoBillion}, {5, TwoBillion}, true},
        LongLineCase{"vertical_up_through", {7, TwoBillion}, {7, -TwoBillion}, true},
        LongLineCase{"horizontal_through", {-TwoBillion, 12}, {TwoBillion, 12}, true},
        LongLineCase{"shallow_through", {-1'000'000'000, 17}, {1'000'000'000, -3}, true},
        LongLineCase{"steep_through", {3, -TwoTo40}, {20, TwoTo40}, true},
        LongLineCase{"steep_reversed", {33, TwoTo40 - 5}, {2, -TwoTo40 + 9}, true},
        LongLineCase{"diagonal_through", {-TwoTo40, -TwoTo40 + 3}, {TwoTo40, TwoTo40 + 3}, true},
        LongLineCase{"anti_diagonal_through", {TwoTo40, -TwoTo40 + 20}, {-TwoTo40, TwoTo40 + 20}, true},
        LongLineCase{"odd_slope_through", {-TwoTo40, -777'777'777'777}, {TwoTo40 + 12345, 777'777'786'533}, true},
        LongLineCase{"ends_inside", {-TwoTo40, 11}, {25, 14}, true},
        LongLineCase{"starts_inside", {12, 9}, {-TwoTo40 + 3, TwoTo40 / 3}, true},
        LongLineCase{"ends_on_left_edge", {TwoBillion, 3}, {0, 28}, true},
        LongLineCase{"misses_the_picture", {-TwoBillion, -10}, {TwoBillion, -9}, false},
        LongLineCase{"across_lower_right_corner", {-TwoTo40, TwoTo40 + 39}, {TwoTo40, -TwoTo40 + 39}, true}),
    [](const auto& info) { return info.param.name; });

struct ExtremeLineCase {
    std::string name;
    Point from;
    Point to;
    std::vector<Point> firstPixels;  // the visible pixels, in drawing order
};

class ExtremeLineTest : public ::testing::TestWithParam<ExtremeLineCase> {};

TEST_P(ExtremeLineTest, Int64EndPointsDrawOnlyTheVisibleSteps)
{
    // Endpoints here span up to 2^64 - 1, which a std::int64_t difference cannot hold. So the
    // expected pixels are listed by hand instead of derived with geometryOf.
    const ExtremeLineCase& c = GetParam();
    const Picture drawn = drawnLine(c.from, c.to, 6, 4);
    Picture expected = filledPicture(6, 4, Background);
    for (const Point& p : c.firstPixels)
        setPixel(expected, p.x, p.y, PenColor);
    EXPECT_TRUE(PicturesEqual(expected, drawn, "extreme-" + c.name));

    const LineWalk walk = clipLine(c.from.x, c.from.y, c.to.x, c.to.y, 6, 4);
    // ASSERT_EQ stops the test when the counts differ. After that, walk.x and walk.y must equal
    // the first listed pixel, so list order matters.
    ASSERT_EQ(walk.count, static_cast<int>(c.firstPixels.size()));
    if (walk.count > 0) {
        EXPECT_EQ(walk.x, c.firstPixels.front().x);
        EXPECT_EQ(walk.y, c.firstPixels.front().y);
    }
}

// diagonal_backwards walks from the maximum corner, so its first visible pixel is (3, 3).
// start_at_int64_min ends at (3, 3), which is left out. far_away never comes near the 6x4 picture.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtremeLineTest,
    ::testing::Values(
        ExtremeLineCase{"diagonal_corner_to_corner", {Int64Min, Int64Min}, {Int64Max, Int64Max},
                        {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        ExtremeLineCase{"diagonal_backwards", {Int64Max, Int64Max}, {Int64Min, Int64Min},
                        {{3, 3}, {2, 2}, {1, 1}, {0, 0}}},
        ExtremeLineCase{"half_slope_across", {Int64Min, -(std::int64_t{1} << 62)}, {Int64Max, std::int64_t{1} << 62},
                        {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}}},
        ExtremeLineCase{"almost_diagonal", {Int64Min, Int64Min + 1}, {Int64Max, Int64Max},
                        {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        ExtremeLineCase{"row_across", {Int64Min, 2}, {Int64Max, 2}, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}},
        ExtremeLineCase{"column_upwards", {4, Int64Max}, {4, Int64Min}, {{4, 3}, {4, 2}, {4, 1}, {4, 0}}},
        ExtremeLineCase{"end_at_int64_max", {2, 1}, {Int64Max, 1}, {{2, 1}, {3, 1}, {4, 1}, {5, 1}}},
        ExtremeLineCase{"start_at_int64_min", {Int64Min, 3}, {3, 3}, {{0, 3}, {1, 3}, {2, 3}}},
        ExtremeLineCase{"far_away", {Int64Max - 10, Int64Min}, {Int64Max, Int64Min + 10}, {}}),
    [](const auto& info) { return info.param.name; });

TEST(EmptyPicture, DrawingOnAPictureWithoutPixelsDoesNothing)
{
    // Zero or negative dimensions give an empty picture; {-3, 4} shows a negative width counts as
    // empty. Every primitive must leave it equal to a fresh picture of the same size.
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{0, 0}, {0, 5}, {5, 0}, {-3, 4}}) {
        Picture picture(width, height);
        EXPECT_TRUE(picture.isEmpty());
        RasterSurface surface(picture);
        surface.Rectangle(-5, -5, 10, 10);
        surface.MoveTo(-5, -5);
        surface.LineTo(10, 10);
        surface.CopyRect({0, 0, 3, 3}, patternedPicture(3, 3, 0), {0, 0, 3, 3});
        EXPECT_EQ(picture, Picture(width, height));
    }
}

// ---- Pictures and copies ----

TEST(PictureCreation, NewPictureIsWhiteWithTheGivenSize)
{
    const Picture picture(7, 3);
    EXPECT_EQ(picture.width(), 7);
    EXPECT_EQ(picture.height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(picture.pixelColor(x, y), 0xFFFFFFu);
}

TEST(PictureCopy, CopiesAreIndependentOfTheirSource)
{
    // snapshot keeps the original pixels. Drawing on a copy-constructed picture must leave the
    // original untouched.
    Picture original = patternedPicture(6, 5, 0x010101);
    const Picture snapshot = original;
    Picture copy = original;
    RasterSurface copySurface(copy);
    copySurface.pen.color = PenColor;
    copySurface.Rectangle(0, 0, 6, 5);
    EXPECT_EQ(original, snapshot);
    EXPECT_NE(copy, snapshot);

    // Default-constructed and then assigned, so copy assignment is checked as well as copy
    // construction.
    Picture assigned;
    assigned = original;
    RasterSurface originalSurface(original);
    originalSurface.MoveTo(0, 0);
    originalSurface.LineTo(6, 0);
    EXPECT_EQ(assigned, snapshot);
    EXPECT_NE(original, snapshot);
}

TEST(PictureAssignment, SurfaceKeepsItsPenBrushFontAndDrawsOnTheNewPixels)
{
    Picture display = filledPicture(10, 10, Background);
    RasterSurface surface(display);
    surface.pen.color = PenColor;
    surface.brush = {BrushColor, BrushStyle::Clear};
    surface.font = {"Courier", 10, 0xABCDEF};

    const Picture source = patternedPicture(7, 4, 0x020202);
    // Assigning through surface.picture() replaces display's pixels and its size, from 10x10 to
    // 7x4. The surface stays bound to display and keeps its pen, brush and font.
    surface.picture() = source;

    EXPECT_EQ(surface.pen.color, PenColor);
    EXPECT_EQ(surface.brush.color, BrushColor);
    EXPECT_EQ(surface.brush.style, BrushStyle::Clear);
    EXPECT_EQ(surface.font.name, "Courier");
    EXPECT_EQ(surface.font.sizePoints, 10);
    EXPECT_EQ(surface.font.color, 0xABCDEFu);
    EXPECT_EQ(&surface.picture(), &display);
    EXPECT_TRUE(PicturesEqual(source, display, "assigned-display"));

    // The ring of (-1, -1, 8, 4) runs along x = -1 and x = 7 and along y = -1 and y = 3. Only row
    // 3, x 0..6, lies in the 7x4 picture, and the clear brush leaves the inside alone. The source
    // check shows the assignment gave display pixels of its own.
    surface.Rectangle(-1, -1, 8, 4);
    EXPECT_EQ(source, patternedPicture(7, 4, 0x020202));
    Picture expected = source;
    for (int x = 0; x < 7; ++x)
        setPixel(expected, x, 3, PenColor);
    EXPECT_TRUE(PicturesEqual(expected, display, "assigned-display-drawn"));
}

// ---- CopyRect ----

struct CopyCase {
    std::string name;
    // Rectangles as left, top, right, bottom with exclusive right and bottom; dest is in the
    // target picture, source in the source picture.
    SurfaceRect dest;
    SurfaceRect source;
};

// Destination pixel (x, y) inside the copied block takes source pixel
// (x - dest.left + source.left, y - dest.top + source.top) when that exists.
Picture expectedCopy(const Picture& target, const Picture& source, const CopyCase& c)
{
    Picture expected = target;
    // Per axis the block is the smaller of the two sizes, so the larger rectangle contributes only
    // its top-left part. A zero or negative size makes the block empty, because u >= 0 >= width.
    // The subtractions run in WideInt because, for int64_extremes, right - left does not fit in
    // std::int64_t.
    const WideInt width = std::min(static_cast<WideInt>(c.dest.right) - c.dest.left,
                                   static_cast<WideInt>(c.source.right) - c.source.left);
    const WideInt height = std::min(static_cast<WideInt>(c.dest.bottom) - c.dest.top,
                                    static_cast<WideInt>(c.source.bottom) - c.source.top);
    for (int y = 0; y < target.height(); ++y) {
        for (int x = 0; x < target.width(); ++x) {
            // Example from equal_sizes_inside, dest {1, 2, 5, 6} and source {3, 1, 7, 5}: target
            // pixel (1, 2) has u = v = 0 and takes source pixel (3, 1).
            const WideInt u = static_cast<WideInt>(x) - c.dest.left;
            const WideInt v = static_cast<WideInt>(y) - c.dest.top;
            if (u < 0 || v < 0 || u >= width || v >= height)
                continue;
            const WideInt sx = u + c.source.left;
            const WideInt sy = v + c.source.top;
            // A destination pixel whose source position lies outside the source picture keeps its
            // old value.
            if (sx < 0 || sy < 0 || sx >= source.width() || sy >= source.height())
                continue;
            expected.row(y)[x] = source.row(static_cast<int>(sy))[static_cast<int>(sx)];
        }
    }
    return expected;
}

class CopyRectTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyRectTest, CopiesAlignedPixelsThatExistInBothPictures)
{
    const CopyCase& c = GetParam();
    const Picture source = patternedPicture(9, 7, 0x400000);
    const Picture before = patternedPicture(10, 8, 0x000004);
    Picture target = before;
    RasterSurface surface(target);
    surface.CopyRect(c.dest, source, c.source);
    EXPECT_TRUE(PicturesEqual(expectedCopy(before, source, c), target, "copy-" + c.name));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyRectTest,
    ::testing::Values(
        CopyCase{"equal_sizes_inside", {1, 2, 5, 6}, {3, 1, 7, 5}},
        CopyCase{"whole_source", {0, 0, 9, 7}, {0, 0, 9, 7}},
        CopyCase{"dest_past_top_left", {-2, -3, 4, 3}, {0, 0, 6, 6}},
        CopyCase{"dest_past_bottom_right", {7, 5, 12, 10}, {1, 1, 6, 6}},
        CopyCase{"source_past_top_left", {2, 2, 8, 7}, {-3, -2, 3, 3}},
        CopyCase{"source_past_bottom_right", {0, 0, 6, 6}, {5, 4, 11, 10}},
        CopyCase{"both_clipped", {-1, 6, 5, 10}, {6, -2, 12, 2}},
        CopyCase{"dest_larger_copies_top_left_part", {1, 1, 9, 8}, {2, 2, 5, 4}},
        CopyCase{"source_larger_copies_top_left_part", {4, 3, 7, 5}, {0, 0, 9, 7}},
        CopyCase{"zero_width", {2, 2, 2, 6}, {0, 0, 0, 4}},
        CopyCase{"negative_size", {6, 6, 2, 2}, {6, 6, 2, 2}},
        CopyCase{"entirely_outside_source", {0, 0, 4, 4}, {20, 20, 24, 24}},
        CopyCase{"huge_rectangles", {-TwoBillion, -TwoBillion, TwoBillion, TwoBillion},
                 {-TwoBillion + 3, -TwoBillion + 2, TwoBillion + 3, TwoBillion + 2}},
        CopyCase{"int64_extremes", {Int64Min, Int64Min, Int64Max, Int64Max}, {Int64Min, Int64Min, Int64Max, Int64Max}},
        CopyCase{"far_source", {0, 0, 5, 5}, {Int64Max - 5, Int64Max - 5, Int64Max, Int64Max}}),
    [](const auto& info) { return info.param.name; });

TEST(CopyRectWithinOnePicture, OverlappingCopiesReadTheOriginalPixels)
{
    // The four cases shift the block down-right, up-left, down-left and right, so the copy
    // overlaps its source in each direction.
    const std::vector<CopyCase> cases = {
        {"down_right", {2, 2, 9, 8}, {1, 1, 8, 7}},
        {"up_left", {1, 1, 8, 7}, {2, 2, 9, 8}},
        {"down_left", {0, 3, 7, 8}, {2, 1, 9, 6}},
        {"right", {3, 0, 10, 8}, {0, 0, 7, 8}},
    };
    for (const CopyCase& c : cases) {
        const Picture before = patternedPicture(10, 8, 0x030000);
        Picture picture = before;
        RasterSurface surface(picture);
        // The same picture is both the surface's target and the source. The expectation uses the
        // untouched before for both roles, so every source pixel must be read before any of them
        // is overwritten.
        surface.CopyRect(c.dest, picture, c.source);
        EXPECT_TRUE(PicturesEqual(expectedCopy(before, before, c), picture, "self-copy-" + c.name));
    }
}

}  // namespace
