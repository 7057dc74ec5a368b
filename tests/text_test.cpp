/*
 * Tests how RasterSurface draws text. Point sizes become pixel sizes, face names map to font
 * families, and glyphs land inside the line box in exactly the font colour. A solid brush fills
 * the text cell before the glyphs are drawn, and clipping at any edge matches a crop of the same
 * text drawn whole. Text far outside the picture or empty text changes nothing, and repeated
 * drawing gives identical pixels. Most checks draw on a picture filled with one colour and compare
 * it with a fresh fill, so the pixels that differ are those the text touched.
 */
#include "graphics/raster_surface.h"
#include "graphics/text_rasterizer.h"
#include "support/picture_compare.h"
#include "support/qt_test_application.h"
#include "support/test_pictures.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr TColor Background = 0x000000;
constexpr TColor BrushColor = 0x3366CC;
// The ends of the 64-bit coordinate range, used with TwoTo40 to place text far outside any
// picture.
constexpr std::int64_t Int64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t Int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t TwoTo40 = std::int64_t{1} << 40;
// A long label reused by many tests as the text to draw.
const std::string OverlayLabel = "Rect#0 O=| >=0x000000 <=0xFFFFFF";
// Courier at 10 points in white, the font most tests use.
const SurfaceFont DisplayFont{"Courier", 10, 0xFFFFFF};

class TextTest : public ::testing::Test {
protected:
    // Every test needs the Qt application for fonts and font metrics.
    void SetUp() override { EnsureQtApplication(); }
};

// Each call starts from a fresh Background fill, so the results of separate calls can be compared
// pixel for pixel.
Picture drawnText(int width, int height, std::int64_t x, std::int64_t y, const std::string& text,
                  const SurfaceFont& font, SurfaceBrush brush)
{
    Picture picture = filledPicture(width, height, Background);
    RasterSurface surface(picture);
    surface.font = font;
    surface.brush = brush;
    surface.TextOut(x, y, text);
    return picture;
}

struct PixelPosition {
    int x;
    int y;
};

// Collects the differing pixels row by row, top to bottom and left to right within a row. That
// fixed order lets two lists be compared index by index. before must be at least as large as
// after, because only after's size bounds the loops.
std::vector<PixelPosition> changedPixels(const Picture& before, const Picture& after)
{
    std::vector<PixelPosition> changed;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (before.row(y)[x] != after.row(y)[x])
                changed.push_back({x, y});
    return changed;
}

// Pixels are points times 96/72, rounded to the nearest pixel: 10 points is 13.33, giving 13, and
// 14 points is 18.67, giving 19. The result never drops below 1, as the cases 1, 0 and -5 show.
TEST(FontPixelSize, PointsBecomePixelsAt96DotsPerInch)
{
    const std::vector<std::pair<int, int>> cases = {{8, 11}, {9, 12}, {10, 13}, {12, 16}, {14, 19},
                                                    {72, 96}, {1, 1}, {0, 1}, {-5, 1}};
    for (const auto& [points, pixels] : cases)
        EXPECT_EQ(fontPixelSize(points), pixels) << points << " points";
}

TEST(FontFamily, PlatformFaceNamesMapToMetricCompatibleFamilies)
{
    // Matching ignores case, as "courier new" shows. Names with no mapping, such as Arial, pass
    // through unchanged.
    const std::vector<std::pair<std::string, QString>> cases = {
        {"Courier", "Liberation Mono"},     {"Courier New", "Liberation Mono"}, {"courier new", "Liberation Mono"},
        {"MS Sans Serif", "Liberation Sans"}, {"Arial", "Arial"},             {"Liberation Serif", "Liberation Serif"},
    };
    for (const auto& [face, family] : cases)
        EXPECT_EQ(fontFamilyFor(face), family) << face;
}

