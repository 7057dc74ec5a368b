#include "render/fills.h"

#include "render/line_loop.h"

#include <algorithm>
#include <cstdint>

namespace {

// Rectangles come from 32-bit record fields. Beyond this bound three widths
// and the strip offsets could overflow, so such a rectangle is not drawn.
constexpr std::int64_t CoordinateLimit = std::int64_t{1} << 40;

bool withinCoordinateLimit(const SurfaceRect& rect)
{
    const auto fits = [](std::int64_t value) { return value >= -CoordinateLimit && value <= CoordinateLimit; };
    return fits(rect.left) && fits(rect.top) && fits(rect.right) && fits(rect.bottom);
}

SurfaceRect intersection(const SurfaceRect& a, const SurfaceRect& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

}  // namespace

void DrawDiagonalStrip(RasterSurface& target, SurfaceRect rectangle, bool direction, TColor first, TColor second)
{
    if (!withinCoordinateLimit(rectangle))
        return;
    const std::int64_t width = rectangle.right - rectangle.left;
    const std::int64_t height = rectangle.bottom - rectangle.top;
    if (width <= 0 || height <= 0)
        return;
    const SurfaceRect visible = intersection(rectangle, target.ClipRect());
    if (visible.left >= visible.right || visible.top >= visible.bottom)
        return;

    // The strip is 3W x H, of which the window one width wide lands on the
    // rectangle and the copy keeps only what lands inside the target. So the
    // scratch holds just that part, with the strip's lines shifted by its
    // offset in the strip: the same pixels, at most the target's size.
    Picture scratch(static_cast<int>(visible.right - visible.left), static_cast<int>(visible.bottom - visible.top));
    RasterSurface strip(scratch);
    strip.pen.color = 0x000000;
    strip.brush.color = 0x000000;
    strip.brush.style = BrushStyle::Solid;
    const SurfaceRect whole = strip.ClipRect();
    strip.Rectangle(whole.left, whole.top, whole.right, whole.bottom);

    const std::int64_t stripWidth = 3 * width;
    const std::int64_t offsetX = (visible.left - rectangle.left) + (direction ? 0 : 2 * width);
    const std::int64_t offsetY = visible.top - rectangle.top;
    if (direction) {
        drawLineLoop(strip, {0, stripWidth - 1, false, stripWidth}, first, second, [&](std::int64_t i) {
            return LinePass{i, i - offsetX, -offsetY, i - height - offsetX, height - offsetY};
        });
    } else {
        drawLineLoop(strip, {1, stripWidth, true, stripWidth}, first, second, [&](std::int64_t i) {
            return LinePass{i, i - offsetX, -offsetY, i + height - offsetX, height - offsetY};
        });
    }
    target.CopyRect(visible, scratch, whole);
}
