/*
 * Builds a pixel grid that starts white, reads single pixels as colours and fills the whole grid,
 * converting between colours and stored 0xFFRRGGBB words.
 */
#include "graphics/picture.h"

#include <algorithm>
#include <cassert>

Picture::Picture(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0))
{
    // One zero side zeroes both, so a 0 x 5 request gives a 0 x 0 picture.
    if (width_ == 0 || height_ == 0) {
        width_ = height_ = 0;
        return;
    }
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), PixelFromColor(0xFFFFFF));
}

TColor Picture::pixelColor(int x, int y) const
{
    assert(x >= 0 && x < width_ && y >= 0 && y < height_);
    return ColorFromPixel(row(y)[x]);
}

void Picture::fill(TColor color)
{
    std::fill(pixels_.begin(), pixels_.end(), PixelFromColor(color));
}
