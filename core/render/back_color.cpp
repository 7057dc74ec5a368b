/*
 * Sets pen and solid brush to one colour, so the clip rectangle's outline and inside both get it.
 */
#include "render/back_color.h"

void FillWithBackColor(RasterSurface& display, TColor backColor)
{
    display.pen.color = backColor;
    display.brush.color = backColor;
    display.brush.style = BrushStyle::Solid;
    const SurfaceRect clip = display.ClipRect();
    display.Rectangle(clip.left, clip.top, clip.right, clip.bottom);
}
