// The raster surface's text, in a file of its own: it is the one part of the
// surface that needs Qt Gui, and a program that draws no text (veltrane-render)
// then links no Gui at all.
#include "graphics/raster_surface.h"

#include "graphics/clip.h"
#include "graphics/pixel_fill.h"
#include "graphics/text_rasterizer.h"

void RasterSurface::TextOut(std::int64_t x, std::int64_t y, std::string_view text)
{
    if (text.empty())
        return;
    const std::shared_ptr<const TextMask> mask = rasterizeText(font, text);
    Picture& target = *picture_;
    if (brush.style == BrushStyle::Solid)
        fillClipped(target, x, y, static_cast<WideInt>(x) + mask->cellWidth,
                    static_cast<WideInt>(y) + mask->cellHeight, brush.color);

    const WideInt maskLeft = static_cast<WideInt>(x) + mask->left;
    const WideInt maskTop = static_cast<WideInt>(y) + mask->top;
    const PixelArea area =
        clipArea(maskLeft, maskTop, maskLeft + mask->width, maskTop + mask->height, target.width(), target.height());
    const Pixel pixel = PixelFromColor(font.color);
    const int firstColumn = static_cast<int>(area.left - maskLeft);
    for (int row = area.top; row < area.bottom; ++row) {
        const std::uint8_t* ink = mask->inkRow(static_cast<int>(row - maskTop)) + firstColumn;
        Pixel* pixels = target.row(row);
        for (int column = area.left; column < area.right; ++column, ++ink) {
            if (*ink != 0)
                pixels[column] = pixel;
        }
    }
}
