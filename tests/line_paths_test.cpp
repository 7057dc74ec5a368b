// LineTo draws straight lines as spans, 45-degree lines as strided runs and
// every other line with a 64-bit error where it fits. Each kind must cover
// exactly the pixels of the line rule, which this file states per pixel:
// (x, y) belongs to the line from (x0, y0) to (x1, y1) when its major
// coordinate lies t = 0..D-1 steps from the start and its minor coordinate
// is round(t * d / D) from the start, halves away from it.

#include "graphics/clip.h"
#include "graphics/raster_surface.h"
#include "support/picture_compare.h"
#include "support/test_pictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

struct Segment {
    std::int64_t x0, y0, x1, y1;
    TColor color;
};

WideInt magnitude(WideInt value)
{
    return value < 0 ? -value : value;
}

bool onSegment(const Segment& s, std::int64_t x, std::int64_t y)
{
    const WideInt dx = WideInt{s.x1} - s.x0;
    const WideInt dy = WideInt{s.y1} - s.y0;
    const bool xMajor = magnitude(dx) >= magnitude(dy);
    const WideInt majorLength = magnitude(xMajor ? dx : dy);
    const WideInt minorLength = magnitude(xMajor ? dy : dx);
    if (majorLength == 0)
        return false;
    const WideInt majorOffset = xMajor ? WideInt{x} - s.x0 : WideInt{y} - s.y0;
    const WideInt minorOffset = xMajor ? WideInt{y} - s.y0 : WideInt{x} - s.x0;
    const bool majorForward = (xMajor ? dx : dy) >= 0;
    const bool minorForward = (xMajor ? dy : dx) >= 0;
    const WideInt t = majorForward ? majorOffset : -majorOffset;
    if (t < 0 || t >= majorLength)
        return false;
    // round(td / D), halves up: with td = qD + r that is q, plus one when 2r >= D.
    // t < D and d <= D, D at most 2^64, so td fits in 128 unsigned bits.
    const WideUInt product = static_cast<WideUInt>(t) * static_cast<WideUInt>(minorLength);
    const WideUInt quotient = product / static_cast<WideUInt>(majorLength);
    const WideUInt remainder = product % static_cast<WideUInt>(majorLength);
    const auto rounded = static_cast<WideInt>(quotient + (2 * remainder >= static_cast<WideUInt>(majorLength) ? 1 : 0));
    return minorOffset == (minorForward ? rounded : -rounded);
}

// Each pixel keeps the colour of the last segment through it.
Picture expectedPicture(int width, int height, TColor background, const std::vector<Segment>& segments)
{
    Picture picture = filledPicture(width, height, background);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (const Segment& s : segments)
                if (onSegment(s, x, y))
                    picture.row(y)[x] = PixelFromColor(s.color);
    return picture;
}

Picture drawnPicture(int width, int height, TColor background, const std::vector<Segment>& segments)
{
    Picture picture = filledPicture(width, height, background);
    RasterSurface surface(picture);
    for (const Segment& s : segments) {
        surface.pen.color = s.color;
        surface.MoveTo(s.x0, s.y0);
        surface.LineTo(s.x1, s.y1);
    }
    return picture;
}

enum class Kind { Horizontal, Vertical, Diagonal, Any };

// A segment of the kind, starting around the picture (or, with `huge`,
// anywhere in a 2^40 range) and running up to `reach` pixels far.
Segment randomSegment(std::mt19937_64& random, Kind kind, bool huge, std::int64_t reach)
{
    const std::int64_t span = huge ? std::int64_t{1} << 40 : 300;
    std::uniform_int_distribution<std::int64_t> start(-span, span);
    std::uniform_int_distribution<std::int64_t> length(-reach, reach);
    std::uniform_int_distribution<int> coin(0, 1);
    const std::int64_t x0 = start(random);
    const std::int64_t y0 = start(random);
    std::int64_t dx = length(random);
    std::int64_t dy = length(random);
    switch (kind) {
    case Kind::Horizontal:
        dy = 0;
        break;
    case Kind::Vertical:
        dx = 0;
        break;
    case Kind::Diagonal:
        dy = coin(random) == 0 ? dx : -dx;
        break;
    case Kind::Any:
        break;
    }
    const auto color = static_cast<TColor>(random() & 0xFFFFFF);
    return {x0, y0, x0 + dx, y0 + dy, color};
}

