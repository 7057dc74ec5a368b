#pragma once

#include "graphics/raster_surface.h"

// Pen and solid brush in backColor, one rectangle over the whole display: every
// pixel becomes backColor. Leaves the pen and brush in that colour.
void FillWithBackColor(RasterSurface& display, TColor backColor);
