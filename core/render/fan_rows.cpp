#include "render/fan_rows.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// How many columns the lines span (one more with `slack`), 0 for none. The
// columns never rise along the lines, and each line's lie between its two ends.
std::int64_t spanOf(std::span<const FanLine> lines, std::int64_t slack)
{
    if (lines.empty())
        return 0;
    const std::int64_t low = std::min(lines.back().start, lines.back().start + lines.back().run);
    const std::int64_t high = std::max(lines.front().start, lines.front().start + lines.front().run) + slack;
    return high - low + 1;
}

}  // namespace

FanRows::FanRows(std::span<const FanLine> lines, std::int64_t height, std::int64_t firstRow, std::int64_t endRow,
                 std::int64_t width, bool mirrored)
    : height_(height),
      twiceHeight_(2 * height),
      row_(firstRow),
      lastRow_(endRow - 1),
      width_(width),
      mirrored_(mirrored)
{
    std::size_t split = 0;
    while (split < lines.size() && lines[split].run >= 0)
        ++split;
    const std::span<const FanLine> rising = lines.first(split);
    const std::span<const FanLine> falling = lines.subspan(split);
    // A falling bound sits one column right of its line (below).
    columns_ = std::max(spanOf(rising, 0), spanOf(falling, 1));
    const auto laneCount = static_cast<std::size_t>(
        (static_cast<std::int64_t>(lines.size()) + BoundsBeyondLines + Lanes - 1) / Lanes * Lanes);
    index_ = std::make_unique_for_overwrite<std::uint16_t[]>(laneCount);
    remainder_ = std::make_unique_for_overwrite<std::uint16_t[]>(laneCount);
    increment_ = std::make_unique_for_overwrite<std::uint16_t[]>(laneCount);
    step_ = std::make_unique_for_overwrite<std::uint16_t[]>(laneCount);
    color_ = std::make_unique_for_overwrite<Pixel[]>(lines.size() + BoundsBeyondLines);
    scratch_ = std::make_unique_for_overwrite<Pixel[]>(static_cast<std::size_t>(2 * columns_ + 2));
    setRegion(rising_, rising, 0, 0);
    setRegion(falling_, falling, columns_ + 1, 1);
    paintFirstRow(rising, rising_);
    paintFirstRow(falling, falling_);

    // Rising lines move right, so the pixel a bound moves onto joins the run
    // the bound starts: each bound stores its run's colour at its own column,
    // in drawing order, so where bounds meet the later run's colour stays.
    // The last line ends the span and stores the last colour.
    if (!rising.empty()) {
        rising_.secondBound = addBound(rising.front(), 0, rising.front().color, rising_, true);
        for (std::size_t i = 1; i < rising.size(); ++i) {
            if (rising[i].color != rising[i - 1].color)
                addBound(rising[i], 0, rising[i].color, rising_, false);
        }
        rising_.firstBound = addBound(rising.back(), 0, rising.back().color, rising_, true);
    }

    // Falling lines move left, so the pixel a bound leaves joins the run
    // before it: each run's colour is stored just right of the line that
    // starts the next run, runs taken from the last back to the first, so
    // where bounds meet the earlier run's colour stays. The last line ends the
    // span and stores the last colour; the first line's column, the other
    // end, is followed without storing.
    if (!falling.empty()) {
        falling_.firstBound = addBound(falling.back(), 0, falling.back().color, falling_, true);
        // Line i starts a run where its colour changes; the run before it ends at i - 1.
        for (std::size_t i = falling.size() - 1; i > 0; --i) {
            if (falling[i].color != falling[i - 1].color)
                addBound(falling[i], 1, falling[i - 1].color, falling_, false);
        }
    }
    storedBounds_ = bounds_;
    if (!falling.empty())
        falling_.secondBound = addBound(falling.front(), 0, falling.front().color, falling_, true);

    // The lanes past the last bound stay still.
    for (auto i = static_cast<std::size_t>(bounds_); i % Lanes != 0; ++i) {
        index_[i] = 0;
        remainder_[i] = 0;
        increment_[i] = 0;
        step_[i] = 0;
    }
}

std::int64_t FanRows::columnAt(const FanLine& line, std::int64_t row) const
{
    const std::int64_t run = line.run < 0 ? -line.run : line.run;
    const std::int64_t offset = twiceHeight_.divide(2 * row * run + height_);
    return line.run < 0 ? line.start - offset : line.start + offset;
}

void FanRows::setRegion(Region& region, std::span<const FanLine> lines, std::int64_t base, std::int64_t slack)
{
    std::int64_t low = 0, high = 0;
    if (!lines.empty()) {
        // The columns never rise along the lines, and each line's lie between its two ends.
        low = std::min(lines.back().start, lines.back().start + lines.back().run);
        high = std::max(lines.front().start, lines.front().start + lines.front().run) + slack;
    }
    region.base = base;
    region.pictureOrigin = mirrored_ ? -high : low;
}

