#include "render/span_fills.h"

#include "render/color_ramp.h"
#include "render/fan_rows.h"
#include "render/fan_span.h"
#include "render/line_loop.h"
#include "graphics/pixel_fill.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <span>
#include <vector>

// The diamond loops, written for Diamond1 (Diamond2 is its mirror image: the
// lines rasterise alike mirrored, as the line rule rounds halves away from the
// start either way). Line x, for x = Right down to Left - W, runs from
// (max(x, Left), Top) to (min(x + H, Right), Bottom): from the top edge to the
// bottom-right corner, at 45 degrees, from corner to corner, then fanning out
// from the top-left corner. Every line up to 45 degrees, x >= Left - 2H,
// covers one pixel per row, and on any row their columns never rise in
// drawing order and step by at most one: FanRows draws them row by row. The
// shallower lines that follow (the left fan's last lines, when W > 2H) cover
// a run of pixels per row; on a row, the last of them on a pixel is found as
// a quotient, and they are painted over the others there.

namespace {

// The widest record whose 2W + 1 lines and W + 2 columns the fan rows'
// 16-bit lanes hold; a wider one keeps its loop of lines.
constexpr std::int64_t WidestFanDiamond = FanRows::MaxColumns - 2;
constexpr std::int64_t TallestDiamond = FanRows::MaxHeight;
static_assert(2 * WidestFanDiamond + 1 <= FanRows::MaxLines);
// The colour runs number the lines in 16 bits.
static_assert(2 * WidestFanDiamond + 1 <= std::numeric_limits<std::int16_t>::max());

// The rows paint every line, so they take only records whose loop draws
// every line on this picture (1,023 wide at 500 x 500); the loop draws an
// even selection of more lines than its cap.
std::int64_t widestDiamondRows(const Picture& picture)
{
    return std::min(WidestFanDiamond, (MaxLinesPerLoop(picture.width(), picture.height()) - 1) / 2);
}

// A record in Diamond1's form; for Diamond2 in mirrored columns, where
// logical column c is the picture's column -c.
struct DiamondShape {
    std::int64_t left;
    std::int64_t right;
    std::int64_t top;
    std::int64_t width;
    std::int64_t height;
};

// The lines j = Left - x with 2H < j <= W, from (Left, Top) to (Left + H - j,
// Bottom). With D = j - H, the line's step u (0 <= u < D) covers column
// Left - u on row round(uH / D) = floor((2uH + D) / 2D), rows 0 to H (its last
// steps round to row Bottom), so on row t >= 1 it covers u exactly when
// (2t - 1) D <= 2uH < (2t + 1) D. A pixel's last line is the largest D up to
// 2uH / (2t - 1) and W - H. It covers the pixel from where that D reaches
// H + 1, u >= (H + 1)(2t - 1) / 2H, and passes the pixel's step, D > u or
// u (2H - 2t + 1) >= 2t - 1 (which only row H does not give for free), until
// the largest D no longer reaches down to row t or ends before the pixel.
template <bool Mirrored>
class ShallowLines {
public:
    ShallowLines(Picture& picture, const DiamondShape& shape, const ColorRuns& lineColors)
        : s_(shape), runs_(lineColors), fourTimesHeight_(4 * shape.height)
    {
        const std::int64_t lastColumn = picture.width() - 1;
        visibleLow_ = Mirrored ? -lastColumn : 0;
        visibleHigh_ = Mirrored ? 0 : lastColumn;
    }

