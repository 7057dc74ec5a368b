#pragma once

#include "model/picture_scale.h"
#include "graphics/raster_surface.h"

// RenderRect's ways of painting a record's lines by rows and spans instead
// of line by line, each pixel for pixel what the record's loop of lines
// paints (record_lines.h). They set no pen colour and raise no error:
// RenderRect does both before it calls them.

// Horizontal with W > 0: every line is one column, so the first row holds all
// visible colours and the other rows are copies of it.
void drawHorizontalSpans(RasterSurface& display, const WideRect& record);
// Vertical with H > 0: every line is one row of a single colour.
void drawVerticalSpans(RasterSurface& display, const WideRect& record);

// Whether drawDiamondRows takes the record on this picture: Diamond1 or
// Diamond2 with H from 1 to 16,384 and W from 1 to 1,023 at 500 x 500, which
// includes every record the window can render; wider on larger pictures, up to
// 16,380. The others keep their line-by-line loop.
bool fitsDiamondRows(const WideRect& record, const Picture& picture);
void drawDiamondRows(RasterSurface& display, const WideRect& record);
