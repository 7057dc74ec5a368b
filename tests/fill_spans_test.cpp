// RenderRect and DrawDiagonalStrip paint by rows and spans; the fills drawn
// line by line through MoveTo and LineTo, one line per loop pass,
// are the reference. Pixel for pixel, pen colour and error alike, on many
// random records of every style and shape, on the window's picture and on
// pictures with a side of up to 16384, with records mapped to them.

#include "fill_expectations.h"
#include "fill_reference.h"

#include "reference/line_by_line_fills.h"
#include "model/picture_scale.h"
#include "render/fills.h"
#include "render/record_lines.h"
#include "support/picture_compare.h"
#include "support/test_pictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

constexpr int Size = 500;
constexpr TColor PenBefore = 0x5A5A5A;

// The window's records and records mapped to another picture size.
void renderFast(RasterSurface& display, const GradientRect& record)
{
    RenderRect(display, record);
}

void renderFast(RasterSurface& display, const WideRect& record)
{
    RenderMappedRect(display, record);
}

void renderLineByLine(RasterSurface& display, const GradientRect& record)
{
    RenderRectLineByLine(display, record);
}

void renderLineByLine(RasterSurface& display, const WideRect& record)
{
    RenderMappedRectLineByLine(display, record);
}

template <typename Record>
std::string describe(const Record& record)
{
    return "style" + std::to_string(record.Style) + "_" + std::to_string(record.Left) + "_" +
           std::to_string(record.Top) + "_" + std::to_string(record.Right) + "_" + std::to_string(record.Bottom);
}

struct Outcome {
    Picture picture;
    TColor pen = 0;
    bool failed = false;
};

template <typename Record, typename Render>
Outcome renderedWith(const Picture& before, const Record& record, Render render)
{
    Outcome outcome{before};
    RasterSurface display(outcome.picture);
    display.pen.color = PenBefore;
    try {
        render(display, record);
    } catch (const InvalidFloatOperation&) {
        outcome.failed = true;
    }
    outcome.pen = display.pen.color;
    return outcome;
}

template <typename Record>
::testing::AssertionResult sameAsLineByLine(const Picture& before, const Record& record)
{
    const Outcome fast = renderedWith(before, record, [](RasterSurface& s, const Record& r) { renderFast(s, r); });
    const Outcome reference =
        renderedWith(before, record, [](RasterSurface& s, const Record& r) { renderLineByLine(s, r); });
    if (fast.failed != reference.failed)
        return ::testing::AssertionFailure() << describe(record) << ": error " << fast.failed << " instead of "
                                             << reference.failed;
    if (fast.pen != reference.pen)
        return ::testing::AssertionFailure() << describe(record) << ": pen 0x" << std::hex << fast.pen
                                             << " instead of 0x" << reference.pen;
    return PicturesEqual(reference.picture, fast.picture, "fill-spans-" + describe(record));
}

// How Left, Top, W and H are drawn: each in low..high, or W and H from
// their own range with W against H as the shape asks.
enum class Shape { Any, Square, Wider, Taller, MoreThanTwiceAsWide, Flat };

struct RecordSource {
    std::string name;
    FieldRange position;
    FieldRange size;
    Shape shape;
};

const RecordSource Sources[] = {
    {.name = "window", .position = WindowRange, .size = WindowRange, .shape = Shape::Any},
    {.name = "typed", .position = TypedRange, .size = TypedRange, .shape = Shape::Any},
    {.name = "square", .position = {-100, 500}, .size = {1, 500}, .shape = Shape::Square},
    {.name = "wider", .position = {-100, 500}, .size = {1, 500}, .shape = Shape::Wider},
    {.name = "taller", .position = {-100, 500}, .size = {1, 500}, .shape = Shape::Taller},
    {.name = "more-than-twice-as-wide", .position = {-300, 500}, .size = {1, 700}, .shape = Shape::MoreThanTwiceAsWide},
    {.name = "flat", .position = {-500, 500}, .size = {1, 1023}, .shape = Shape::Flat},
    {.name = "tiny", .position = {-3, 502}, .size = {0, 3}, .shape = Shape::Any},
    {.name = "tiny-negative", .position = {-3, 502}, .size = {-3, 3}, .shape = Shape::Any},
    {.name = "beyond-the-row-fills", .position = {-3000, 500}, .size = {900, 2500}, .shape = Shape::Any},
};

