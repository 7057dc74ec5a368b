#pragma once

#include "graphics/color.h"

#include <cstdint>
#include <vector>

// A pixel as the word 0xFFRRGGBB: the layout QImage::Format_RGB32 reads in
// place, so the window and the file writer take the pixels without conversion.
using Pixel = std::uint32_t;

constexpr Pixel PixelFromColor(TColor color)
{
    return 0xFF000000u | ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

constexpr TColor ColorFromPixel(Pixel pixel)
{
    return ((pixel & 0xFFu) << 16) | (pixel & 0xFF00u) | ((pixel >> 16) & 0xFFu);
}

// A width x height grid of pixels, row by row from the top, no padding.
// Copying a Picture copies its size and pixels: the copy is independent.
class Picture {
public:
    Picture() = default;
    // All white. A zero or negative side gives a picture without pixels.
    Picture(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool isEmpty() const { return width_ == 0 || height_ == 0; }

    Pixel* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    const Pixel* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    Pixel* bits() { return pixels_.data(); }
    const Pixel* bits() const { return pixels_.data(); }

    // Reads one pixel as a colour; (x, y) must lie inside the picture.
    TColor pixelColor(int x, int y) const;
    void fill(TColor color);

    friend bool operator==(const Picture&, const Picture&) = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Pixel> pixels_;
};
