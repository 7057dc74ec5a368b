#include "render/color_ramp.h"

#include "graphics/pixel_fill.h"

#include <algorithm>
#include <array>

namespace {

constexpr int FullPercent = 100;

// p(k, 100) for k = 0..100. When 100n / d is a whole number k, n / d and
// k / 100 are the same number, rounded alike, so p(n, d) = p(k, 100); that
// is k or, as for 53, one less.
const std::array<int, FullPercent + 1>& wholePercents()
{
    static const auto table = [] {
        std::array<int, FullPercent + 1> percents{};
        for (int k = 0; k <= FullPercent; ++k)
            percents[static_cast<std::size_t>(k)] = LinePercent(k, FullPercent);
        return percents;
    }();
    return table;
}

// The first line n of 0..d with p(n, d) >= k, for k = 0..101 (d + 1 for 101).
// Off whole numbers p(n, d) is floor(100n / d): the two roundings move 100n / d
// by less than 100 * 2^-63 < 2^-56, while it lies at least 1/d from the next
// whole number, and d < 2^50.
std::int64_t firstLineReaching(int k, std::int64_t d)
{
    if (k > FullPercent)
        return d + 1;
    const std::int64_t scaled = k * d;
    const std::int64_t line = (scaled + FullPercent - 1) / FullPercent;
    if (scaled % FullPercent == 0 && wholePercents()[static_cast<std::size_t>(k)] < k)
        return line + 1;
    return line;
}

// BlendColors(from, to, percent) for percent 0..100. Its step per channel is
// trunc(round64(round64(percent / 100) * difference)): the roundings move
// percent * difference / 100 by less than 2^-54, so off whole numbers, which
// it misses by at least 1/100, the step is the integer quotient. Only a
// whole non-zero step needs the extended arithmetic itself.
TColor blend(TColor from, TColor to, int percent)
{
    const ColorChannels a = SplitColor(from);
    const ColorChannels b = SplitColor(to);
    bool whole = false;
    const auto channel = [&](std::uint8_t first, std::uint8_t second) {
        const int product = percent * (int{second} - int{first});
        whole = whole || (product != 0 && product % FullPercent == 0);
        return static_cast<std::uint8_t>(first + product / FullPercent);
    };
    const ColorChannels blended{channel(a.Red, b.Red), channel(a.Green, b.Green), channel(a.Blue, b.Blue)};
    if (whole)
        return BlendColors(from, to, static_cast<std::uint8_t>(percent));
    return MakeColor(blended);
}

}  // namespace

void fillLineColors(Pixel* out, std::ptrdiff_t step, std::int64_t first, std::int64_t count, TColor from, TColor to,
                    std::int64_t divisor)
{
    const std::int64_t end = first + count;
    std::ptrdiff_t index = 0;
    std::int64_t runStart = firstLineReaching(0, divisor);
    for (int percent = 0; percent <= FullPercent && runStart < end; ++percent) {
        const std::int64_t runEnd = firstLineReaching(percent + 1, divisor);
        const std::int64_t shownFirst = std::max(runStart, first);
        const std::int64_t shownEnd = std::min(runEnd, end);
        runStart = runEnd;
        if (shownFirst >= shownEnd)
            continue;
        const Pixel pixel = PixelFromColor(blend(from, to, FullPercent - percent));
        const std::int64_t runLength = shownEnd - shownFirst;
        if (step == 1) {
            fillPixels(out + index, runLength, pixel);
        } else if (step == -1) {
            fillPixels(out + index - (runLength - 1), runLength, pixel);
        } else {
            for (std::int64_t line = 0; line < runLength; ++line)
                out[index + line * step] = pixel;
        }
        index += runLength * step;
    }
}
