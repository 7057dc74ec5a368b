#pragma once

#include "model/gradient_rect.h"
#include "render/raster_surface.h"

// Draws one record as a colour gradient on the display surface, line by line,
// over whatever the surface shows. Styles outside 0..5 draw nothing.
// Throws InvalidFloatOperation for a zero divisor (width 0 in Horizontal and
// the diamonds, height 0 in Vertical) before drawing anything of the record.
void RenderRect(RasterSurface& display, GradientRect record);

// The two diagonal styles: lines at 45 degrees on a scratch strip three widths
// wide, of which one width is copied onto `rectangle`. direction true runs the
// lines down and to the left (Diagonal2), false down and to the right (Diagonal1).
void DrawDiagonalStrip(RasterSurface& target, SurfaceRect rectangle, bool direction, TColor first, TColor second);
