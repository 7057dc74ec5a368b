/*
 * Checks OutlineLabel against exact strings, and checks that RedrawOverlay leaves the display
 * equal to the background plus a one-pixel border and a label for each record, in order.
 * expectedWithOutline builds the expected picture independently with a second surface sharing the
 * display's font, so each test compares whole pictures.
 */
#include "render/overlay.h"
#include "support/picture_compare.h"
#include "support/qt_test_application.h"
#include "support/test_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

struct LabelCase {
    std::uint8_t index;
    GradientRect record;
    const char* expected;
};

// A label is Rect#, the slot in decimal, then O= and a mark for the style, then the two colours as
// upper-case hex with at least six digits. The table gives | for DefaultRect and Horizontal, - for
// Vertical, and slashes for the diagonal and diamond styles. Styles without a mark, here 6 and
// 255, drop the O= part.
const LabelCase labelCases[] = {
    {0, DefaultRect(), "Rect#0 O=| >=0x000000 <=0xFFFFFF"},
    {12, {0, 0, 1, 1, Diagonal2, 0xFF0000, 0x00FF00}, "Rect#12 O=/ >=0xFF0000 <=0x00FF00"},
    {1, {0, 0, 1, 1, Vertical, 0x0000FF, 0xABCDEF}, "Rect#1 O=- >=0x0000FF <=0xABCDEF"},
    {2, {0, 0, 1, 1, Diamond1, 0x000001, 0x100000}, "Rect#2 O=\\/ >=0x000001 <=0x100000"},
    {3, {0, 0, 1, 1, Diamond2, 0, 0}, "Rect#3 O=/\\ >=0x000000 <=0x000000"},
    {4, {0, 0, 1, 1, Diagonal1, 0, 0}, "Rect#4 O=\\ >=0x000000 <=0x000000"},
    {50, {0, 0, 1, 1, 6, 0x123456, 0x654321}, "Rect#50 >=0x123456 <=0x654321"},
    {7, {0, 0, 1, 1, 255, 0, 0}, "Rect#7 >=0x000000 <=0x000000"},
    // Wider values are written in full, never cut.
    {255, {0, 0, 1, 1, Horizontal, 0x1234567, 0xFFFFFFFF}, "Rect#255 O=| >=0x1234567 <=0xFFFFFFFF"},
};

TEST(OutlineLabel, ReadsCharacterForCharacter)
{
    // The slot is printed as int because a uint8_t would stream as a character.
    for (const LabelCase& c : labelCases)
        EXPECT_EQ(OutlineLabel(c.index, c.record), c.expected) << "slot " << int(c.index);
}

class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApplication();
        // A fixed font name and size make the overlay's labels and the expected ones render alike.
        display.font.name = "Courier";
        display.font.sizePoints = 10;
    }

    Picture background = plainPicture(0x000000);
    // displayPicture is declared before display, so it already exists when display is constructed
    // around it.
    Picture displayPicture{500, 500};
    RasterSurface display{displayPicture};

    // What the outline and label of one record must look like, drawn with the
    // surface's own primitives at the positions the overlay promises.
    Picture expectedWithOutline(const Picture& base, std::uint8_t index, const GradientRect& r, TColor color)
    {
        Picture expected = base;
        RasterSurface surface(expected);
        surface.font = display.font;
        surface.font.color = color;
        // A clear brush keeps the label from painting a cell behind its glyphs; the grey test
        // relies on this.
        surface.brush.style = BrushStyle::Clear;
        surface.pen.color = color;
        // The surface normalises reversed corners; the loops stay within the picture.
        const std::int64_t left = std::min<std::int64_t>(r.Left, r.Right);
        // The border is half-open: rows top and bottom - 1, columns left and right - 1, so Left 0
        // and Right 50 give x = 0..49.
        const std::int64_t right = std::max<std::int64_t>(r.Left, r.Right);
        const std::int64_t top = std::min<std::int64_t>(r.Top, r.Bottom);
        const std::int64_t bottom = std::max<std::int64_t>(r.Top, r.Bottom);
        // Clamping to the 500-pixel display bounds the loops, and 64-bit values keep bottom - 1
        // and right - 1 from overflowing.
        for (std::int64_t x = std::max<std::int64_t>(left, 0); x < std::min<std::int64_t>(right, 500); ++x) {
            setIfInside(expected, x, top, color);
            setIfInside(expected, x, bottom - 1, color);
        }
        for (std::int64_t y = std::max<std::int64_t>(top, 0); y < std::min<std::int64_t>(bottom, 500); ++y) {
            setIfInside(expected, left, y, color);
            setIfInside(expected, right - 1, y, color);
        }
        // The label sits two pixels inside the record's own Left and Top, not the normalised
        // corner, added in 64 bits since Left may be INT_MAX.
        surface.TextOut(std::int64_t{r.Left} + 2, std::int64_t{r.Top} + 2, OutlineLabel(index, r));
        return expected;
    }

    static void setIfInside(Picture& picture, std::int64_t x, std::int64_t y, TColor color)
    {
        if (x >= 0 && y >= 0 && x < picture.width() && y < picture.height())
            picture.row(static_cast<int>(y))[x] = PixelFromColor(color);
    }
};

