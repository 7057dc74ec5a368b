#include "render/line_loop.h"

#include <algorithm>

namespace {

// Products of two coordinate differences reach 2^70.
__extension__ using WideInt = __int128;

struct ColumnSpan {
    std::int64_t low;
    std::int64_t high;
};

std::int64_t floorDivide(WideInt numerator, WideInt denominator)
{
    const WideInt quotient = numerator / denominator;
    return static_cast<std::int64_t>(quotient * denominator > numerator ? quotient - 1 : quotient);
}

std::int64_t ceilDivide(WideInt numerator, WideInt denominator)
{
    const WideInt quotient = numerator / denominator;
    return static_cast<std::int64_t>(quotient * denominator < numerator ? quotient + 1 : quotient);
}

// The columns the line can take on the picture's rows, with one row of slack
// above and below (a shallow line's run of pixels on a row reaches half a row
// past where the ideal segment crosses it) and one column on each side.
ColumnSpan columnsNearPicture(const LinePass& line, std::int64_t height)
{
    const std::int64_t top = std::min(line.startY, line.endY);
    const std::int64_t bottom = std::max(line.startY, line.endY);
    const std::int64_t firstRow = std::max(top, std::int64_t{-1});
    const std::int64_t lastRow = std::min(bottom, height);
    if (line.startY == line.endY || firstRow > lastRow) {
        // A row of its own, or no row near the picture: the row test decides.
        return {std::min(line.startX, line.endX) - 1, std::max(line.startX, line.endX) + 1};
    }
    WideInt dx = line.endX - line.startX;
    WideInt dy = line.endY - line.startY;
    if (dy < 0) {
        dx = -dx;
        dy = -dy;
    }
    const WideInt atFirst = dx * (firstRow - line.startY);
    const WideInt atLast = dx * (lastRow - line.startY);
    const std::int64_t low = line.startX + std::min(floorDivide(atFirst, dy), floorDivide(atLast, dy));
    const std::int64_t high = line.startX + std::max(ceilDivide(atFirst, dy), ceilDivide(atLast, dy));
    return {low - 1, high + 1};
}

}  // namespace

TColor LineColors::forPass(std::int64_t n)
{
    const int percent = LinePercent(n, divisor_);
    if (!known_[percent]) {
        colors_[percent] = BlendColors(from_, to_, static_cast<std::uint8_t>(100 - percent));
        known_.set(percent);
    }
    return colors_[percent];
}

bool liesAboveOrLeftOfPicture(const LinePass& line, std::int64_t height)
{
    return std::max(line.startY, line.endY) < 0 || columnsNearPicture(line, height).high < 0;
}

bool liesBelowOrRightOfPicture(const LinePass& line, std::int64_t width, std::int64_t height)
{
    return std::min(line.startY, line.endY) >= height || columnsNearPicture(line, height).low >= width;
}