GradientRect recordFrom(std::mt19937& random, const RecordSource& source, std::uint8_t style)
{
    const std::int32_t left = randomIn(random, source.position.low, source.position.high);
    const std::int32_t top = randomIn(random, source.position.low, source.position.high);
    std::int32_t width = randomIn(random, source.size.low, source.size.high);
    std::int32_t height = randomIn(random, source.size.low, source.size.high);
    switch (source.shape) {
    case Shape::Any:
        break;
    case Shape::Square:
        height = width;
        break;
    case Shape::Wider:
        height = randomIn(random, 1, width);
        break;
    case Shape::Taller:
        width = randomIn(random, 1, height);
        break;
    case Shape::MoreThanTwiceAsWide:
        width = std::max(width, 3);
        height = randomIn(random, 1, (width - 1) / 2);
        break;
    case Shape::Flat:
        height = randomIn(random, 1, 12);
        break;
    }
    return {left, top, left + width, top + height, style, randomColor(random), randomColor(random)};
}

TEST(FillSpans, RandomRecordsOfEveryStyleAndShapeMatchTheLineByLineFills)
{
    const Picture before = patternedPicture(Size, Size);
    for (const RecordSource& source : Sources) {
        for (const std::uint8_t style : {0, 1, 2, 3, 4, 5, 6, 255}) {
            std::mt19937 random(5000u + style * 31u + static_cast<unsigned>(source.name.size()));
            const int count = style > Diagonal2 ? 3 : 25;
            for (int i = 0; i < count; ++i) {
                const GradientRect record = recordFrom(random, source, style);
                ASSERT_TRUE(sameAsLineByLine(before, record)) << source.name;
            }
        }
    }
}

// The zero divisor: the same error, nothing drawn, the pen as it was.
TEST(FillSpans, ZeroDivisorsFailAlikeAndDrawNothing)
{
    const Picture before = patternedPicture(Size, Size);
    const GradientRect records[] = {
        {100, 100, 100, 300, Horizontal, 0x0000FF, 0x00FF00}, {100, 100, 300, 100, Vertical, 0x0000FF, 0x00FF00},
        {100, 100, 100, 300, Diamond1, 0x0000FF, 0x00FF00},   {100, 100, 100, 300, Diamond2, 0x0000FF, 0x00FF00},
        {-50, 7, -50, -80, Diamond1, 0x0000FF, 0x00FF00},     {600, 7, 600, 7, Horizontal, 0x0000FF, 0x00FF00},
    };
    for (const GradientRect& record : records) {
        ASSERT_TRUE(sameAsLineByLine(before, record));
        const Outcome fast = renderedWith(before, record, RenderRect);
        EXPECT_TRUE(fast.failed) << describe(record);
        EXPECT_EQ(fast.picture, before) << describe(record);
        EXPECT_EQ(fast.pen, PenBefore) << describe(record);
    }
}

// Every record of the window's fields with W and H up to 12 and the
// rectangle at the picture's corners: every group of diamond lines and every
// clipped span in its smallest forms.
TEST(FillSpans, EverySmallShapeAtTheCornersMatchesTheLineByLineFills)
{
    const Picture before = patternedPicture(40, 30);
    for (const std::uint8_t style : {Horizontal, Vertical, Diamond1, Diamond2, Diagonal1, Diagonal2}) {
        for (const auto& [left, top] : {std::pair{-4, -3}, std::pair{15, 10}, std::pair{33, 25}}) {
            for (std::int32_t width = 0; width <= 12; ++width) {
                for (std::int32_t height = 0; height <= 12; ++height) {
                    const GradientRect record{left, top, left + width, top + height, style, 0x8040C0, 0x20E060};
                    ASSERT_TRUE(sameAsLineByLine(before, record));
                }
            }
        }
    }
}