TEST_F(OverlayTest, WithoutRecordsTheDisplayIsTheBackground)
{
    background.row(7)[9] = PixelFromColor(0x123456);
    display.font.color = 0xFFFFFF;
    RedrawOverlay(display, background, {}, 0x000000);
    EXPECT_TRUE(PicturesEqual(background, displayPicture, "overlay-empty"));
    // Even with nothing to draw, the surface is left with a white pen and a solid brush.
    EXPECT_EQ(display.pen.color, 0xFFFFFFu);
    EXPECT_EQ(display.brush.style, BrushStyle::Solid);
}

TEST_F(OverlayTest, DefaultRecordShowsWhiteBorderAndLabelOnBlack)
{
    display.font.color = 0xFFFFFF;
    const GradientRect records[] = {DefaultRect()};
    RedrawOverlay(display, background, records, 0x000000);

    EXPECT_TRUE(PicturesEqual(expectedWithOutline(background, 0, records[0], 0xFFFFFF), displayPicture,
                              "overlay-default"));
    // The border runs through (0, 0) and (49, 49); the inside is untouched
    // where the label does not reach, and the label runs past the square.
    EXPECT_EQ(displayPicture.pixelColor(0, 0), 0xFFFFFFu);
    EXPECT_EQ(displayPicture.pixelColor(49, 49), 0xFFFFFFu);
    EXPECT_EQ(displayPicture.pixelColor(50, 49), 0x000000u);
    EXPECT_EQ(displayPicture.pixelColor(25, 40), 0x000000u);
    // The label is wider than the 50-pixel square, so a white pixel must appear in columns
    // 60..299.
    bool labelPastSquare = false;
    for (int y = 2; y < 20; ++y)
        for (int x = 60; x < 300; ++x)
            labelPastSquare |= displayPicture.pixelColor(x, y) == 0xFFFFFFu;
    EXPECT_TRUE(labelPastSquare);
}

TEST_F(OverlayTest, OutlineAndLabelUseTheInverseOfTheBackColor)
{
    const Picture grey = plainPicture(0x808080);
    display.font.color = InvertColor(0x808080);
    const GradientRect records[] = {{100, 120, 180, 200, Vertical, 0x0000FF, 0xFF0000}};
    RedrawOverlay(display, grey, records, 0x808080);

    EXPECT_TRUE(PicturesEqual(expectedWithOutline(grey, 0, records[0], 0x7F7F7F), displayPicture, "overlay-grey"));
    // Every pixel is the grey background or its inverse, so nothing adds a third shade.
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x) {
            const TColor color = displayPicture.pixelColor(x, y);
            ASSERT_TRUE(color == 0x808080u || color == 0x7F7F7Fu) << x << "," << y;
        }
}

TEST_F(OverlayTest, LaterRecordsAreDrawnAfterEarlierOnes)
{
    display.font.color = 0xFFFFFF;
    const GradientRect records[] = {{10, 10, 300, 300, Horizontal, 0, 0}, {40, 200, 90, 260, Diamond2, 0, 0}};
    RedrawOverlay(display, background, records, 0x000000);

    // The second record is drawn over the first, so where the two cross, the later one wins.
    Picture expected = expectedWithOutline(background, 0, records[0], 0xFFFFFF);
    expected = expectedWithOutline(expected, 1, records[1], 0xFFFFFF);
    EXPECT_TRUE(PicturesEqual(expected, displayPicture, "overlay-two"));
}

TEST_F(OverlayTest, TheBackgroundIsNotTouched)
{
    display.font.color = 0xFFFFFF;
    const Picture before = background;
    const GradientRect records[] = {DefaultRect()};
    RedrawOverlay(display, background, records, 0x000000);
    EXPECT_TRUE(PicturesEqual(before, background, "overlay-background-kept"));
}

TEST_F(OverlayTest, RecordsReachingFarOutsideShowOnlyTheirVisiblePart)
{
    display.font.color = 0xFFFFFF;
    // These cases use corners at the int limits, reversed corners, an unmarked style 9 and colours
    // with a top byte. Only the part of each inside the display may appear.
    const std::vector<GradientRect> cases = {
        {100, 100, INT_MAX, INT_MAX, Horizontal, 0, 0},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, Vertical, 0, 0},
        {INT_MAX, INT_MAX, INT_MIN, INT_MIN, 9, 0xFFFFFFFF, 0xFFFFFFFF},
        {-1000, 490, 498, 2000000000, Diagonal1, 0, 0},
        {480, -5, 520, 30, Diamond1, 0, 0},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const GradientRect& r = cases[i];
        // Each case is a fresh redraw of one record, so the previous case's outline must be gone.
        RedrawOverlay(display, background, std::span(&r, 1), 0x000000);
        EXPECT_TRUE(PicturesEqual(expectedWithOutline(background, 0, r, 0xFFFFFF), displayPicture,
                                  "overlay-far-" + std::to_string(i)));
    }
}

}  // namespace
