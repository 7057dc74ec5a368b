// A composition drawn at another size than 500 x 500: each record's edges
// mapped from the 500 scale (the mapped edges below are worked out by hand),
// the background over the whole picture, and each mapped record drawn by the
// fills as a record of its mapped size.

#include "graphics/color.h"
#include "model/picture_scale.h"
#include "render/back_color.h"
#include "render/fills.h"
#include "render/render_records.h"
#include "support/picture_compare.h"

#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr TColor Background = 0xFF00FF;

struct SizeCase {
    std::string name;
    PictureDimensions size;
    std::vector<GradientRect> records;  // on the 500 scale, as the file holds them
    std::vector<WideRect> mapped;       // the same records mapped to `size`, by hand
};

void PrintTo(const SizeCase& c, std::ostream* out)
{
    *out << c.name << " at " << c.size.width << "x" << c.size.height;
}

GradientRect record(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, std::uint8_t style)
{
    return {left, top, right, bottom, style, 0x2060A0, 0xF0D010};
}

WideRect wide(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, std::uint8_t style)
{
    return {left, top, right, bottom, style, 0x2060A0, 0xF0D010};
}

constexpr std::int32_t Min32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();

const std::vector<SizeCase> SizeCases = {
    {"the window's size maps every edge to itself",
     {500, 500},
     {record(-100, 20, 400, 300, Diamond1), record(499, -7, 1000, 1, Vertical)},
     {wide(-100, 20, 400, 300, Diamond1), wide(499, -7, 1000, 1, Vertical)}},
    {"odd sizes round each edge on its own",
     {333, 777},
     // 1 * 333 + 250 = 583 -> 1; 499 * 333 + 250 = 166417 -> 332; 250 * 777 + 250 = 194500 -> 389.
     {record(1, 1, 499, 250, Horizontal), record(-3, -1, 250, 500, Diagonal1)},
     // -3 * 333 + 250 = -749 -> floor -2 (not -1); -1 * 777 + 250 = -527 -> -2.
     {wide(1, 2, 332, 389, Horizontal), wide(-2, -2, 167, 777, Diagonal1)}},
    {"negative edges take the floor",
     {1920, 1080},
     // -3 * 1920 + 250 = -5510 -> -12; -7 * 1080 + 250 = -7310 -> -15; -1 * 1920 + 250 = -1670 -> -4.
     {record(-3, -7, 100, 50, Diamond2), record(-250, -250, -1, -1, Vertical), record(-40, 30, 60, 90, Diagonal2)},
     {wide(-12, -15, 384, 108, Diamond2), wide(-960, -540, -4, -2, Vertical), wide(-154, 65, 230, 194, Diagonal2)}},
    {"wrapped sums map as stored",
     {1920, 40},
     // x 2147483000 + width 1000 wraps to -2147483296: a reversed record
     // that draws nothing; x -2147483000 + width -1000 wraps to 2147483296:
     // one that spans far past both sides, its edges beyond 32 bits.
     {record(2147483000, 0, -2147483296, 500, Horizontal), record(-2147483000, 100, 2147483296, 400, Horizontal),
      record(-100000000, -3, 200000000, 503, Diamond1)},
     {wide(8246334720, 0, -8246335857, 40, Horizontal), wide(-8246334720, 8, 8246335857, 32, Horizontal),
      wide(-384000000, 0, 768000000, 40, Diamond1)}},
    {"the largest side with edges at the ends of 32 bits",
     {16384, 8},
     // -2147483648 * 16384 + 250 = -35184372088582 -> -70368744177.2 -> -70368744178.
     {record(Min32, 0, Max32, 500, Horizontal), record(-100000000, 0, 200000000, 250, Horizontal),
      record(-2147483000, 250, 2147483296, 500, Diagonal1)},
     {wide(-70368744178, 0, 70368744145, 8, Horizontal), wide(-3276800000, 0, 6553600000, 4, Horizontal),
      wide(-70368722944, 4, 70368732643, 8, Diagonal1)}},
    {"records that touch still touch",
     {333, 777},
     // 167 * 333 + 250 = 55861 -> 111; 334 * 333 + 250 = 111472 -> 222.
     {record(0, 0, 167, 500, Vertical), record(167, 0, 334, 500, Vertical), record(334, 0, 500, 500, Vertical)},
     {wide(0, 0, 111, 777, Vertical), wide(111, 0, 222, 777, Vertical), wide(222, 0, 333, 777, Vertical)}},
    {"a diamond wider than 2048 at 4096",
     {4096, 64},
     // 300 * 4096 + 250 = 1229050 -> 2458; 500 * 64 + 250 -> 64.
     {record(0, 0, 300, 500, Diamond1), record(200, 0, 500, 500, Diamond2)},
     {wide(0, 0, 2458, 64, Diamond1), wide(1638, 0, 4096, 64, Diamond2)}},
    {"a size of another shape stretches each axis apart",
     {3840, 2160},
     // 100 * 3840 + 250 = 384250 -> 768; 100 * 2160 + 250 = 216250 -> 432.
     {record(100, 100, 400, 400, Diamond1)},
     {wide(768, 432, 3072, 1728, Diamond1)}},
    {"no records: the background fills the picture", {7, 3}, {}, {}},
};

