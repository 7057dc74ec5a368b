#pragma once

#include "graphics/raster_surface.h"
#include "model/composition.h"

#include <cstdint>
#include <span>
#include <string>

// "Rect#<index><marker> >=0x<From> <=0x<To>", colours as upper-case hex of
// the TColor value, at least six digits.
std::string OutlineLabel(std::uint8_t index, const GradientRect& record);

// The labels' font: "Courier", 10 points, in the inverse of the background
// colour so the labels show on it.
void SetUpOverlayFont(RasterSurface& display, TColor backColor);

// One record's outline and label with the surface's current pen, brush and font.
void DrawOutline(RasterSurface& display, std::uint8_t index, GradientRect record);

// The display becomes the background with every record's outline and label on it.
void RedrawOverlay(RasterSurface& display, const Picture& background, std::span<const GradientRect> records,
                   TColor backColor);
// The same for a composition: its records over `background`, in the inverse
// of its background colour.
void RedrawOverlay(RasterSurface& display, const Picture& background, const Composition& composition);
