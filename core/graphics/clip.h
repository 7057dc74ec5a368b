#pragma once

#include <cstdint>

// Wide enough for any sum or difference of two int64 coordinates and for the
// product of two such differences' magnitudes.
__extension__ typedef __int128 WideInt;
__extension__ typedef unsigned __int128 WideUInt;

// Columns left..right-1 and rows top..bottom-1 of a picture; every pixel of a
// clipped area lies inside the picture it was clipped to.
struct PixelArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool isEmpty() const { return left >= right || top >= bottom; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// The part of the area (left, top, right, bottom) inside a width x height
// picture. An area with right <= left or bottom <= top is empty.
PixelArea clipArea(WideInt left, WideInt top, WideInt right, WideInt bottom, int width, int height);

// The visible pixels of a line, ready to walk without bounds checks. Step t
// (0 <= t < D, D = the longer axis' length) of the line from (x0, y0) to
// (x1, y1) lies t pixels along the longer axis and round(t * d / D) along the
// shorter one (d its length), halves rounded away from the start. Each pixel:
// draw (x, y), move by the major step, add `increment` to `error`, and when
// error reaches `modulus` subtract it and also move by the minor step.
struct LineWalk {
    int x = 0;
    int y = 0;
    int count = 0;
    int majorX = 0;
    int majorY = 0;
    int minorX = 0;
    int minorY = 0;
    WideUInt error = 0;
    WideUInt increment = 0;
    WideUInt modulus = 1;
};

// The walk over the steps of the line that fall inside a width x height
// picture; its cost does not depend on how far the line reaches outside.
LineWalk clipLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, int width, int height);
