#include "render/fan_span.h"

#include "graphics/pixel_fill.h"

namespace {

// Runs of up to this many pixels are written as one block of this size from
// their first pixel on, without a branch on their length: what the block
// writes past the run belongs to runs painted after it, which write it again.
constexpr std::int64_t Block = 12;
// A run costs about as much as this many pixels painted one by one.
constexpr std::int64_t PixelsPerRun = 3;

template <int Direction>
void fillRun(Pixel* out, std::int64_t begin, std::int64_t end, Pixel pixel)
{
    fillPixels(Direction > 0 ? out + begin : out - (end - 1), end - begin, pixel);
}

template <int Direction>
void fillBlock(Pixel* out, std::int64_t begin, Pixel pixel)
{
    Pixel* const first = Direction > 0 ? out + begin : out - (begin + Block - 1);
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(static_cast<int>(pixel));
    for (std::int64_t i = 0; i < Block; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(first + i), four);
#else
    std::fill(first, first + Block, pixel);
#endif
}

// The pixels whose u lies in the runs from that of firstU to that of lastU,
// in the order the span's pixels run. Run after run, its end is the first
// pixel whose quotient reaches the next run's first u: floor((U D + step - 1
// - first) / step), with U D + step - 1 - first = start D + base.
template <int Direction, int Sign>
void paintRuns(const FanSpan& span, const Quotients& quotients, std::int64_t firstU, std::int64_t lastU)
{
    const Pixel* const colors = span.runs.colors;
    const std::int16_t* const starts = span.runs.starts;
    Pixel* const out = span.out;
    const std::int64_t count = span.count;
    const std::int64_t divisor = quotients.divisor().divisor();
    const std::uint64_t factor = quotients.stepFactor();
    // For Sign > 0 the next run's first u is starts[run + 1] - offset, else offset + 1 - starts[run].
    const std::int64_t base = quotients.firstReachingNumerator(0) + (Sign > 0 ? -span.offset : span.offset + 1) * divisor;
    const std::int64_t lastRun = span.runs.runOf[span.offset + Sign * lastU];
    std::int64_t begin = 0;
    for (std::int64_t run = span.runs.runOf[span.offset + Sign * firstU]; run != lastRun; run += Sign) {
        const std::int64_t start = starts[Sign > 0 ? run + 1 : run];
        const auto numerator = static_cast<std::uint64_t>(base + Sign * start * divisor);
        const auto end = static_cast<std::int64_t>((static_cast<WideUInt>(numerator) * factor) >> 64);
        const Pixel pixel = colors[starts[run]];
        if (end - begin <= Block && begin + Block <= count)
            fillBlock<Direction>(out, begin, pixel);
        else
            fillRun<Direction>(out, begin, end, pixel);
        begin = end;
    }
    fillRun<Direction>(out, begin, count, colors[starts[lastRun]]);
}

// Pixel by pixel, one product each: for spans that cross a run on nearly
// every pixel, where stepping run by run would cost more. The pixels whose
// quotient lies below low or above high take the colour at that end, as fills.
template <int Direction, int Sign>
void paintPixels(const FanSpan& span, const Quotients& quotients, std::int64_t firstQuotient, std::int64_t lastQuotient)
{
    const std::uint64_t factor = quotients.divisor().factor();
    const Pixel* const colors = span.runs.colors + span.offset;
    const auto firstReaching = [&](std::int64_t bound) {
        const auto numerator = static_cast<std::uint64_t>(quotients.firstReachingNumerator(bound));
        return static_cast<std::int64_t>((static_cast<WideUInt>(numerator) * quotients.stepFactor()) >> 64);
    };
    const auto reaching = [&](std::int64_t bound) {
        return firstQuotient >= bound ? 0 : lastQuotient < bound ? span.count : firstReaching(bound);
    };
    const std::int64_t below = reaching(span.low);
    const std::int64_t within = reaching(span.high + 1);
    fillRun<Direction>(span.out, 0, below, colors[Sign * span.low]);
    WideUInt product = static_cast<WideUInt>(quotients.numeratorAt(below)) * factor;
    const WideUInt step = static_cast<WideUInt>(quotients.numeratorAt(1) - quotients.numeratorAt(0)) * factor;
    for (std::int64_t i = below; i < within; ++i, product += step)
        span.out[i * Direction] = colors[Sign * static_cast<std::int64_t>(product >> 64)];
    fillRun<Direction>(span.out, within, span.count, colors[Sign * span.high]);
}

template <int Direction, int Sign>
void paintSpan(const FanSpan& span, const Quotients& quotients, std::int64_t firstQuotient, std::int64_t lastQuotient)
{
    const std::int64_t firstU = std::clamp(firstQuotient, span.low, span.high);
    const std::int64_t lastU = std::clamp(lastQuotient, span.low, span.high);
    const std::int64_t runCount = Sign * (span.runs.runOf[span.offset + Sign * lastU] -
                                          span.runs.runOf[span.offset + Sign * firstU]) + 1;
    if (PixelsPerRun * runCount <= span.count)
        paintRuns<Direction, Sign>(span, quotients, firstU, lastU);
    else
        paintPixels<Direction, Sign>(span, quotients, firstQuotient, lastQuotient);
}

}  // namespace

void paintFanSpan(const FanSpan& span, const Quotients& quotients)
{
    if (span.count <= 0)
        return;
    // The quotients grow with i, so every run between the first and the last
    // pixel's u takes the pixels from the first whose quotient reaches it.
    const auto quotient = [&](std::int64_t i) { return quotients.divisor().divide(quotients.numeratorAt(i)); };
    const std::int64_t firstQuotient = quotient(0);
    const std::int64_t lastQuotient = quotient(span.count - 1);
    if (span.direction > 0) {
        if (span.sign > 0)
            paintSpan<1, 1>(span, quotients, firstQuotient, lastQuotient);
        else
            paintSpan<1, -1>(span, quotients, firstQuotient, lastQuotient);
    } else {
        if (span.sign > 0)
            paintSpan<-1, 1>(span, quotients, firstQuotient, lastQuotient);
        else
            paintSpan<-1, -1>(span, quotients, firstQuotient, lastQuotient);
    }
}
