#pragma once

#include "model/picture_scale.h"
#include "render/line_loop.h"
#include "graphics/raster_surface.h"

#include <cstdint>

// A Horizontal, Vertical, Diamond1 or Diamond2 record as its loop of lines:
// a pen colour, a move to the start point and a line to the end point through
// the surface for each pass. RenderRect paints the same pixels by rows and
// spans, and draws the lines themselves for the diamond records its rows do
// not cover.

// The loop of the record.
LineLoop recordLineLoop(const WideRect& record);
// The pass of that loop for loop value `value`.
LinePass recordLinePass(const WideRect& record, std::int64_t value);

// The passes of the record's loop whose values lie in low..high, in drawing
// order; the pen ends in the colour of the last of them. Throws
// InvalidFloatOperation, before drawing, when the divisor is zero.
void drawRecordLines(RasterSurface& display, const WideRect& record, std::int64_t low, std::int64_t high);