TEST_F(TextTest, CourierResolvesToAFixedPitchFontOfThirteenPixelsAtTenPoints)
{
    const QFont font = qtFontFor(DisplayFont);
    const QFontInfo info(font);
    EXPECT_EQ(info.family(), QString("Liberation Mono"));
    EXPECT_TRUE(info.fixedPitch());
    EXPECT_EQ(info.pixelSize(), 13);
    // The font is set not to antialias, which lets the colour test below expect every changed
    // pixel to be exactly the font colour.
    EXPECT_EQ(font.styleStrategy() & QFont::NoAntialias, QFont::NoAntialias);

    const QFontInfo sans(qtFontFor({"MS Sans Serif", 8, 0}));
    EXPECT_EQ(sans.family(), QString("Liberation Sans"));
    EXPECT_FALSE(sans.fixedPitch());
    // Eight points gives 10.67 pixels, which rounds to 11.
    EXPECT_EQ(sans.pixelSize(), 11);
}

// name becomes the suffix of the instantiated test's name.
struct ColorCase {
    std::string name;
    SurfaceFont font;
    std::string text;
    TColor background;
};

class TextColorTest : public TextTest, public ::testing::WithParamInterface<ColorCase> {};

// With a clear brush only glyph pixels change, each to exactly the font
// colour, and they all lie in the text's line box.
TEST_P(TextColorTest, ClearBrushPaintsOnlyGlyphPixelsInTheFontColor)
{
    const ColorCase& c = GetParam();
    constexpr int X = 7;
    constexpr int Y = 5;
    Picture picture = filledPicture(400, 40, c.background);
    const Picture before = picture;
    RasterSurface surface(picture);
    surface.font = c.font;
    surface.brush = {BrushColor, BrushStyle::Clear};
    surface.TextOut(X, Y, c.text);

    const QFontMetrics metrics(qtFontFor(c.font));
    const std::vector<PixelPosition> changed = changedPixels(before, picture);
    // A non-empty list keeps the loop below from passing without checking anything.
    ASSERT_FALSE(changed.empty());
    for (const PixelPosition& p : changed) {
        EXPECT_EQ(picture.pixelColor(p.x, p.y), c.font.color) << "(" << p.x << ", " << p.y << ")";
        EXPECT_GE(p.y, Y);
        // The line box is metrics.height() rows tall from Y and horizontalAdvance of the text wide
        // from X.
        EXPECT_LT(p.y, Y + metrics.height());
        EXPECT_GE(p.x, X);
        EXPECT_LT(p.x, X + metrics.horizontalAdvance(QString::fromStdString(c.text)));
    }
}

// The grey-on-grey case differs from its background by one in each channel, so any blended or
// antialiased pixel would fail the exact colour check. The lambda names each instance after its
// case.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextColorTest,
    ::testing::Values(ColorCase{"overlay_label_white_on_black", DisplayFont, OverlayLabel, 0x000000},
                      ColorCase{"same_label_grey_on_grey", {"Courier", 10, 0x7F7F7F}, OverlayLabel, 0x808080},
                      ColorCase{"same_label_odd_colour", {"Courier", 10, 0x12AB34}, OverlayLabel, 0xFFFFFF},
                      ColorCase{"courier_new_12pt", {"Courier New", 12, 0x0000FF}, "Rect#50 O=/\\ >=0xFF0000",
                                0xFFFF00},
                      ColorCase{"sans_8pt", {"MS Sans Serif", 8, 0x00FF00}, "Render This", 0x000080},
                      ColorCase{"utf8_text", {"Courier", 10, 0xFF00FF}, "Gr\xC3\xBC\xC3\x9F" "e", 0x000000}),
    [](const auto& info) { return info.param.name; });

TEST_F(TextTest, TopOfTheLineBoxIsAtY)
{
    // Capitals without descenders end on the row above the baseline, which
    // lies `ascent` rows below the top of the line box.
    const QFontMetrics metrics(qtFontFor(DisplayFont));
    // A top row, a small offset and a larger one, so the check follows y rather than a fixed row.
    for (const std::int64_t y : {0, 3, 17}) {
        const Picture before = filledPicture(120, 40, Background);
        const Picture after = drawnText(120, 40, 4, y, "HELLO", DisplayFont, {BrushColor, BrushStyle::Clear});
        // -1 and 40 lie outside the rows of the 40-row picture, so the first changed pixel
        // replaces both.
        int lowest = -1;
        int highest = 40;
        for (const PixelPosition& p : changedPixels(before, after)) {
            lowest = std::max(lowest, p.y);
            highest = std::min(highest, p.y);
        }
        // The lowest glyph row is y + ascent - 1. For an ascent of 10, for example, y = 3 puts it
        // on row 12.
        EXPECT_EQ(lowest, y + metrics.ascent() - 1) << "y = " << y;
        // No capital may rise more than capHeight rows above the row just above the baseline.
        EXPECT_GE(highest, y + metrics.ascent() - metrics.capHeight() - 1) << "y = " << y;
    }
}

