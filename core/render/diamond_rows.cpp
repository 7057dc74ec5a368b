#include "render/span_fills.h"

#include "render/color_ramp.h"
#include "render/fan_span.h"
#include "render/line_by_line_fills.h"
#include "graphics/pixel_fill.h"

#include <algorithm>
#include <array>
#include <cstring>

// The diamond loops, written for Diamond1 (Diamond2 is its mirror image: the
// lines rasterise alike mirrored, as the line rule rounds halves away from the
// start either way). Line x, for x = Right down to Left - W, runs from
// (max(x, Left), Top) to (min(x + H, Right), Bottom). In drawing order the
// lines fall into four groups:
//   right fan   x >= Left, x + H > Right: from the top edge to (Right, Bottom);
//   parallel    x >= Left, x + H <= Right: unclamped, at 45 degrees;
//   corner      x < Left, x + H > Right: all the same line (Left, Top)-(Right, Bottom);
//   left fan    x < Left, x + H <= Right: from (Left, Top) to the bottom edge.
// Every line of the first three and the left fan's lines up to 45 degrees
// cover one pixel per row; the left fan's shallower lines come last and keep
// being drawn as lines. On a row, the columns of consecutive lines of a fan
// differ by 0 or 1 and never rise, so the fan covers one span there, and the
// last line drawn on a column is the last line whose column is still at least
// that column: a bound solved in closed form below. Painting the groups of
// each row in drawing order therefore gives exactly the pixels of the line loop.

namespace {

// Up to this width the loop's 2W + 1 lines are all drawn: the line loop
// draws an even selection only of more lines than MaxLinesPerLoop.
constexpr std::int64_t WidestDiamond = MaxLinesPerLoop / 2 - 1;
// Keeps every numerator below about 2H^2 < 2^30 and every divisor below 2^16.
constexpr std::int64_t TallestDiamond = std::int64_t{1} << 14;

// A record in Diamond1's form; for Diamond2 in mirrored columns, where
// logical column c is the picture's column -c.
struct DiamondShape {
    std::int64_t left;
    std::int64_t right;
    std::int64_t top;
    std::int64_t width;
    std::int64_t height;
};

template <bool Mirrored>
class DiamondRowPainter {
public:
    // lineColors holds the colour of line n at n, or at 2W - n when mirrored,
    // so that the parallel lines copy in the picture's column order.
    DiamondRowPainter(Picture& picture, const DiamondShape& shape, const ColorRuns& lineColors)
        : picture_(picture),
          s_(shape),
          runs_(lineColors),
          twiceHeight_(2 * shape.height)
    {
        const std::int64_t lastColumn = picture.width() - 1;
        visibleLow_ = Mirrored ? -lastColumn : 0;
        visibleHigh_ = Mirrored ? 0 : lastColumn;
    }

    void paintRow(std::int64_t t)
    {
        row_ = picture_.row(static_cast<int>(s_.top + t));
        paintRightFan(t);
        paintParallel(t);
        paintCorner(t);
        paintLeftFan(t);
    }

private:
    // round(t * run / H) with halves rounded away from the start: the column
    // offset at row t of a line that moves `run` columns over its H rows.
    std::int64_t offsetAtRow(std::int64_t t, std::int64_t run) const
    {
        return twiceHeight_.divide(2 * t * run + s_.height);
    }

    Pixel color(std::int64_t n) const { return runs_.colors[Mirrored ? 2 * s_.width - n : n]; }
    Pixel* at(std::int64_t column) const { return row_ + (Mirrored ? -column : column); }
    void put(std::int64_t column, Pixel pixel) { *at(column) = pixel; }
    bool visible(std::int64_t column) const { return column >= visibleLow_ && column <= visibleHigh_; }
    std::int64_t clampLow(std::int64_t column) const { return std::max(column, visibleLow_); }
    std::int64_t clampHigh(std::int64_t column) const { return std::min(column, visibleHigh_); }