    void paintRow(Pixel* row, std::int64_t t) const
    {
        const std::int64_t h = s_.height;
        const std::int64_t lowD = h + 1;
        const std::int64_t highD = s_.width - h;
        // Row 0: the last line, D = W - H, covers every u with 2uH < D.
        const std::int64_t u0 =
            t == 0 ? 0
                   : std::max(((h + 1) * (2 * t - 1) + 2 * h - 1) / (2 * h),
                              (2 * t - 1 + 2 * (h - t)) / (2 * (h - t) + 1));
        const std::int64_t u1 = std::min(highD, ((2 * t + 1) * highD + 2 * h - 1) / (2 * h));
        const std::int64_t low = std::max(u0, s_.left - visibleHigh_);
        const std::int64_t high = std::min(u1 - 1, s_.left - visibleLow_);
        if (low > high)
            return;
        Pixel* const first = row + (Mirrored ? low - s_.left : s_.left - low);
        const std::int64_t count = high - low + 1;
        if (t == 0) {
            fillPixels(Mirrored ? first : first - (count - 1), count, runs_.colors[Mirrored ? 2 * s_.width : 0]);
            return;
        }
        // D = floor(4uH / (4t - 2)): a divisor of at least 2.
        const Reciprocal divisor(4 * t - 2);
        const Quotients d(4 * low * h, 4 * h, divisor, fourTimesHeight_);
        // Line n = W - H - D, stored at W + H + D when mirrored.
        if constexpr (Mirrored)
            paintFanSpan({first, 1, count, runs_, s_.width + h, 1, lowD, highD}, d);
        else
            paintFanSpan({first, -1, count, runs_, s_.width - h, -1, lowD, highD}, d);
    }

private:
    DiamondShape s_;
    ColorRuns runs_;
    Reciprocal fourTimesHeight_;
    std::int64_t visibleLow_ = 0;
    std::int64_t visibleHigh_ = 0;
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
    const std::int64_t w = shape.width, h = shape.height;
    const std::int64_t firstRow = std::max<std::int64_t>(0, -shape.top);
    const std::int64_t endRow = std::min<std::int64_t>(h, picture.height() - shape.top);
    const ShallowLines<Mirrored> shallow(picture, shape, lineColors);
    const bool hasShallowLines = 2 * h < w;
    // Only the shallow lines reach row H.
    if (hasShallowLines && firstRow <= h && h < picture.height() - shape.top)
        shallow.paintRow(picture.row(static_cast<int>(shape.top + h)), h);
    if (firstRow >= endRow)
        return;
    // Uninitialised: only the lines written below are read.
    const auto lines = std::make_unique_for_overwrite<FanLine[]>(static_cast<std::size_t>(2 * w + 1));
    const std::int64_t lastSteep = shape.left - std::min(w, 2 * h);
    std::size_t count = 0;
    for (std::int64_t x = shape.right; x >= lastSteep; --x) {
        const std::int64_t start = std::max(x, shape.left);
        const std::int64_t n = x - shape.left + w;
        const FanLine line{start, std::min(x + h, shape.right) - start, lineColors.colors[Mirrored ? 2 * w - n : n]};
        // Lines that clamping makes one (from corner to corner) cover the same
        // pixels: the last of them is all that shows.
        if (count > 0 && lines[count - 1].start == line.start && lines[count - 1].run == line.run)
            lines[count - 1] = line;
        else
            lines[count++] = line;
    }
    FanRows fan(std::span(lines.get(), count), h, firstRow, endRow, picture.width(), Mirrored);
    for (std::int64_t t = firstRow; t < endRow; ++t) {
        Pixel* const row = picture.row(static_cast<int>(shape.top + t));
        if (t > firstRow)
            fan.advance();
        fan.copyRow(row);
        if (hasShallowLines)
            shallow.paintRow(row, t);
    }
}

}  // namespace

bool fitsDiamondRows(const WideRect& record, const Picture& picture)
{
    if (record.Style != Diamond1 && record.Style != Diamond2)
        return false;
    const std::int64_t width = std::int64_t{record.Right} - record.Left;
    const std::int64_t height = std::int64_t{record.Bottom} - record.Top;
    return width >= 1 && width <= widestDiamondRows(picture) && height >= 1 && height <= TallestDiamond;
}

void drawDiamondRows(RasterSurface& display, const WideRect& record)
{
    const bool mirrored = record.Style == Diamond2;
    const std::int64_t left = record.Left;
    const std::int64_t right = record.Right;
    const std::int64_t width = right - left;
    const std::int64_t height = std::int64_t{record.Bottom} - record.Top;
    const DiamondShape shape{mirrored ? -right : left, mirrored ? -left : right, record.Top, width, height};

    const std::int64_t lineCount = 2 * width + 1;
    const auto lineColors = std::make_unique_for_overwrite<Pixel[]>(static_cast<std::size_t>(lineCount));
    fillLineColors(mirrored ? lineColors.get() + lineCount - 1 : lineColors.get(), mirrored ? -1 : 1, 0, lineCount,
                   record.FromColor, record.ToColor, 2 * width);

    // Only the shallow lines' spans step from run to run (and read these).
    std::vector<std::int16_t> runStarts;
    std::vector<std::int16_t> runOf;
    if (2 * height < width) {
        runStarts.resize(static_cast<std::size_t>(lineCount + 1));
        runOf.resize(static_cast<std::size_t>(lineCount));
        markColorRuns(lineColors.get(), lineCount, runStarts.data(), runOf.data());
    }
    const ColorRuns runs{lineColors.get(), runStarts.data(), runOf.data()};

    Picture& picture = display.picture();
    if (mirrored)
        paintRows<true>(picture, shape, runs);
    else
        paintRows<false>(picture, shape, runs);
}
