#pragma once

#include "model/gradient_rect.h"
#include "model/picture_scale.h"
#include "graphics/raster_surface.h"

// The fills in their plainest form, one line per loop pass: a pen colour, a
// move to the start point and a line to the end point through the surface.
// RenderRect and DrawDiagonalStrip paint the same pixels by rows and spans;
// the tests hold them to these, and the benchmark compares their speed.

void RenderRectLineByLine(RasterSurface& display, GradientRect record);
void RenderMappedRectLineByLine(RasterSurface& display, const WideRect& record);
void DrawDiagonalStripLineByLine(RasterSurface& target, SurfaceRect rectangle, bool direction, TColor first,
                                 TColor second);
