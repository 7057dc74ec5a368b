#pragma once

#include "graphics/color.h"
#include "graphics/raster_surface.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>

// One pass of a fill's loop: the line's place n in the colour range and its end points.
struct LinePass {
    std::int64_t n = 0;
    std::int64_t startX = 0;
    std::int64_t startY = 0;
    std::int64_t endX = 0;
    std::int64_t endY = 0;
};

// The loop variable runs over low..high, upwards or downwards in drawing order;
// no pass at all when low > high. Every pass takes its percentage over `divisor`.
// The lines must be ordered by the loop variable: as it grows, a line's rows and
// its column on any row stay or move right and down. The lines of every fill are.
struct LineLoop {
    std::int64_t low = 0;
    std::int64_t high = -1;
    bool descending = false;
    std::int64_t divisor = 0;
};

// A loop that would put more lines than this through a picture of this size
// (only the fans of a diamond record far larger than the picture can) draws an
// even selection of them that ends with its last line. A record up to twice
// as wide and as high as the picture (every record that fits it, and every
// one the window's boxes allow, mapped to the picture) draws at most 4S + 1
// lines, S the picture's longer side, and so is drawn in full. 2,048 at the
// window's 500 x 500, as before the picture could have another size.
constexpr std::int64_t MaxLinesPerLoop(std::int64_t pictureWidth, std::int64_t pictureHeight)
{
    return std::max<std::int64_t>(2048, 4 * std::max(pictureWidth, pictureHeight) + 1);
}

// The colour of each pass, BlendColors(from, to, 100 - p(n, divisor)). A loop
// has up to 1,501 passes but only 101 percentages, so each blend is done once.
class LineColors {
public:
    LineColors(TColor from, TColor to, std::int64_t divisor) : from_(from), to_(to), divisor_(divisor) {}

    TColor forPass(std::int64_t n);

private:
    TColor from_;
    TColor to_;
    std::int64_t divisor_;
    std::array<TColor, 101> colors_{};
    std::bitset<101> known_;
};

// Whether a line certainly misses the picture (rows 0..height-1, columns
// 0..width-1) by lying wholly above or left of it, or wholly below or right of
// it, for any rasteriser that stays within a pixel of the ideal segment. Along
// a LineLoop the first turns from true to false once at most and the second
// from false to true, so the passes that may show form one interval.
bool liesAboveOrLeftOfPicture(const LinePass& line, std::int64_t height);
bool liesBelowOrRightOfPicture(const LinePass& line, std::int64_t width, std::int64_t height);

// The first value in low..high where `holds` is true, or high + 1.
template <typename Predicate>
std::int64_t firstValueWhere(std::int64_t low, std::int64_t high, Predicate holds)
{
    while (low <= high) {
        const std::int64_t middle = low + (high - low) / 2;
        if (holds(middle))
            high = middle - 1;
        else
            low = middle + 1;
    }
    return low;
}

// Runs the loop on `surface`: pen colour, move to the start, line to the end, for
// each pass whose line can reach the picture, in drawing order. The passes that
// cannot reach it are skipped, so the time depends on the picture, not on the
// coordinates. The pen ends in the last pass's colour, as if every pass had run.
// passAt(v) gives the pass of loop value v.
template <typename PassAt>
void drawLineLoop(RasterSurface& surface, const LineLoop& loop, TColor from, TColor to, PassAt passAt)
{
    if (loop.low > loop.high)
        return;
    // Worked out before any line: with a zero divisor the loop has this one
    // pass, and LinePercent(0, 0) raises the error with nothing drawn.
    LineColors colors(from, to, loop.divisor);
    const TColor lastColor = colors.forPass(passAt(loop.descending ? loop.low : loop.high).n);

    const SurfaceRect clip = surface.ClipRect();
    const std::int64_t width = clip.right - clip.left;
    const std::int64_t height = clip.bottom - clip.top;
    const std::int64_t firstVisible = firstValueWhere(loop.low, loop.high, [&](std::int64_t v) {
        return !liesAboveOrLeftOfPicture(passAt(v), height);
    });
    const std::int64_t lastVisible = firstValueWhere(loop.low, loop.high, [&](std::int64_t v) {
        return liesBelowOrRightOfPicture(passAt(v), width, height);
    }) - 1;

    const std::int64_t count = std::max(lastVisible - firstVisible + 1, std::int64_t{0});
    const std::int64_t cap = MaxLinesPerLoop(width, height);
    const std::int64_t stride = std::max((count + cap - 1) / cap, std::int64_t{1});
    for (std::int64_t step = (count + stride - 1) % stride; step < count; step += stride) {
        const LinePass line = passAt(loop.descending ? lastVisible - step : firstVisible + step);
        surface.pen.color = colors.forPass(line.n);
        surface.MoveTo(line.startX, line.startY);
        surface.LineTo(line.endX, line.endY);
    }
    surface.pen.color = lastColor;
}