// The diamonds where their row painting changes course: the narrowest and
// widest records it takes and the first it leaves to the line loop, W against
// H around the switch between fans and 45-degree rows (W = H, W = 2H, where
// the shallow lines begin), and fans cut by each edge of the picture, where a
// span starts or ends inside a run of one colour.
TEST(FillSpans, DiamondsAtEveryChangeOfCourseMatchTheLineByLineFills)
{
    struct Case {
        std::int32_t left, top, width, height;
    };
    const Case cases[] = {
        {250, 10, 1, 1},      {250, 10, 1, 2},       {250, 0, 1, 500},       {250, -16000, 1, 16384},
        {250, -16000, 1, 16385}, {-300, 100, 1023, 3}, {-300, 100, 1023, 400}, {-300, 100, 1024, 400},
        {100, 100, 199, 200}, {100, 100, 200, 200},  {100, 100, 201, 200},   {100, 100, 399, 200},
        {100, 100, 400, 200}, {100, 100, 401, 200},  {-120, 40, 300, 300},   {320, 40, 300, 300},
        {40, -120, 300, 300}, {40, 320, 300, 300},   {-200, -200, 900, 900}, {-700, 250, 1000, 30},
        {450, 490, 400, 60},  {30, -400, 60, 800},
        // Flat records, mostly shallow lines, cut by each edge and from a row
        // inside them; W = 2H and one either side, where the first shallow line
        // comes in; the first visible row deep inside the fans.
        {0, 200, 500, 8},     {-450, 200, 500, 8},   {450, 200, 500, 8},     {0, -5, 500, 8},
        {0, 495, 500, 8},     {-300, 300, 1023, 1},  {-300, 300, 1023, 2},   {10, 10, 19, 10},
        {10, 10, 20, 10},     {10, 10, 21, 10},      {10, 10, 41, 20},       {100, -137, 300, 400},
        {100, -399, 300, 400}, {100, -250, 400, 300}, {-500, 0, 1000, 499},  {250, 0, 2, 500},
    };
    const Picture before = patternedPicture(Size, Size);
    for (const std::uint8_t style : {Diamond1, Diamond2}) {
        for (const Case& c : cases) {
            const GradientRect record{c.left, c.top, c.left + c.width, c.top + c.height, style, 0x102030, 0xF0C0A0};
            EXPECT_TRUE(sameAsLineByLine(before, record));
        }
    }
}

// A whole composition of 51 records drawn one over the other.
TEST(FillSpans, FullCompositionsMatchTheLineByLineFills)
{
    for (const unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        Picture fast = patternedPicture(Size, Size);
        Picture reference = fast;
        RasterSurface fastDisplay(fast);
        RasterSurface referenceDisplay(reference);
        for (int slot = 0; slot < 51; ++slot) {
            GradientRect record = randomRecord(random, static_cast<std::uint8_t>(randomIn(random, 0, 5)), 0, 500);
            record.Right += record.Right == record.Left ? 1 : 0;
            record.Bottom += record.Bottom == record.Top ? 1 : 0;
            RenderRect(fastDisplay, record);
            RenderRectLineByLine(referenceDisplay, record);
        }
        EXPECT_TRUE(PicturesEqual(reference, fast, "fill-spans-composition-" + std::to_string(seed)));
        EXPECT_EQ(fastDisplay.pen.color, referenceDisplay.pen.color);
    }
}

// The diagonal strip on targets of any size, its rectangle anywhere up to
// and past the coordinate limit.
TEST(FillSpans, DiagonalStripMatchesTheScratchStripOnAnyTarget)
{
    std::mt19937 random(808);
    const std::int64_t beyond = (std::int64_t{1} << 40) + 5;
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{7, 5}, std::pair{3, 90}, std::pair{120, 2},
                                        std::pair{Size, Size}}) {
        const Picture before = patternedPicture(width, height);
        for (int i = 0; i < 60; ++i) {
            const std::int64_t reach = i < 40 ? 2 * std::max(width, height) : beyond;
            std::uniform_int_distribution<std::int64_t> coordinate(-reach, reach);
            std::int64_t a = coordinate(random), b = coordinate(random), c = coordinate(random), d = coordinate(random);
            if (i % 2 == 0) {
                // Mostly proper rectangles, so that something shows.
                if (a > c)
                    std::swap(a, c);
                if (b > d)
                    std::swap(b, d);
            }
            const SurfaceRect rectangle{a, b, c, d};
            const bool direction = i % 3 != 0;
            const TColor first = randomColor(random), second = randomColor(random);
            Picture fast = before, reference = before;
            RasterSurface fastTarget(fast), referenceTarget(reference);
            DrawDiagonalStrip(fastTarget, rectangle, direction, first, second);
            DrawDiagonalStripLineByLine(referenceTarget, rectangle, direction, first, second);
            ASSERT_TRUE(PicturesEqual(reference, fast, "fill-spans-strip-" + std::to_string(width) + "x" +
                                                           std::to_string(height) + "-" + std::to_string(i)))
                << a << ", " << b << ", " << c << ", " << d;
        }
    }
}