    // Lines x = Right - k, k = 0..K: column Right - k + offsetAtRow(t, k).
    // Column c = Right - m is at most that exactly when k <= (2m + 1)H / 2(H - t),
    // so the last line on it is k = min(K, that quotient); line n = 2W - k.
    void paintRightFan(std::int64_t t)
    {
        const std::int64_t h = s_.height;
        const std::int64_t last = std::min(s_.width, h - 1);
        const std::int64_t low = clampLow(s_.right - last + offsetAtRow(t, last));
        const std::int64_t high = clampHigh(s_.right);
        if (low > high)
            return;
        const Reciprocal divisor(2 * (h - t));
        const Quotients k((2 * (s_.right - high) + 1) * h, 2 * h, divisor, twiceHeight_);
        // From column High leftwards: line n = 2W - k, stored at k when mirrored.
        const std::int64_t count = high - low + 1;
        if constexpr (Mirrored)
            paintFanSpan({at(high), 1, count, runs_, 0, 1, 0, last}, k);
        else
            paintFanSpan({at(high), -1, count, runs_, 2 * s_.width, -1, 0, last}, k);
    }

    // Lines x = Left..Right - H: column x + t, line n = x - Left + W.
    void paintParallel(std::int64_t t)
    {
        if (s_.width < s_.height)
            return;
        const std::int64_t low = clampLow(s_.left + t);
        const std::int64_t high = clampHigh(s_.right - s_.height + t);
        if (low > high)
            return;
        const std::int64_t lowLine = low - t - s_.left + s_.width;
        const std::int64_t highLine = lowLine + (high - low);
        const std::int64_t firstColumn = Mirrored ? -high : low;
        const std::int64_t firstIndex = Mirrored ? 2 * s_.width - highLine : lowLine;
        std::memcpy(row_ + firstColumn, runs_.colors + firstIndex, static_cast<std::size_t>(high - low + 1) * sizeof(Pixel));
    }

    // Lines x = max(Left - W, Right - H + 1) .. Left - 1 all run from (Left, Top)
    // to (Right, Bottom); the last of them, the lowest x, stays.
    void paintCorner(std::int64_t t)
    {
        const std::int64_t lastX = std::max(s_.left - s_.width, s_.right - s_.height + 1);
        if (lastX > s_.left - 1)
            return;
        const std::int64_t column = s_.left + offsetAtRow(t, s_.width);
        if (visible(column))
            put(column, color(lastX - s_.left + s_.width));
    }

    // Lines j = Left - x from J0 = max(1, H - W) to min(W, 2H): from (Left, Top)
    // to (Left + H - j, Bottom), line n = W - j, one pixel per row up to 45 degrees.
    // Right of Left, column Left + e (e >= 1) is reached by the lines
    // j <= H - ceil((2e - 1)H / 2t); at or left of Left, column Left - f by the
    // lines j <= H - 1 + ceil((2f + 1)H / 2t).
    void paintLeftFan(std::int64_t t)
    {
        const std::int64_t h = s_.height;
        const std::int64_t w = s_.width;
        const std::int64_t firstLine = std::max<std::int64_t>(1, h - w);
        const std::int64_t lastLine = std::min(w, 2 * h);
        if (firstLine > lastLine)
            return;
        const std::int64_t apex = s_.left;
        if (t == 0) {
            if (visible(apex))
                put(apex, color(w - lastLine));
            return;
        }
        const auto columnOf = [&](std::int64_t j) {
            return j <= h ? apex + offsetAtRow(t, h - j) : apex - offsetAtRow(t, j - h);
        };
        const std::int64_t spanLow = columnOf(lastLine);
        const std::int64_t spanHigh = columnOf(firstLine);
        const Reciprocal divisor(2 * t);

        const std::int64_t rightLow = clampLow(std::max(spanLow, apex + 1));
        const std::int64_t rightHigh = clampHigh(spanHigh);
        if (rightLow <= rightHigh) {
            // u = H - j, line n = W - H + u.
            const Quotients u((2 * (rightLow - apex) - 1) * h + 2 * t - 1, 2 * h, divisor, twiceHeight_);
            const std::int64_t count = rightHigh - rightLow + 1;
            const std::int64_t low = h - lastLine;
            const std::int64_t high = h - firstLine;
            if constexpr (Mirrored)
                paintFanSpan({at(rightLow), -1, count, runs_, w + h, -1, low, high}, u);
            else
                paintFanSpan({at(rightLow), 1, count, runs_, w - h, 1, low, high}, u);
        }
        const std::int64_t leftLow = clampLow(spanLow);
        const std::int64_t leftHigh = clampHigh(std::min(spanHigh, apex));
        if (leftLow > leftHigh)
            return;
        const std::int64_t count = leftHigh - leftLow + 1;
        if (lastLine < h) {
            // No line leans left of Left: every line reaches these columns, the last one stays.
            fillPixels(Mirrored ? at(leftHigh) : at(leftLow), count, color(w - lastLine));
            return;
        }
        // u = j - H + 1, line n = W - H + 1 - u.
        const Quotients u((2 * (apex - leftHigh) + 1) * h + 2 * t - 1, 2 * h, divisor, twiceHeight_);
        const std::int64_t highU = lastLine - h + 1;
        if constexpr (Mirrored)
            paintFanSpan({at(leftHigh), 1, count, runs_, w + h - 1, 1, 1, highU}, u);
        else
            paintFanSpan({at(leftHigh), -1, count, runs_, w - h + 1, -1, 1, highU}, u);
    }

