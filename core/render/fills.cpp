/*
 * Draws a gradient record according to its style. The two diagonal styles go straight to
 * DrawDiagonalStrip. Horizontal, Vertical and the diamonds first work out the colour of the loop's
 * last pass, then hand the rows to a span fill, a diamond row fill or a line-by-line fill.
 * Afterwards the pen is set to that last colour.
 */
#include "render/fills.h"

#include "render/record_lines.h"
#include "render/span_fills.h"

void RenderRect(RasterSurface& display, GradientRect record)
{
    RenderMappedRect(display, WideRectOf(record));
}

void RenderMappedRect(RasterSurface& display, const WideRect& record)
{
    switch (record.Style) {
    case Horizontal:
    case Vertical:
    case Diamond1:
    case Diamond2:
        break;
    case Diagonal1:
        // false runs the strip's lines down and to the right, and true (Diagonal2) runs them down
        // and to the left.
        DrawDiagonalStrip(display, {record.Left, record.Top, record.Right, record.Bottom}, false, record.FromColor,
                          record.ToColor);
        return;
    case Diagonal2:
        DrawDiagonalStrip(display, {record.Left, record.Top, record.Right, record.Bottom}, true, record.FromColor,
                          record.ToColor);
        return;
    default:
        return;
    }

    const LineLoop loop = recordLineLoop(record);
    // An empty loop draws nothing and leaves the pen as it was.
    if (loop.low > loop.high)
        return;
    // Worked out before any pixel changes: with a zero divisor the loop has
    // this one pass, and LinePercent(0, 0) raises the error with nothing drawn.
    const LinePass lastPass = recordLinePass(record, loop.descending ? loop.low : loop.high);
    // The blend weight is 100 minus the pass's percentage, as each line's colour is.
    const TColor lastColor = BlendColors(record.FromColor, record.ToColor,
                                         static_cast<std::uint8_t>(100 - LinePercent(lastPass.n, loop.divisor)));

    if (record.Style == Horizontal)
        drawHorizontalSpans(display, record);
    else if (record.Style == Vertical)
        drawVerticalSpans(display, record);
    else if (fitsDiamondRows(record, display.picture()))
        drawDiamondRows(display, record);
    else
        drawRecordLines(display, record, loop.low, loop.high);
    // Set after whichever fill ran, so the pen ends as the last pass would leave it.
    display.pen.color = lastColor;
}
