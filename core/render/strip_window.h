#pragma once

#include "graphics/raster_surface.h"

#include <algorithm>
#include <cstdint>
#include <optional>

// Rectangles come from record edges, below 2^37 in magnitude even when mapped
// to the largest picture. Beyond this bound three widths and the strip
// offsets could overflow, so such a rectangle is not drawn.
inline constexpr std::int64_t DiagonalCoordinateLimit = std::int64_t{1} << 40;

// The part of a diagonal strip's rectangle that lands inside the target, or
// nothing when the strip draws nothing there: an empty or reversed rectangle,
// one outside the target, or one beyond the coordinate limit.
inline std::optional<SurfaceRect> visibleStripWindow(const RasterSurface& target, const SurfaceRect& rectangle)
{
    const auto fits = [](std::int64_t value) {
        return value >= -DiagonalCoordinateLimit && value <= DiagonalCoordinateLimit;
    };
    if (!fits(rectangle.left) || !fits(rectangle.top) || !fits(rectangle.right) || !fits(rectangle.bottom))
        return std::nullopt;
    if (rectangle.right <= rectangle.left || rectangle.bottom <= rectangle.top)
        return std::nullopt;
    const SurfaceRect clip = target.ClipRect();
    const SurfaceRect visible{std::max(rectangle.left, clip.left), std::max(rectangle.top, clip.top),
                              std::min(rectangle.right, clip.right), std::min(rectangle.bottom, clip.bottom)};
    if (visible.left >= visible.right || visible.top >= visible.bottom)
        return std::nullopt;
    return visible;
}