void FanRows::paintFirstRow(std::span<const FanLine> lines, const Region& region)
{
    Pixel* const scratch = scratch_.get();
    if (row_ == 0) {
        for (const FanLine& line : lines)
            scratch[indexOf(line.start, region)] = line.color;
    } else {
        for (const FanLine& line : lines)
            scratch[indexOf(columnAt(line, row_), region)] = line.color;
    }
}

std::int64_t FanRows::addBound(const FanLine& line, std::int64_t offset, Pixel color, const Region& region,
                               bool always)
{
    const std::int64_t column = columnAt(line, row_) + offset;
    if (!always) {
        // A column moves one way only, so its first and last rows bound it.
        const std::int64_t first = mirrored_ ? -column : column;
        const std::int64_t last = mirrored_ ? -(columnAt(line, lastRow_) + offset) : columnAt(line, lastRow_) + offset;
        if (std::max(first, last) < 0 || std::min(first, last) >= width_)
            return -1;
    }
    const auto i = static_cast<std::size_t>(bounds_++);
    const std::int64_t run = line.run < 0 ? -line.run : line.run;
    const std::int64_t numerator = 2 * row_ * run + height_;
    index_[i] = static_cast<std::uint16_t>(indexOf(column, region));
    remainder_[i] = static_cast<std::uint16_t>(numerator - 2 * height_ * twiceHeight_.divide(numerator));
    increment_[i] = static_cast<std::uint16_t>(2 * run);
    step_[i] = (line.run < 0) != mirrored_ ? 0xFFFF : 1;
    color_[i] = color;
    return static_cast<std::int64_t>(i);
}

namespace {

template <typename Octet>
Octet load(const std::uint16_t* from)
{
    Octet octet;
    std::memcpy(&octet, from, sizeof octet);
    return octet;
}

template <typename Octet>
void store(std::uint16_t* to, Octet octet)
{
    std::memcpy(to, &octet, sizeof octet);
}

// Where the k-th of four 16-bit values read as one 64-bit integer lies.
constexpr int laneShift(std::size_t k)
{
    return static_cast<int>(16 * (std::endian::native == std::endian::little ? k : 3 - k));
}

}  // namespace

void FanRows::advance()
{
    ++row_;
    const auto modulus = static_cast<std::uint16_t>(2 * height_);
    for (std::size_t i = 0; i < static_cast<std::size_t>(bounds_); i += Lanes) {
        // A remainder passes the modulus at most once a row, as 2 |run| <= 2H,
        // and stays below 4H <= 2^16 on the way.
        const Octet remainder = load<Octet>(&remainder_[i]) + load<Octet>(&increment_[i]);
        const Octet wraps = remainder >= modulus;  // all ones where it does
        store(&remainder_[i], remainder - (wraps & modulus));
        store(&index_[i], load<Octet>(&index_[i]) + (wraps & load<Octet>(&step_[i])));
    }
    // Four indices a load: the loop is bound by its loads and stores.
    const auto stored = static_cast<std::size_t>(storedBounds_);
    std::size_t i = 0;
    for (; i + 4 <= stored; i += 4) {
        std::uint64_t four;
        std::memcpy(&four, &index_[i], sizeof four);
        scratch_[(four >> laneShift(0)) & 0xFFFF] = color_[i];
        scratch_[(four >> laneShift(1)) & 0xFFFF] = color_[i + 1];
        scratch_[(four >> laneShift(2)) & 0xFFFF] = color_[i + 2];
        scratch_[(four >> laneShift(3)) & 0xFFFF] = color_[i + 3];
    }
    for (; i < stored; ++i)
        scratch_[index_[i]] = color_[i];
}

void FanRows::copyRegion(const Region& region, Pixel* row) const
{
    if (region.firstBound < 0)
        return;
    const std::int64_t first = index_[static_cast<std::size_t>(region.firstBound)];
    const std::int64_t second = index_[static_cast<std::size_t>(region.secondBound)];
    const std::int64_t low = std::max(std::min(first, second), region.base - region.pictureOrigin);
    const std::int64_t high = std::min(std::max(first, second), region.base - region.pictureOrigin + width_ - 1);
    if (low > high)
        return;
    std::memcpy(row + (low - region.base + region.pictureOrigin), scratch_.get() + low,
                static_cast<std::size_t>(high - low + 1) * sizeof(Pixel));
}

void FanRows::copyRow(Pixel* row) const
{
    copyRegion(rising_, row);
    copyRegion(falling_, row);
}