// With a solid brush the cell (advance x line height) is filled first and the
// glyphs are the same pixels as with a clear brush.
TEST_F(TextTest, SolidBrushFillsTheTextCellUnderTheGlyphs)
{
    const std::vector<std::pair<SurfaceFont, std::string>> cases = {
        {DisplayFont, OverlayLabel}, {{"MS Sans Serif", 8, 0xFFFF00}, "Save"}, {{"Courier", 12, 0x00FFFF}, "x y"}};
    for (const auto& [font, text] : cases) {
        constexpr int X = 6;
        constexpr int Y = 4;
        const Picture glyphsOnly = drawnText(360, 30, X, Y, text, font, {BrushColor, BrushStyle::Clear});
        const Picture solid = drawnText(360, 30, X, Y, text, font, {BrushColor, BrushStyle::Solid});

        const QFontMetrics metrics(qtFontFor(font));
        const int cellRight = X + metrics.horizontalAdvance(QString::fromStdString(text));
        const int cellBottom = Y + metrics.height();
        Picture expected = filledPicture(360, 30, Background);
        // The expected picture is built in layers: first the cell in the brush colour, then the
        // clear-brush glyph pixels in the font colour on top of it.
        for (int y = Y; y < cellBottom; ++y)
            for (int x = X; x < cellRight; ++x)
                expected.row(y)[x] = PixelFromColor(BrushColor);
        for (const PixelPosition& p : changedPixels(filledPicture(360, 30, Background), glyphsOnly))
            expected.row(p.y)[p.x] = PixelFromColor(font.color);
        EXPECT_TRUE(PicturesEqual(expected, solid, "text-solid-" + text));
    }
}

struct ClipCase {
    std::string name;
    std::int64_t x;
    std::int64_t y;
    BrushStyle brush;
};

class TextClipTest : public TextTest, public ::testing::WithParamInterface<ClipCase> {};

// A picture cut out of a larger one on which the text lies entirely inside.
TEST_P(TextClipTest, ClippedTextMatchesTheSameTextDrawnWhole)
{
    const ClipCase& c = GetParam();
    constexpr int Width = 60;
    constexpr int Height = 20;
    constexpr int Margin = 300;
    const SurfaceBrush brush{BrushColor, c.brush};
    // Shifting by Margin keeps the text wholly inside the large picture for every case; for
    // example, x = -250 draws at 50.
    const Picture whole = drawnText(Width + 2 * Margin, Height + 2 * Margin, c.x + Margin, c.y + Margin, OverlayLabel,
                                    DisplayFont, brush);
    Picture expected(Width, Height);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            expected.row(y)[x] = whole.row(y + Margin)[x + Margin];

    const Picture clipped = drawnText(Width, Height, c.x, c.y, OverlayLabel, DisplayFont, brush);
    EXPECT_TRUE(PicturesEqual(expected, clipped, "text-clip-" + c.name));
    // The small picture must not be blank, so each case keeps part of the text in view.
    EXPECT_NE(clipped, filledPicture(Width, Height, Background));
}

INSTANTIATE_TEST_SUITE_P(Cases, TextClipTest,
                         ::testing::Values(ClipCase{"inside_the_picture_start", 2, 2, BrushStyle::Clear},
                                           ClipCase{"negative_x", -37, 4, BrushStyle::Clear},
                                           ClipCase{"negative_y", 3, -6, BrushStyle::Clear},
                                           ClipCase{"both_negative_solid", -50, -9, BrushStyle::Solid},
                                           ClipCase{"mostly_off_left", -250, 1, BrushStyle::Clear},
                                           ClipCase{"past_right_edge", 45, 3, BrushStyle::Solid},
                                           ClipCase{"past_bottom_edge", 5, 12, BrushStyle::Clear},
                                           ClipCase{"past_bottom_right_solid", 50, 14, BrushStyle::Solid}),
                         [](const auto& info) { return info.param.name; });

