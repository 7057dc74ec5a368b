/*
 * Tests the Horizontal and Vertical fills against expected pictures painted from single-colour
 * bands, against the pixel formula on random and small records, and then the error paths: zero
 * divisors, styles past the last one, and the colour the pen ends in. Every test builds a picture
 * (filled, patterned or default), wraps it in a RasterSurface, calls RenderRect once or more, and
 * checks pixels, the thrown error and the pen. PicturesEqual gets a distinct name per case so that
 * a mismatch can be traced back to its record.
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
#include <vector>

namespace {

// Side of the square picture that most tests draw on; paintBands builds its expected pictures at
// this size too, so the two always match in size.
constexpr int Size = 500;

// A rectangle of one colour in the expected picture: columns left..right-1, rows top..bottom-1.
struct Band {
    int left, top, right, bottom;
    TColor color;
};

// One expected picture: the record drawn on a picture filled with background, and the bands that
// must appear; every pixel outside all bands keeps the background.
struct PictureCase {
    std::string name;
    GradientRect record;
    TColor background;
    std::vector<Band> bands;
};

// Bands are painted in list order, so where two overlap the later one wins. Pixels are written
// through row(y)[x] with no clipping, so each band must lie within 0..Size.
Picture paintBands(TColor background, const std::vector<Band>& bands)
{
    Picture picture = filledPicture(Size, Size, background);
    for (const Band& band : bands)
        for (int y = band.top; y < band.bottom; ++y)
            for (int x = band.left; x < band.right; ++x)
                picture.row(y)[x] = PixelFromColor(band.color);
    return picture;
}

std::vector<PictureCase> straightCases()
{
    std::vector<PictureCase> cases;
    // The default square on black: column x of 0..50 is grey 255 * 2x / 100, in rows 0..49.
    PictureCase defaultRect{"DefaultRectOnBlack", DefaultRect(), 0x000000, {}};
    // x runs to 50 inclusive, because the Horizontal fill also covers the Right column, giving 51
    // bands. With integer division, x = 25 gives 255 * 50 / 100 = 127, and x = 49 gives 24990 /
    // 100 = 249.
    for (int x = 0; x <= 50; ++x)
        defaultRect.bands.push_back({x, 0, x + 1, 50, grey(255 * 2 * x / 100)});
    cases.push_back(defaultRect);

    // Width 1: the line at Left gets FromColor and the line at Right gets ToColor, each in rows
    // Top..Bottom-1, so two columns show and none in between.
    cases.push_back({"HorizontalWidth1", {5, 7, 6, 12, Horizontal, 0x0000FF, 0xFF0000}, 0x00FF00,
                     {{5, 7, 6, 12, 0x0000FF}, {6, 7, 7, 12, 0xFF0000}}});
    cases.push_back({"VerticalHeight1", {5, 7, 25, 8, Vertical, 0x0000FF, 0xFF0000}, 0x00FF00,
                     {{5, 7, 25, 8, 0x0000FF}, {5, 8, 25, 9, 0xFF0000}}});
    // A zero length along the lines, or a negative extent, leaves the background untouched; the
    // divisor here is the nonzero width, so no error is expected.
    cases.push_back({"HorizontalHeight0", {20, 30, 70, 30, Horizontal, 0x0000FF, 0xFF0000}, 0x00FF00, {}});
    cases.push_back({"VerticalWidth0", {20, 30, 20, 80, Vertical, 0x0000FF, 0xFF0000}, 0x00FF00, {}});
    cases.push_back({"HorizontalNegativeWidth", {70, 30, 20, 80, Horizontal, 0x0000FF, 0xFF0000}, 0x00FF00, {}});
    cases.push_back({"VerticalNegativeHeight", {20, 80, 70, 30, Vertical, 0x0000FF, 0xFF0000}, 0x00FF00, {}});
    // Equal colours: every line the same colour, the covered area exactly one
    // column wider (Horizontal) or one row taller (Vertical) than the outline.
    cases.push_back({"HorizontalCoversRightColumn", {10, 20, 40, 60, Horizontal, 0x123456, 0x123456}, 0xFFFFFF,
                     {{10, 20, 41, 60, 0x123456}}});
    cases.push_back({"VerticalCoversBottomRow", {10, 20, 40, 60, Vertical, 0x123456, 0x123456}, 0xFFFFFF,
                     {{10, 20, 40, 61, 0x123456}}});
    // The record reaches past the picture on both axes; only columns 480..499 of rows 490..499 may
    // change.
    cases.push_back({"HorizontalClippedAtPictureEdges", {480, 490, 600, 700, Horizontal, 0xABCDEF, 0xABCDEF},
                     0x000000, {{480, 490, 500, 500, 0xABCDEF}}});
    return cases;
}

TEST(StraightFills, DrawBandsOfTheirLineColors)
{
    for (const PictureCase& c : straightCases()) {
        Picture picture = filledPicture(Size, Size, c.background);
        RasterSurface display(picture);
        // The bands are compared even when a throw is reported, so a case that fails shows both
        // faults.
        EXPECT_NO_THROW(RenderRect(display, c.record)) << c.name;
        EXPECT_TRUE(PicturesEqual(paintBands(c.background, c.bands), picture, "straight-" + c.name));
    }
}

TEST(StraightFills, DefaultRectColumnsAreTheNamedGreys)
{
    Picture picture = filledPicture(Size, Size, 0x000000);
    RasterSurface display(picture);
    RenderRect(display, DefaultRect());
    // Column and grey-level pairs taken from the default square's formula. Row 50 is Bottom and
    // stays black, and column 51 lies past Right.
    const std::pair<int, int> columnGreys[] = {{0, 0}, {1, 5}, {25, 127}, {49, 249}, {50, 255}};
    for (const auto& [column, level] : columnGreys) {
        EXPECT_EQ(picture.pixelColor(column, 0), grey(level)) << "column " << column;
        EXPECT_EQ(picture.pixelColor(column, 49), grey(level)) << "column " << column;
        EXPECT_EQ(picture.pixelColor(column, 50), 0x000000u) << "row 50 is not drawn, column " << column;
    }
    EXPECT_EQ(picture.pixelColor(51, 0), 0x000000u);
}

// Width 100 makes n = Right - x, so p(n, 100) should equal n. The test expects n = 53 to give 52
// as well, with percent 59 never appearing.
TEST(StraightFills, WidthOf100RepeatsPercent52AndSkips53And59)
{
    Picture picture = filledPicture(Size, Size, 0x000000);
    RasterSurface display(picture);
    const GradientRect record{100, 10, 200, 20, Horizontal, 0x000000, 0xFFFFFF};
    RenderRect(display, record);
    // Right - x = 52 and 53 both have p = 52: grey 255 * 48 / 100 = 122.
    EXPECT_EQ(picture.pixelColor(200 - 52, 10), grey(122));
    // Percent 52 blends at 100 - 52 = 48: 255 * 0.48 = 122.4, cut to 122.
    EXPECT_EQ(picture.pixelColor(200 - 53, 10), grey(122));
    // p = 53 would give grey 119 (255 * 47 / 100), p = 59 grey 104; no percent else gives them.
    for (int x = 100; x <= 200; ++x) {
        EXPECT_NE(picture.pixelColor(x, 15), grey(119)) << "column " << x;
        EXPECT_NE(picture.pixelColor(x, 15), grey(104)) << "column " << x;
    }
}

// The record is 200 wide. At x = 400, n = 200 gives p = 100, a blend percent of 0, so FromColor.
// At x = 499, n = 101 gives p = 50 and grey 127. Row 10 is Bottom, and x = 399 lies left of the
// record.
TEST(StraightFills, ClippedRecordShowsOnlyItsColorsInsideThePicture)
{
    Picture picture = filledPicture(Size, Size, 0x000000);
    RasterSurface display(picture);
    RenderRect(display, {400, 0, 600, 10, Horizontal, 0x000000, 0xFFFFFF});
    EXPECT_EQ(picture.pixelColor(400, 0), 0x000000u) << "p = 100 at the left edge";
    EXPECT_EQ(picture.pixelColor(499, 9), grey(127)) << "p(101, 200) = 50 at the picture's last column";
    EXPECT_EQ(picture.pixelColor(399, 0), 0x000000u);
    EXPECT_EQ(picture.pixelColor(450, 10), 0x000000u);
}

// Records as the window renders them (every value in 0..500) and as a record
// being typed may hold them (also negative and past the picture), drawn one
// over the other: after each one every pixel must match the closed form.
TEST(StraightFills, RandomRecordsMatchThePixelFormula)
{
    // The seed mixes the style and the range's top, so each of the four runs draws its own
    // records.
    for (const FieldRange range : {WindowRange, TypedRange})
        for (const std::uint8_t style : {Horizontal, Vertical})
            expectRandomRecordsMatch(style, range, 1234 + style + range.high, 60, expectedStraightFill);
}

TEST(StraightFills, SmallWidthsAndHeightsMatchThePixelFormula)
{
    // Every percentage of divisors 1..12, where the 53/59 exceptions and one-line ends show most.
    for (const std::uint8_t style : {Horizontal, Vertical}) {
        for (std::int32_t size = 1; size <= 12; ++size) {
            // A patterned picture, copied into before ahead of drawing, shows any pixel the fill
            // touches that it should not.
            Picture picture = patternedPicture(40, 40);
            const Picture before = picture;
            RasterSurface display(picture);
            const GradientRect record{3, 5, 3 + size, 5 + size, style, 0x10E0F0, 0xF02010};
            RenderRect(display, record);
            EXPECT_TRUE(PicturesEqual(expectedStraightFill(before, record), picture,
                                      "straight-small-" + std::to_string(style) + "-" + std::to_string(size)));
        }
    }
}

struct ZeroDivisorCase {
    const char* name;
    GradientRect record;
};

// Each record has zero length on the axis the percentage divides by: Right == Left for Horizontal
// and the diamonds, and Bottom == Top for Vertical. Some sit far outside the picture or at the
// 32-bit limits, and these must still raise the error.
const ZeroDivisorCase zeroDivisorCases[] = {
    {"HorizontalWidth0", {100, 100, 100, 150, Horizontal, 0x000000, 0xFFFFFF}},
    {"HorizontalWidth0Height0", {100, 100, 100, 100, Horizontal, 0x000000, 0xFFFFFF}},
    {"HorizontalWidth0OutsidePicture", {-5000, 100, -5000, 150, Horizontal, 0x000000, 0xFFFFFF}},
    {"HorizontalWidth0TallestHeight", {250, INT_MIN, 250, INT_MAX, Horizontal, 0x000000, 0xFFFFFF}},
    {"VerticalHeight0", {100, 100, 150, 100, Vertical, 0x000000, 0xFFFFFF}},
    {"VerticalHeight0BelowPicture", {100, 9000, 150, 9000, Vertical, 0x000000, 0xFFFFFF}},
    {"VerticalHeight0WidestWidth", {INT_MIN, 250, INT_MAX, 250, Vertical, 0x000000, 0xFFFFFF}},
    {"Diamond1Width0", {100, 100, 100, 150, Diamond1, 0x000000, 0xFFFFFF}},
    {"Diamond1Width0Height0", {0, 0, 0, 0, Diamond1, 0x000000, 0xFFFFFF}},
    {"Diamond1Width0NegativeHeight", {300, 300, 300, 100, Diamond1, 0x000000, 0xFFFFFF}},
    {"Diamond2Width0", {100, 100, 100, 150, Diamond2, 0x000000, 0xFFFFFF}},
    {"Diamond2Width0AtInt32Max", {INT_MAX, INT_MAX, INT_MAX, INT_MAX, Diamond2, 0x000000, 0xFFFFFF}},
};

TEST(FillErrors, ZeroDivisorDrawsNothingAndRaisesInvalidFloatOperation)
{
    for (const ZeroDivisorCase& c : zeroDivisorCases) {
        Picture picture = patternedPicture(Size, Size);
        const Picture before = picture;
        RasterSurface display(picture);
        // A marker colour on the pen, so that any line set up before the throw would show as a
        // changed pen.
        display.pen.color = 0x5A5A5A;
        try {
            RenderRect(display, c.record);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const InvalidFloatOperation& error) {
            // The message is compared exactly, so any change to the thrown text fails here.
            EXPECT_STREQ(error.what(), "invalid floating-point operation: division by zero") << c.name;
        }
        EXPECT_TRUE(PicturesEqual(before, picture, std::string("zero-divisor-") + c.name));
        EXPECT_EQ(display.pen.color, 0x5A5A5Au) << c.name << ": the pen is set only for a line";
    }
}

TEST(FillErrors, StyleOutside0To5DrawsNothing)
{
    // Every style from GradientStyleCount to 255 is tried on three shapes: the whole picture, an
    // empty rectangle and the entire 32-bit plane. None may throw, change a pixel or change the
    // pen.
    for (int style = GradientStyleCount; style <= 255; ++style) {
        for (const GradientRect& shape : {GradientRect{0, 0, 500, 500}, GradientRect{100, 100, 100, 100},
                                          GradientRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}}) {
            GradientRect record = shape;
            record.Style = static_cast<std::uint8_t>(style);
            record.FromColor = 0x000000;
            record.ToColor = 0xFFFFFF;
            Picture picture = patternedPicture(64, 64);
            const Picture before = picture;
            RasterSurface display(picture);
            display.pen.color = 0x5A5A5A;
            EXPECT_NO_THROW(RenderRect(display, record)) << "style " << style;
            ASSERT_TRUE(PicturesEqual(before, picture, "style-" + std::to_string(style)));
            EXPECT_EQ(display.pen.color, 0x5A5A5Au) << "style " << style;
        }
    }
}

// lastLineSetsPen false means the loop makes no pass, or the style draws elsewhere, so the pen
// must keep its marker colour.
struct PenCase {
    const char* name;
    GradientRect record;
    bool lastLineSetsPen;
};

// The last line of each of these lies outside the picture or draws no pixel;
// the pen still ends in its colour. The diagonal styles draw on a scratch
// picture and leave the display's pen alone, as does a loop without a pass.
const PenCase penCases[] = {
    {"HorizontalLastColumnOutside", {100, 10, 900, 50, Horizontal, 0x0000FF, 0x00FF00}, true},
    {"HorizontalHeight0", {10, 10, 60, 10, Horizontal, 0x0000FF, 0x00FF00}, true},
    {"VerticalLastRowOutside", {10, 100, 50, 900, Vertical, 0x0000FF, 0x00FF00}, true},
    {"VerticalWholeRecordOutside", {-900, -900, -800, -700, Vertical, 0x0000FF, 0x00FF00}, true},
    {"Diamond1", {100, 100, 300, 200, Diamond1, 0x0000FF, 0x00FF00}, true},
    {"Diamond2PastRightEdge", {400, 100, 700, 200, Diamond2, 0x0000FF, 0x00FF00}, true},
    {"Diamond1Huge", {INT_MIN, INT_MIN, INT_MAX, INT_MAX, Diamond1, 0x0000FF, 0x00FF00}, true},
    {"HorizontalNegativeWidth", {300, 10, 100, 50, Horizontal, 0x0000FF, 0x00FF00}, false},
    {"Diamond2NegativeWidth", {300, 10, 100, 50, Diamond2, 0x0000FF, 0x00FF00}, false},
    {"Diagonal1", {100, 100, 300, 200, Diagonal1, 0x0000FF, 0x00FF00}, false},
    {"Diagonal2", {100, 100, 300, 200, Diagonal2, 0x0000FF, 0x00FF00}, false},
};

TEST(FillPen, EndsInTheColorOfTheLastLine)
{
    for (const PenCase& c : penCases) {
        // The brush is checked against a default SurfaceBrush, so a fill that left the brush
        // colour changed fails here as well.
        Picture picture(Size, Size);
        RasterSurface display(picture);
        display.pen.color = 0x5A5A5A;
        RenderRect(display, c.record);
        EXPECT_EQ(display.pen.color, c.lastLineSetsPen ? c.record.ToColor : 0x5A5A5Au) << c.name;
        EXPECT_EQ(display.brush.color, SurfaceBrush{}.color) << c.name;
    }
}

}  // namespace
