#include "graphics/clip.h"

#include <algorithm>

namespace {

// Steps t with t_first <= t < t_end; may be empty or reach outside 0..D.
struct StepRange {
    WideInt first = 0;
    WideInt end = 0;
};

// The steps t for which start + direction * t lies in 0..extent-1.
StepRange stepsInside(WideInt start, int direction, int extent)
{
    if (direction > 0)
        return {-start, extent - start};
    return {start - extent + 1, start + 1};
}

struct MinorPosition {
    WideUInt offset = 0;
    WideUInt error = 0;
};

// round(t * d / D) with halves rounded up, that is floor((2td + D) / 2D), and
// the remainder of that division, which is the walk's error at step t. With
// td = qD + r the quotient is q plus one when 2r + D reaches 2D; splitting it
// this way keeps every product below 2^128 for 64-bit t, d and D.
MinorPosition minorAt(WideUInt t, WideUInt d, WideUInt D)
{
    const WideUInt product = t * d;
    const WideUInt quotient = product / D;
    const WideUInt rest = 2 * (product % D) + D;
    if (rest >= 2 * D)
        return {quotient + 1, rest - 2 * D};
    return {quotient, rest};
}

// The first step whose minor offset is at least k, or D when no step reaches it.
// m(t) >= k exactly when t >= (2k - 1) D / 2d; with kD = qd + r that bound is
// q + (2r - D) / 2d, which needs no product wider than kD.
WideUInt firstStepReaching(WideInt k, WideUInt d, WideUInt D)
{
    if (k <= 0)
        return 0;
    if (d == 0 || static_cast<WideUInt>(k) > d)
        return D;
    const WideUInt kD = static_cast<WideUInt>(k) * D;
    const WideInt quotient = static_cast<WideInt>(kD / d);
    const WideInt excess = 2 * static_cast<WideInt>(kD % d) - static_cast<WideInt>(D);
    const WideInt divisor = 2 * static_cast<WideInt>(d);
    const WideInt roundedUp = excess > 0 ? (excess + divisor - 1) / divisor : -(-excess / divisor);
    return static_cast<WideUInt>(std::clamp<WideInt>(quotient + roundedUp, 0, static_cast<WideInt>(D)));
}

WideUInt magnitude(WideInt value)
{
    return static_cast<WideUInt>(value < 0 ? -value : value);
}

int direction(WideInt delta)
{
    return delta < 0 ? -1 : 1;
}

}  // namespace

PixelArea clipArea(WideInt left, WideInt top, WideInt right, WideInt bottom, int width, int height)
{
    const WideInt clippedLeft = std::max<WideInt>(left, 0);
    const WideInt clippedTop = std::max<WideInt>(top, 0);
    const WideInt clippedRight = std::min<WideInt>(right, width);
    const WideInt clippedBottom = std::min<WideInt>(bottom, height);
    if (clippedLeft >= clippedRight || clippedTop >= clippedBottom)
        return {};
    return {static_cast<int>(clippedLeft), static_cast<int>(clippedTop), static_cast<int>(clippedRight),
            static_cast<int>(clippedBottom)};
}

LineWalk clipLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, int width, int height)
{
    const WideInt dx = static_cast<WideInt>(x1) - x0;
    const WideInt dy = static_cast<WideInt>(y1) - y0;
    const bool xMajor = magnitude(dx) >= magnitude(dy);
    const WideUInt majorLength = magnitude(xMajor ? dx : dy);
    const WideUInt minorLength = magnitude(xMajor ? dy : dx);
    if (majorLength == 0 || width <= 0 || height <= 0)
        return {};

    const int majorDirection = direction(xMajor ? dx : dy);
    const int minorDirection = direction(xMajor ? dy : dx);
    const WideInt majorStart = xMajor ? x0 : y0;
    const WideInt minorStart = xMajor ? y0 : x0;

    const StepRange majorSteps = stepsInside(majorStart, majorDirection, xMajor ? width : height);
    const StepRange minorOffsets = stepsInside(minorStart, minorDirection, xMajor ? height : width);
    // The minor offset never decreases along the line, so the steps whose
    // minor coordinate is visible form one range as well.
    const WideInt minorFirst = static_cast<WideInt>(firstStepReaching(minorOffsets.first, minorLength, majorLength));
    const WideInt minorEnd = static_cast<WideInt>(firstStepReaching(minorOffsets.end, minorLength, majorLength));
    const WideInt first = std::max({WideInt{0}, majorSteps.first, minorFirst});
    const WideInt end = std::min({static_cast<WideInt>(majorLength), majorSteps.end, minorEnd});
    if (first >= end)
        return {};

    const MinorPosition minor = minorAt(static_cast<WideUInt>(first), minorLength, majorLength);
    const WideInt majorPosition = majorStart + majorDirection * first;
    const WideInt minorPosition = minorStart + minorDirection * static_cast<WideInt>(minor.offset);

    LineWalk walk;
    walk.x = static_cast<int>(xMajor ? majorPosition : minorPosition);
    walk.y = static_cast<int>(xMajor ? minorPosition : majorPosition);
    walk.count = static_cast<int>(end - first);
    walk.majorX = xMajor ? majorDirection : 0;
    walk.majorY = xMajor ? 0 : majorDirection;
    walk.minorX = xMajor ? 0 : minorDirection;
    walk.minorY = xMajor ? minorDirection : 0;
    walk.error = minor.error;
    walk.increment = 2 * minorLength;
    walk.modulus = 2 * majorLength;
    return walk;
}