TEST_F(TextTest, TextFarOutsideThePictureChangesNothing)
{
    // Besides the int64 extremes, the list holds starts just past each edge. x = 60 and y = 20 are
    // the first column and row beyond a 60 by 20 picture, and -400 and -15 place the text wholly
    // left of or above it.
    const std::vector<std::pair<std::int64_t, std::int64_t>> positions = {
        {-TwoTo40, 5}, {5, -TwoTo40}, {TwoTo40, TwoTo40}, {Int64Min, Int64Min}, {Int64Max, 3},
        {3, Int64Max}, {Int64Max, Int64Max}, {-400, 2}, {2, -15}, {60, 2}, {2, 20}};
    for (const auto& [x, y] : positions) {
        for (const BrushStyle style : {BrushStyle::Clear, BrushStyle::Solid}) {
            const Picture drawn = drawnText(60, 20, x, y, OverlayLabel, DisplayFont, {BrushColor, style});
            EXPECT_EQ(drawn, filledPicture(60, 20, Background)) << x << ", " << y;
        }
    }
}

TEST_F(TextTest, EmptyTextChangesNothing)
{
    // Both brush styles are tried, because a solid brush would otherwise fill a cell even for
    // empty text.
    for (const BrushStyle style : {BrushStyle::Clear, BrushStyle::Solid}) {
        const Picture drawn = drawnText(30, 20, 2, 2, "", DisplayFont, {BrushColor, style});
        EXPECT_EQ(drawn, filledPicture(30, 20, Background));
    }
}

// Cached masks must give the same pixels as fresh ones, also after the
// cache has dropped them and for another font colour.
TEST_F(TextTest, RepeatedTextDrawsTheSamePixelsAfterManyOtherTexts)
{
    const SurfaceBrush clear{BrushColor, BrushStyle::Clear};
    const Picture first = drawnText(300, 20, 2, 2, OverlayLabel, DisplayFont, clear);
    EXPECT_EQ(drawnText(300, 20, 2, 2, OverlayLabel, DisplayFont, clear), first);

    // Six hundred different labels are drawn between the first drawing and the repeat.
    for (int i = 0; i < 600; ++i)
        drawnText(300, 20, 2, 2, "Rect#" + std::to_string(i), DisplayFont, clear);
    EXPECT_EQ(drawnText(300, 20, 2, 2, OverlayLabel, DisplayFont, clear), first);

    SurfaceFont red = DisplayFont;
    red.color = 0x0000FF;
    const Picture recolored = drawnText(300, 20, 2, 2, OverlayLabel, red, clear);
    const std::vector<PixelPosition> white = changedPixels(filledPicture(300, 20, Background), first);
    const std::vector<PixelPosition> redPixels = changedPixels(filledPicture(300, 20, Background), recolored);
    // Matching positions in the same order means the red text covers exactly the pixels of the
    // white text; changedPixels' fixed scan order allows the index-by-index comparison.
    ASSERT_EQ(white.size(), redPixels.size());
    for (std::size_t i = 0; i < white.size(); ++i) {
        EXPECT_EQ(white[i].x, redPixels[i].x);
        EXPECT_EQ(white[i].y, redPixels[i].y);
        EXPECT_EQ(recolored.pixelColor(redPixels[i].x, redPixels[i].y), 0x0000FFu);
    }
}

TEST_F(TextTest, DifferentTextsDrawDifferentGlyphs)
{
    const SurfaceBrush clear{BrushColor, BrushStyle::Clear};
    const Picture zero = drawnText(300, 20, 2, 2, "Rect#0", DisplayFont, clear);
    const Picture eight = drawnText(300, 20, 2, 2, "Rect#8", DisplayFont, clear);
    const Picture larger = drawnText(300, 20, 2, 2, "Rect#0", {"Courier", 12, DisplayFont.color}, clear);
    // Changing a single character, or only the point size, must change the pixels drawn.
    EXPECT_NE(zero, eight);
    EXPECT_NE(zero, larger);
}

}  // namespace