struct KindCase {
    std::string name;
    Kind kind;
};

const KindCase Kinds[] = {
    {"horizontal", Kind::Horizontal},
    {"vertical", Kind::Vertical},
    {"diagonal", Kind::Diagonal},
    {"any", Kind::Any},
};

TEST(LinePaths, RandomLinesOfEveryKindCoverTheRulePixels)
{
    constexpr int Width = 97;
    constexpr int Height = 61;
    for (const KindCase& k : Kinds) {
        for (const bool huge : {false, true}) {
            std::mt19937_64 random(1000 + static_cast<unsigned>(k.kind) * 2 + (huge ? 1 : 0));
            for (int batch = 0; batch < 6; ++batch) {
                std::vector<Segment> segments;
                for (int i = 0; i < 60; ++i) {
                    // Short lines near the picture, long ones across it, and some reaching the 2^40 range.
                    const std::int64_t reach = i % 3 == 0 ? 8 : i % 3 == 1 ? 400 : std::int64_t{1} << 41;
                    segments.push_back(randomSegment(random, k.kind, huge, reach));
                }
                const std::string name = "line-paths-" + k.name + (huge ? "-huge-" : "-") + std::to_string(batch);
                ASSERT_TRUE(PicturesEqual(expectedPicture(Width, Height, 0x406080, segments),
                                          drawnPicture(Width, Height, 0x406080, segments), name));
            }
        }
    }
}

// Lines through the whole 64-bit range: the straight and diagonal runs and
// the general walk with an error wider than 64 bits.
TEST(LinePaths, EndPointsAtTheEndsOfTheInt64RangeCoverTheRulePixels)
{
    constexpr std::int64_t Min = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
    const std::vector<Segment> segments = {
        {Min, 3, Max, 3, 0x0000FF},          {5, Max, 5, Min, 0x00FF00},
        {Min, Min, Max, Max, 0xFF0000},      {Max, Min + 20, Min, Max - 30, 0xFFFF00},
        {Min, -(Max / 3), Max, Max / 3, 0x00FFFF}, {Max / 5, Min, -(Max / 7), Max, 0xFF00FF},
        {Min + 7, 9, 11, 12, 0x808080},     {2, 1, Max, 40, 0x404040},
    };
    EXPECT_TRUE(PicturesEqual(expectedPicture(40, 30, 0x102030, segments), drawnPicture(40, 30, 0x102030, segments),
                              "line-paths-int64"));
}

// Every short line in every direction on a picture wide enough for the runs
// to leave it on each side.
TEST(LinePaths, EveryDirectionUpToLength12FromInsideAndOutside)
{
    std::vector<Segment> segments;
    TColor color = 0x010203;
    for (const auto& [x0, y0] : {std::pair{6, 5}, std::pair{-3, 2}, std::pair{14, 11}, std::pair{0, 0}}) {
        for (std::int64_t dy = -12; dy <= 12; ++dy) {
            for (std::int64_t dx = -12; dx <= 12; ++dx) {
                segments.push_back({x0, y0, x0 + dx, y0 + dy, color});
                color = (color * 0x9E3779u + 0x1234u) & 0xFFFFFF;
            }
        }
    }
    // One line per picture: later lines would hide earlier ones.
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const std::vector<Segment> one = {segments[i]};
        ASSERT_TRUE(PicturesEqual(expectedPicture(15, 12, 0xFFFFFF, one), drawnPicture(15, 12, 0xFFFFFF, one),
                                  "line-paths-short-" + std::to_string(i)));
    }
}

}  // namespace
