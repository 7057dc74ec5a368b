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

// Whether drawDiamondRows takes the record: Diamond1 or Diamond2 with W from
// 1 to 1,023 and H from 1 to 16,384, which includes every record the window can
// render. The others keep their line-by-line loop.
bool fitsDiamondRows(const WideRect& record);
void drawDiamondRows(RasterSurface& display, const WideRect& record);