    Picture& picture_;
    DiamondShape s_;
    ColorRuns runs_;
    Reciprocal twiceHeight_;
    std::int64_t visibleLow_ = 0;
    std::int64_t visibleHigh_ = 0;
    Pixel* row_ = nullptr;
};

// Cuts the line colours into runs of one colour (see ColorRuns); returns how many.
std::int64_t markColorRuns(const Pixel* colors, std::int64_t count, std::int16_t* starts, std::int16_t* runOf)
{
    std::int64_t run = 0;
    starts[0] = 0;
    runOf[0] = 0;
    for (std::int64_t i = 1; i < count; ++i) {
        if (colors[i] != colors[i - 1])
            starts[++run] = static_cast<std::int16_t>(i);
        runOf[i] = static_cast<std::int16_t>(run);
    }
    starts[run + 1] = static_cast<std::int16_t>(count);
    return run + 1;
}

template <bool Mirrored>
void paintRows(Picture& picture, const DiamondShape& shape, const ColorRuns& lineColors)
{
    const std::int64_t firstRow = std::max<std::int64_t>(0, -shape.top);
    const std::int64_t endRow = std::min<std::int64_t>(shape.height, picture.height() - shape.top);
    DiamondRowPainter<Mirrored> painter(picture, shape, lineColors);
    for (std::int64_t t = firstRow; t < endRow; ++t)
        painter.paintRow(t);
}

}  // namespace

bool fitsDiamondRows(const GradientRect& record)
{
    if (record.Style != Diamond1 && record.Style != Diamond2)
        return false;
    const std::int64_t width = std::int64_t{record.Right} - record.Left;
    const std::int64_t height = std::int64_t{record.Bottom} - record.Top;
    return width >= 1 && width <= WidestDiamond && height >= 1 && height <= TallestDiamond;
}

void drawDiamondRows(RasterSurface& display, const GradientRect& record)
{
    const bool mirrored = record.Style == Diamond2;
    const std::int64_t left = record.Left;
    const std::int64_t right = record.Right;
    const std::int64_t width = right - left;
    const std::int64_t height = std::int64_t{record.Bottom} - record.Top;
    const DiamondShape shape{mirrored ? -right : left, mirrored ? -left : right, record.Top, width, height};

    std::array<Pixel, 2 * WidestDiamond + 1> lineColors;
    const std::int64_t lineCount = 2 * width + 1;
    fillLineColors(mirrored ? lineColors.data() + lineCount - 1 : lineColors.data(), mirrored ? -1 : 1, 0, lineCount,
                   record.FromColor, record.ToColor, 2 * width);

    std::array<std::int16_t, 2 * WidestDiamond + 2> runStarts;
    std::array<std::int16_t, 2 * WidestDiamond + 1> runOf;
    markColorRuns(lineColors.data(), lineCount, runStarts.data(), runOf.data());
    const ColorRuns runs{lineColors.data(), runStarts.data(), runOf.data()};

    Picture& picture = display.picture();
    if (mirrored)
        paintRows<true>(picture, shape, runs);
    else
        paintRows<false>(picture, shape, runs);

    // The left fan's lines shallower than 45 degrees, j > 2H, drawn last of all.
    const std::int64_t firstShallow = 2 * height + 1;
    if (firstShallow <= width) {
        if (mirrored)
            drawRecordLines(display, record, right + firstShallow, right + width);
        else
            drawRecordLines(display, record, left - width, left - firstShallow);
    }
}
