#pragma once

#include "graphics/color.h"
#include "graphics/picture.h"

#include <cstdint>
#include <string>
#include <string_view>

// A rectangle in the (Left, Top, Right, Bottom) form: columns Left to Right - 1
// and rows Top to Bottom - 1. 64-bit so that sums of 32-bit record fields fit.
struct SurfaceRect {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
};

enum class BrushStyle { Solid, Clear };

struct SurfacePen {
    TColor color = 0x000000;
};

struct SurfaceBrush {
    TColor color = 0xFFFFFF;
    BrushStyle style = BrushStyle::Solid;
};

struct SurfaceFont {
    std::string name = "MS Sans Serif";
    int sizePoints = 8;
    TColor color = 0x000000;
};

// The drawing state (pen, brush, font, current point) and the drawing
// operations on one picture. The state belongs to the surface, not to the
// pixels: assigning another picture to picture() keeps pen, brush and font.
// Every operation clips to the picture; coordinates may be anything.
class RasterSurface {
public:
    explicit RasterSurface(Picture& picture) : picture_(&picture) {}

    Picture& picture() { return *picture_; }
    const Picture& picture() const { return *picture_; }

    SurfacePen pen;
    SurfaceBrush brush;
    SurfaceFont font;

    // The whole picture: (0, 0, width, height).
    SurfaceRect ClipRect() const;

    // The ring of columns left..right-1, rows top..bottom-1 in the pen colour,
    // the inside in the brush colour unless the brush is clear. Reversed
    // corners are swapped; zero width or height draws nothing.
    void Rectangle(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);
    void MoveTo(std::int64_t x, std::int64_t y);
    // One pixel per step along the longer axis, start drawn, end left out;
    // the end becomes the current point.
    void LineTo(std::int64_t x, std::int64_t y);
    // Glyph pixels in the font colour, top-left corner of the text at (x, y);
    // with a solid brush the text cell is filled with the brush colour first.
    void TextOut(std::int64_t x, std::int64_t y, std::string_view text);
    // A 1:1 copy of sourceRect of source onto destRect (equal sizes). With
    // different sizes the overlapping top-left part (the smaller width and
    // height) is copied; reversed rectangles copy nothing. Pixels whose source
    // or destination lies outside its picture are skipped. source may be this
    // surface's own picture, also with overlapping rectangles.
    void CopyRect(SurfaceRect destRect, const Picture& source, SurfaceRect sourceRect);

private:
    Picture* picture_;
    std::int64_t currentX_ = 0;
    std::int64_t currentY_ = 0;
};