// Pictures with one side of up to 16384, the largest veltrane-render draws,
// and records as they come out of mapping to them: of the picture's own scale
// (up to three picture widths, as the window's 0..1000 edges map), and from
// any 32-bit edges, which map to up to 2^37 and leave the 32-bit range.
TEST(FillSpans, RecordsMappedToPicturesUpTo16384MatchTheLineByLineFills)
{
    const PictureDimensions sizes[] = {{16384, 5}, {5, 16384}, {4096, 24}, {1920, 40}, {333, 77}};
    for (const PictureDimensions size : sizes) {
        const Picture before = patternedPicture(size.width, size.height);
        for (const std::uint8_t style : {0, 1, 2, 3, 4, 5}) {
            std::mt19937 random(7000u + style * 13u + static_cast<unsigned>(size.width));
            for (int i = 0; i < 12; ++i) {
                const bool anyEdges = i % 3 == 0;
                const GradientRect onTheWindowScale =
                    anyEdges ? randomRecord(random, style, std::numeric_limits<std::int32_t>::min() / 2,
                                            std::numeric_limits<std::int32_t>::max() / 2)
                             : randomRecord(random, style, -100, 600);
                const WideRect record = MapRecordToPicture(onTheWindowScale, size);
                ASSERT_TRUE(sameAsLineByLine(before, record)) << size.width << "x" << size.height;
            }
        }
    }
}

// The diamonds of a 4K picture, up to the widest the rows take there (7,680) and
// the first they leave to the loop: square, wider and flatter than twice as
// wide (the shallow lines), taller, and cut by the picture's edges.
TEST(FillSpans, WideDiamondsOn4KMatchTheLineByLineFills)
{
    struct Case {
        std::int64_t left, top, width, height;
    };
    const Case cases[] = {
        {0, 0, 3840, 2160},    {-1000, 300, 3000, 1000}, {500, -200, 1500, 2600}, {-3000, -1000, 7680, 4000},
        {-3000, 1000, 7681, 40}, {100, 2000, 1024, 300},  {2500, 100, 2000, 900},  {0, 0, 7679, 2160},
        // Shallow lines over thousands of columns: W - H up to 7,679.
        {-2000, 500, 7000, 100}, {-1900, 1000, 7680, 1},  {3000, 2100, 7680, 3},   {-7000, 30, 7680, 2},
    };
    const Picture before = patternedPicture(3840, 2160);
    for (const std::uint8_t style : {Diamond1, Diamond2}) {
        for (const Case& c : cases) {
            const WideRect record{c.left, c.top, c.left + c.width, c.top + c.height, style, 0x102030, 0xF0C0A0};
            EXPECT_TRUE(sameAsLineByLine(before, record));
        }
    }
}

// At the largest side the rows take diamonds up to 16,380 wide, the most
// lines and columns their 16-bit lanes hold; one wider keeps the loop.
TEST(FillSpans, TheWidestDiamondsOfTheLargestPictureMatchTheLineByLineFills)
{
    struct Case {
        std::int64_t left, top, width, height;
    };
    const Case cases[] = {
        {0, 0, 16380, 30},    {-8000, -5, 16380, 12}, {10, 3, 16381, 20}, {-100, 0, 16380, 8000},
        {100, 12, 16000, 1},  {-16000, 2, 16380, 4},
    };
    const Picture before = patternedPicture(16384, 24);
    for (const std::uint8_t style : {Diamond1, Diamond2}) {
        for (const Case& c : cases) {
            const WideRect record{c.left, c.top, c.left + c.width, c.top + c.height, style, 0x102030, 0xF0C0A0};
            EXPECT_TRUE(sameAsLineByLine(before, record));
        }
    }
}

// Beyond 2,048 lines the loop draws an even selection only for records far
// larger than the picture: at 4096 a diamond 2,458 wide, whose 4,917 lines
// all cross the picture, is drawn in full, the same as its lines drawn in
// three parts of 1,639 (each within what any picture draws in full).
TEST(FillSpans, ADiamondWiderThan2048At4096IsDrawnInFull)
{
    const PictureDimensions size{4096, 64};
    const GradientRect onTheWindowScale{0, 0, 300, 500, Diamond1, 0x0000FF, 0xFFFF00};
    const WideRect record = MapRecordToPicture(onTheWindowScale, size);
    ASSERT_EQ(record, (WideRect{0, 0, 2458, 64, Diamond1, 0x0000FF, 0xFFFF00}));
    const Picture before = patternedPicture(size.width, size.height);
    Picture whole = before;
    RasterSurface wholeDisplay(whole);
    RenderMappedRect(wholeDisplay, record);
    Picture inParts = before;
    RasterSurface partsDisplay(inParts);
    const LineLoop loop = recordLineLoop(record);
    ASSERT_EQ(loop.high - loop.low + 1, 4917);
    ASSERT_TRUE(loop.descending);
    for (std::int64_t high = loop.high; high >= loop.low; high -= 1639)
        drawRecordLines(partsDisplay, record, high - 1638, high);
    EXPECT_TRUE(PicturesEqual(inParts, whole, "fill-spans-wide-diamond-4096"));
    EXPECT_TRUE(sameAsLineByLine(before, record));
}

}  // namespace
