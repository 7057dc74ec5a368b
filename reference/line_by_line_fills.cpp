#include "reference/line_by_line_fills.h"

#include "render/line_loop.h"
#include "render/record_lines.h"
#include "render/strip_window.h"

#include <optional>

void RenderRectLineByLine(RasterSurface& display, GradientRect record)
{
    RenderMappedRectLineByLine(display, WideRectOf(record));
}

void RenderMappedRectLineByLine(RasterSurface& display, const WideRect& record)
{
    switch (record.Style) {
    case Horizontal:
    case Vertical:
    case Diamond1:
    case Diamond2: {
        const LineLoop loop = recordLineLoop(record);
        drawRecordLines(display, record, loop.low, loop.high);
        return;
    }
    case Diagonal1:
        DrawDiagonalStripLineByLine(display, {record.Left, record.Top, record.Right, record.Bottom}, false,
                                    record.FromColor, record.ToColor);
        return;
    case Diagonal2:
        DrawDiagonalStripLineByLine(display, {record.Left, record.Top, record.Right, record.Bottom}, true,
                                    record.FromColor, record.ToColor);
        return;
    default:
        return;
    }
}

void DrawDiagonalStripLineByLine(RasterSurface& target, SurfaceRect rectangle, bool direction, TColor first,
                                 TColor second)
{
    const std::optional<SurfaceRect> visible = visibleStripWindow(target, rectangle);
    if (!visible)
        return;
    const std::int64_t width = rectangle.right - rectangle.left;
    const std::int64_t height = rectangle.bottom - rectangle.top;

    // The strip is 3W x H, of which the window one width wide lands on the
    // rectangle and the copy keeps only what lands inside the target. So the
    // scratch holds just that part, with the strip's lines shifted by its
    // offset in the strip: the same pixels, at most the target's size.
    Picture scratch(static_cast<int>(visible->right - visible->left), static_cast<int>(visible->bottom - visible->top));
    RasterSurface strip(scratch);
    strip.pen.color = 0x000000;
    strip.brush.color = 0x000000;
    strip.brush.style = BrushStyle::Solid;
    const SurfaceRect whole = strip.ClipRect();
    strip.Rectangle(whole.left, whole.top, whole.right, whole.bottom);

    const std::int64_t stripWidth = 3 * width;
    const std::int64_t offsetX = (visible->left - rectangle.left) + (direction ? 0 : 2 * width);
    const std::int64_t offsetY = visible->top - rectangle.top;
    if (direction) {
        drawLineLoop(strip, {0, stripWidth - 1, false, stripWidth}, first, second, [&](std::int64_t i) {
            return LinePass{i, i - offsetX, -offsetY, i - height - offsetX, height - offsetY};
        });
    } else {
        drawLineLoop(strip, {1, stripWidth, true, stripWidth}, first, second, [&](std::int64_t i) {
            return LinePass{i, i - offsetX, -offsetY, i + height - offsetX, height - offsetY};
        });
    }
    target.CopyRect(*visible, scratch, whole);
}
