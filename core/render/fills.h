#pragma once

#include "model/gradient_rect.h"
#include "model/picture_scale.h"
#include "graphics/raster_surface.h"

// Draws one record as a colour gradient on the display surface, over whatever
// the surface shows. The pixels are exactly those of drawing the record's lines
// one by one in loop order (RenderRectLineByLine keeps that form for the tests);
// the fills write them row by row instead. Styles outside 0..5 draw nothing.
// Throws InvalidFloatOperation for a zero divisor (width 0 in Horizontal and
// the diamonds, height 0 in Vertical) before drawing anything of the record.
void RenderRect(RasterSurface& display, GradientRect record);
// The same for a record whose edges were mapped to a picture of another size.
void RenderMappedRect(RasterSurface& display, const WideRect& record);

// The two diagonal styles: as if lines at 45 degrees were drawn on a black
// scratch strip three widths wide and one width of it copied onto `rectangle`;
// the rows are written straight into the target, so no scratch is allocated. direction true runs the
// lines down and to the left (Diagonal2), false down and to the right (Diagonal1).
void DrawDiagonalStrip(RasterSurface& target, SurfaceRect rectangle, bool direction, TColor first, TColor second);