Composition compositionOf(const std::vector<GradientRect>& records)
{
    Composition composition;
    composition.background = Background;
    for (const GradientRect& entry : records)
        composition.rectangles.push_back({"Rect", entry});
    return composition;
}

class PictureSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PictureSizes, DrawEachRecordAtItsMappedEdges)
{
    const SizeCase& c = GetParam();
    ASSERT_EQ(c.records.size(), c.mapped.size());
    for (std::size_t i = 0; i < c.records.size(); ++i)
        EXPECT_EQ(MapRecordToPicture(c.records[i], c.size), c.mapped[i]) << "record " << i;

    Picture expected(c.size.width, c.size.height);
    RasterSurface display(expected);
    FillWithBackColor(display, Background);
    for (const WideRect& entry : c.mapped)
        RenderMappedRect(display, entry);
    const Picture actual = RenderComposition(compositionOf(c.records), c.size);
    ASSERT_EQ(actual.width(), c.size.width);
    ASSERT_EQ(actual.height(), c.size.height);
    EXPECT_TRUE(PicturesEqual(expected, actual, "picture-size-" + std::to_string(c.size.width) + "x" +
                                                    std::to_string(c.size.height)));
}

INSTANTIATE_TEST_SUITE_P(Table, PictureSizes, ::testing::ValuesIn(SizeCases),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                             std::string name;
                             for (const char c : info.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// Records that tile the 500 square tile every picture: no column or row of
// background shows between them at any size.
TEST(PictureSizes, RecordsThatTileTheSquareLeaveNoGapAtAnySize)
{
    const Composition tiles = compositionOf({record(0, 0, 167, 250, Vertical), record(167, 0, 334, 250, Horizontal),
                                             record(334, 0, 500, 250, Vertical), record(0, 250, 500, 500, Vertical)});
    for (const PictureDimensions size : {PictureDimensions{333, 777}, PictureDimensions{50, 4},
                                         PictureDimensions{997, 13}, PictureDimensions{16384, 2}}) {
        const Picture picture = RenderComposition(tiles, size);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x)
                ASSERT_NE(picture.pixelColor(x, y), Background) << size.width << "x" << size.height << " at " << x
                                                                << ", " << y;
        }
    }
}

// Edges beyond 32 bits are drawn as they are, not brought into 32 bits: the
// colour of each column of a Horizontal record from x -100000000 to
// 200000000 mapped to 16384 is p(Right - x, W) of its mapped edges, about
// two thirds of the way, where edges cut to 32 bits would give the half.
TEST(PictureSizes, EdgesBeyond32BitsKeepTheirGradient)
{
    const PictureDimensions size{16384, 2};
    const GradientRect onTheWindowScale = record(-100000000, 0, 200000000, 500, Horizontal);
    const Picture picture = RenderComposition(compositionOf({onTheWindowScale}), size);
    const std::int64_t left = -3276800000, right = 6553600000;
    for (const int x : {0, 1, 8191, 16383}) {
        const int percent = LinePercent(right - x, right - left);
        EXPECT_EQ(percent, 66);
        EXPECT_EQ(picture.pixelColor(x, 1),
                  BlendColors(onTheWindowScale.FromColor, onTheWindowScale.ToColor,
                              static_cast<std::uint8_t>(100 - percent)))
            << x;
    }
}

// A record that keeps a width at 500 may map to none: the same error as a
// record of width 0, naming its slot.
TEST(PictureSizes, ARecordThatMapsToNoWidthCannotBeDrawn)
{
    const Composition composition = compositionOf({record(0, 0, 50, 50, Vertical), record(10, 0, 11, 50, Horizontal)});
    EXPECT_NO_THROW(RenderComposition(composition, {500, 500}));
    try {
        RenderComposition(composition, {100, 100});
        ADD_FAILURE() << "drawn";
    } catch (const RecordNotDrawable& error) {
        EXPECT_EQ(error.slot(), 1u);
    }
}

}  // namespace
