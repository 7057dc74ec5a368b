#include "render/fan_rows.h"

#include "render/fan_span.h"

#include <algorithm>
#include <cstring>

FanRows::FanRows(std::span<const FanLine> lines, std::int64_t height, std::int64_t firstRow, bool mirrored)
    : height_(height), twiceHeight_(2 * height), row_(firstRow), mirrored_(mirrored)
{
    const auto count = static_cast<std::int64_t>(lines.size());
    std::int64_t split = 0;
    while (split < count && lines[static_cast<std::size_t>(split)].run >= 0)
        ++split;
    const std::span<const FanLine> rising = lines.first(static_cast<std::size_t>(split));
    const std::span<const FanLine> falling = lines.subspan(static_cast<std::size_t>(split));
    setRegion(rising_, rising, 0, 0);
    // A falling bound sits one column right of its line (below).
    setRegion(falling_, falling, MaxColumns + 1, 1);

    // The first row: every line stores its colour where it lies, the last one on a pixel staying.
    for (const FanLine& line : rising)
        scratch_[static_cast<std::size_t>(indexOf(columnAt(line), rising_))] = line.color;
    for (const FanLine& line : falling)
        scratch_[static_cast<std::size_t>(indexOf(columnAt(line), falling_))] = line.color;

    // Rising lines move right, so the pixel a bound moves onto joins the run
    // the bound starts: each bound stores its run's colour at its own column,
    // in drawing order, so where bounds meet the later run's colour stays.
    // The last line ends the span and stores the last colour.
    if (!rising.empty()) {
        rising_.secondBound = 0;
        for (std::size_t i = 0; i < rising.size(); ++i) {
            if (i == 0 || rising[i].color != rising[i - 1].color)
                addBound(rising[i], 0, rising[i].color, rising_);
        }
        rising_.firstBound = addBound(rising.back(), 0, rising.back().color, rising_);
    }

    // Falling lines move left, so the pixel a bound leaves joins the run
    // before it: each run's colour is stored just right of the line that
    // starts the next run, runs taken from the last back to the first, so
    // where bounds meet the earlier run's colour stays. The last line ends the
    // span and stores the last colour; the first line's column, the other
    // end, is followed without storing.
    if (!falling.empty()) {
        std::array<std::int64_t, MaxLines + 1> runStarts;
        std::int64_t runs = 0;
        for (std::size_t i = 0; i < falling.size(); ++i) {
            if (i == 0 || falling[i].color != falling[i - 1].color)
                runStarts[static_cast<std::size_t>(runs++)] = static_cast<std::int64_t>(i);
        }
        const auto lineAt = [&](std::int64_t i) -> const FanLine& { return falling[static_cast<std::size_t>(i)]; };
        falling_.firstBound = addBound(falling.back(), 0, falling.back().color, falling_);
        for (std::int64_t run = runs - 2; run >= 0; --run) {
            const Pixel color = lineAt(runStarts[static_cast<std::size_t>(run)]).color;
            addBound(lineAt(runStarts[static_cast<std::size_t>(run + 1)]), 1, color, falling_);
        }
    }
    storedBounds_ = bounds_;
    if (!falling.empty())
        falling_.secondBound = addBound(falling.front(), 0, falling.front().color, falling_);

    // The lanes past the last bound stay still.
    for (auto i = static_cast<std::size_t>(bounds_); i % Lanes != 0; ++i) {
        index_[i] = 0;
        remainder_[i] = 0;
        increment_[i] = 0;
        step_[i] = 0;
    }
}

std::int64_t FanRows::columnAt(const FanLine& line) const
{
    if (row_ == 0)
        return line.start;
    const std::int64_t run = line.run < 0 ? -line.run : line.run;
    const std::int64_t offset = twiceHeight_.divide(2 * row_ * run + height_);
    return line.run < 0 ? line.start - offset : line.start + offset;
}

std::int64_t FanRows::indexOf(std::int64_t column, const Region& region) const
{
    return region.base + (mirrored_ ? -column : column) - region.pictureOrigin;
}

void FanRows::setRegion(Region& region, std::span<const FanLine> lines, std::int64_t base, std::int64_t slack)
{
    std::int64_t low = 0, high = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const FanLine& line = lines[i];
        const std::int64_t lineLow = std::min(line.start, line.start + line.run);
        const std::int64_t lineHigh = std::max(line.start, line.start + line.run) + slack;
        low = i == 0 ? lineLow : std::min(low, lineLow);
        high = i == 0 ? lineHigh : std::max(high, lineHigh);
    }
    region.base = base;
    region.pictureOrigin = mirrored_ ? -high : low;
}

std::int64_t FanRows::addBound(const FanLine& line, std::int64_t offset, Pixel color, const Region& region)
{
    const auto i = static_cast<std::size_t>(bounds_++);
    const std::int64_t run = line.run < 0 ? -line.run : line.run;
    const std::int64_t numerator = 2 * row_ * run + height_;
    index_[i] = static_cast<std::int32_t>(indexOf(columnAt(line) + offset, region));
    remainder_[i] = static_cast<std::int32_t>(numerator - 2 * height_ * twiceHeight_.divide(numerator));
    increment_[i] = static_cast<std::int32_t>(2 * run);
    step_[i] = (line.run < 0) != mirrored_ ? -1 : 1;
    color_[i] = color;
    return static_cast<std::int64_t>(i);
}

namespace {

template <typename Quad>
Quad load(const std::int32_t* from)
{
    Quad quad;
    std::memcpy(&quad, from, sizeof quad);
    return quad;
}

template <typename Quad>
void store(std::int32_t* to, Quad quad)
{
    std::memcpy(to, &quad, sizeof quad);
}

}  // namespace

void FanRows::advance()
{
    ++row_;
    const auto modulus = static_cast<std::int32_t>(2 * height_);
    for (std::size_t i = 0; i < static_cast<std::size_t>(bounds_); i += Lanes) {
        // A remainder passes the modulus at most once a row, as 2 |run| <= 2H.
        const Quad remainder = load<Quad>(&remainder_[i]) + load<Quad>(&increment_[i]);
        const Quad wraps = remainder >= modulus;  // all ones where it does
        store(&remainder_[i], remainder - (wraps & modulus));
        store(&index_[i], load<Quad>(&index_[i]) + (wraps & load<Quad>(&step_[i])));
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(storedBounds_); ++i)
        scratch_[static_cast<std::size_t>(index_[i])] = color_[i];
}

void FanRows::copyRegion(const Region& region, Pixel* row, std::int64_t width) const
{
    if (region.firstBound < 0)
        return;
    const std::int64_t first = index_[static_cast<std::size_t>(region.firstBound)];
    const std::int64_t second = index_[static_cast<std::size_t>(region.secondBound)];
    const std::int64_t low = std::max(std::min(first, second), region.base - region.pictureOrigin);
    const std::int64_t high = std::min(std::max(first, second), region.base - region.pictureOrigin + width - 1);
    if (low > high)
        return;
    std::memcpy(row + (low - region.base + region.pictureOrigin), scratch_.data() + low,
                static_cast<std::size_t>(high - low + 1) * sizeof(Pixel));
}

void FanRows::copyRow(Pixel* row, std::int64_t width) const
{
    copyRegion(rising_, row, width);
    copyRegion(falling_, row, width);
}
