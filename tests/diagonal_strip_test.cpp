/*
 * Tests diagonal gradient rectangles and the strip routine under them. Each record is drawn
 * through `rendered`, which paints a copy of a starting picture. The result is compared with
 * hand-worked greys, with the black region no line reaches, or with `expectedDiagonalFill` and
 * `expectedDiagonalStrip` pixel by pixel. Seeded random and exhaustive small shapes are checked
 * against the same formula. Empty or inverted records and a drawing that reaches past the target
 * must leave pixels, pen and brush untouched.
 */
#include "fill_expectations.h"
#include "fill_reference.h"

#include "render/fills.h"
#include "support/picture_compare.h"
#include "support/test_pictures.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>

namespace {

// Width and height of most test pictures; every record in the fill tests is placed to fit within
// it unless the test is about clipping.
constexpr int Size = 500;

Picture rendered(const Picture& before, const GradientRect& record)
{
    // Copying first keeps `before` intact, so tests can compare the input and the output picture.
    Picture picture = before;
    RasterSurface display(picture);
    RenderRect(display, record);
    return picture;
}

struct CornerCase {
    std::uint8_t style;
    int topLeft, topRight, bottomLeft, bottomRight;  // greys
};

// A 100 x 100 square from black to white blends its corners (top left, top
// right, bottom left, bottom right) at 100, 67, 67, 34 per cent in Diagonal2
// and 34, 1, 67, 34 in Diagonal1.
TEST(DiagonalFills, CornersOf100SquareFromBlackToWhite)
{
    const CornerCase cases[] = {
        {.style = Diagonal2, .topLeft = 255, .topRight = 170, .bottomLeft = 170, .bottomRight = 86},
        {.style = Diagonal1, .topLeft = 86, .topRight = 2, .bottomLeft = 170, .bottomRight = 86},
    };
    for (const CornerCase& c : cases) {
        // The record reads Left, Top, Right, Bottom, style, from and to colour. Right and Bottom
        // are exclusive, so the square spans columns 50..149 and rows 60..159, and the probes hit
        // its four corner pixels. The expected greys truncate, e.g. 255 * 67 / 100 = 170 and 255 *
        // 1 / 100 = 2.
        const Picture after = rendered(filledPicture(Size, Size, 0x336699), {50, 60, 150, 160, c.style, 0x000000, 0xFFFFFF});
        EXPECT_EQ(after.pixelColor(50, 60), grey(c.topLeft)) << int(c.style);
        EXPECT_EQ(after.pixelColor(149, 60), grey(c.topRight)) << int(c.style);
        EXPECT_EQ(after.pixelColor(50, 159), grey(c.bottomLeft)) << int(c.style);
        EXPECT_EQ(after.pixelColor(149, 159), grey(c.bottomRight)) << int(c.style);
    }
}

// W = 1, H = 5: Diagonal2 blends its rows at 100, 67 and 34 per cent and
// leaves the last two black; Diagonal1 blends at 34 and 67, then three black rows.
TEST(DiagonalFills, Width1Height5)
{
    // Truncates like the first test: 67 per cent gives 170, 34 gives 86.
    const auto blendGrey = [](int percent) { return grey(255 * percent / 100); };
    const struct {
        std::uint8_t style;
        TColor rows[5];
    } cases[] = {
        {Diagonal2, {blendGrey(100), blendGrey(67), blendGrey(34), 0, 0}},
        {Diagonal1, {blendGrey(34), blendGrey(67), 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Picture before = filledPicture(Size, Size, 0xFFFFFF);
        const Picture after = rendered(before, {20, 30, 21, 35, c.style, 0x000000, 0xFFFFFF});
        Picture expected = before;
        // Only column 20, rows 30..34 change; a 0 entry stands for a black pixel.
        for (int r = 0; r < 5; ++r)
            expected.row(30 + r)[20] = PixelFromColor(c.rows[r]);
        EXPECT_TRUE(PicturesEqual(expected, after, "diagonal-1x5-" + std::to_string(c.style)));
    }
}

// W = 10, H = 40: the part no line reaches is black, whatever the background.
TEST(DiagonalFills, UnreachedPartIsBlackOnAnyBackground)
{
    for (const std::uint8_t style : {Diagonal1, Diagonal2}) {
        const Picture after = rendered(filledPicture(Size, Size, 0xFFFFFF), {100, 200, 110, 240, style, 0x00FF00, 0x0000FF});
        for (int r = 0; r < 40; ++r) {
            for (int c = 0; c < 10; ++c) {
                // With W = 10 and H = 40, Diagonal2 turns black from row 30 - c, so column 0 from
                // row 30 and column 9 from row 21. Diagonal1 turns black from row 20 + c. Neither
                // end colour is black, so a black pixel can only be an unreached one.
                const bool black = style == Diagonal2 ? c + r >= 30 : r >= 20 + c;
                const TColor pixel = after.pixelColor(100 + c, 200 + r);
                if (black)
                    EXPECT_EQ(pixel, 0x000000u) << "c " << c << ", r " << r;
                else
                    EXPECT_NE(pixel, 0x000000u) << "c " << c << ", r " << r;
            }
        }
    }
}

TEST(DiagonalFills, EmptyOrNegativeSizeLeavesTheDisplay)
{
    // Zero width, zero height, both, right or bottom before left or top, and corners whose span
    // overflows a 32-bit int; the loop fills in Style and a non-black ToColor.
    const GradientRect shapes[] = {
        {100, 100, 100, 200}, {100, 100, 200, 100}, {100, 100, 100, 100},
        {200, 100, 100, 200}, {100, 200, 200, 100}, {INT_MAX, INT_MAX, INT_MIN, INT_MIN},
    };
    for (const std::uint8_t style : {Diagonal1, Diagonal2}) {
        for (GradientRect record : shapes) {
            record.Style = style;
            record.ToColor = 0xFFFFFF;
            const Picture before = patternedPicture(Size, Size);
            EXPECT_NO_THROW(EXPECT_EQ(rendered(before, record), before)) << record.Left << ", " << record.Right;
        }
    }
}

// The copy replaces the whole rectangle, black included, and nothing outside;
// a straight fill under it shows only around it.
TEST(DiagonalFills, ReplacesEarlierContentInsideItsRectangleOnly)
{
    for (const std::uint8_t style : {Diagonal1, Diagonal2}) {
        const Picture background = patternedPicture(Size, Size);
        // A straight fill lies under the diagonal one, so the expectation, built from afterUnder,
        // must keep it everywhere outside the diagonal rectangle.
        const GradientRect under{50, 50, 400, 400, Horizontal, 0x112233, 0xDDEEFF};
        const GradientRect over{100, 80, 130, 250, style, 0xFF8000, 0x0080FF};
        const Picture afterUnder = rendered(background, under);
        const Picture afterOver = rendered(afterUnder, over);
        EXPECT_TRUE(PicturesEqual(expectedDiagonalFill(afterUnder, over), afterOver,
                                  "diagonal-over-" + std::to_string(style)));
    }
}

TEST(DiagonalFills, LeavesTheDisplaysPenAndBrush)
{
    for (const std::uint8_t style : {Diagonal1, Diagonal2}) {
        Picture picture(Size, Size);
        RasterSurface display(picture);
        display.pen.color = 0x010203;
        // Pen and brush values differ from the record's colours, so any state the fill left set
        // would show in the checks below.
        display.brush = {0x040506, BrushStyle::Clear};
        RenderRect(display, {0, 0, 300, 300, style, 0x00FF00, 0xFF0000});
        EXPECT_EQ(display.pen.color, 0x010203u);
        EXPECT_EQ(display.brush.color, 0x040506u);
        EXPECT_EQ(display.brush.style, BrushStyle::Clear);
    }
}

// Every pixel against the closed form, for records as the window renders them
// and as a typed record may hold them, drawn one over the other.
TEST(DiagonalFills, RandomRecordsMatchThePixelFormula)
{
    for (const FieldRange range : {WindowRange, TypedRange})
        for (const std::uint8_t style : {Diagonal1, Diagonal2})
            expectRandomRecordsMatch(style, range, 555 + style + range.high, 50, expectedDiagonalFill);
}

TEST(DiagonalFills, EveryShapeUpTo12MatchesThePixelFormula)
{
    for (const std::uint8_t style : {Diagonal1, Diagonal2}) {
        for (std::int32_t width = 1; width <= 12; ++width) {
            for (std::int32_t height = 1; height <= 12; ++height) {
                const Picture before = patternedPicture(40, 40);
                // The record starts at (5, 6), so even a 12 x 12 shape stays inside the 40 x 40
                // picture and a patterned border remains around it.
                const GradientRect record{5, 6, 5 + width, 6 + height, style, 0x0A141E, 0xF5EBE1};
                EXPECT_TRUE(PicturesEqual(expectedDiagonalFill(before, record), rendered(before, record),
                                          "diagonal-small-" + std::to_string(style) + "-" + std::to_string(width) +
                                              "x" + std::to_string(height)));
            }
        }
    }
}

// The strip on its own, on any target, also partly outside it.
TEST(DrawDiagonalStrip, MatchesThePixelFormulaOnAnyTarget)
{
    std::mt19937 random(77);
    for (int i = 0; i < 200; ++i) {
        const int width = randomIn(random, 1, 90);
        const int height = randomIn(random, 1, 90);
        // Only the origin of this rectangle is used, drawn from -100..150; its zero right and
        // bottom are ignored.
        const SurfaceRect rectangle{randomIn(random, -100, 150), randomIn(random, -100, 150), 0, 0};
        // Adding -5..200 lets the strip be empty, inverted, larger than the 1..90 pixel target, or
        // wholly outside it.
        const SurfaceRect sized{rectangle.left, rectangle.top, rectangle.left + randomIn(random, -5, 200),
                                rectangle.top + randomIn(random, -5, 200)};
        const bool direction = random() & 1;
        const TColor first = randomColor(random), second = randomColor(random);
        Picture picture = patternedPicture(width, height);
        const Picture before = picture;
        RasterSurface target(picture);
        DrawDiagonalStrip(target, sized, direction, first, second);
        // ASSERT stops at the first failing iteration, so its index in the name is the one to
        // reproduce with seed 77.
        ASSERT_TRUE(PicturesEqual(expectedDiagonalStrip(before, sized, direction, first, second), picture,
                                  "strip-" + std::to_string(i)));
    }
}

TEST(DrawDiagonalStrip, EmptyTargetIsLeftAlone)
{
    // A default Picture has no pixels; drawing a 50 x 50 strip onto it must neither fail nor give
    // it size.
    Picture empty;
    RasterSurface target(empty);
    DrawDiagonalStrip(target, {0, 0, 50, 50}, true, 0x000000, 0xFFFFFF);
    EXPECT_TRUE(empty.isEmpty());
}

}  // namespace
