#include "render/fan_span.h"

#include "graphics/pixel_fill.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VELTRANE_AVX2_KERNEL 1
#include <immintrin.h>
#endif

namespace {

// Pixels begin .. end - 1 by 128-bit products (see Reciprocal).
template <int Direction, int Sign>
void gatherPortable(const FanSpan& span, const Quotients& quotients, std::int64_t begin, std::int64_t end)
{
    const std::uint64_t factor = quotients.divisor().factor();
    WideUInt product = static_cast<WideUInt>(quotients.numeratorAt(begin)) * factor;
    const WideUInt step = static_cast<WideUInt>(quotients.step()) * factor;
    for (std::int64_t i = begin; i < end; ++i, product += step)
        span.out[i * Direction] = span.colors[span.offset + Sign * static_cast<std::int64_t>(product >> 64)];
}

#if VELTRANE_AVX2_KERNEL
// Pixels begin .. end - 1 in groups of eight as far as they go; returns where
// it stopped. The quotient of N is trunc((N + 1/2) * fl(1 / D)) in double
// precision: N + 1/2 and its steps are exact below 2^52, and (N + 1/2) / D
// lies at least 1/(2D) >= 2^-17 from every whole number, while the two
// roundings move it by less than its size times 2^-51, at most 2^-39 for the
// quotients up to 2^12 that reach this loop.
template <int Direction, int Sign>
__attribute__((target("avx2"))) std::int64_t gatherAvx2(const FanSpan& span, const Quotients& quotients,
                                                         std::int64_t begin, std::int64_t end)
{
    const double step = static_cast<double>(quotients.step());
    const __m256d first = _mm256_set1_pd(static_cast<double>(quotients.numeratorAt(begin)) + 0.5);
    const __m256d steps = _mm256_set1_pd(step);
    // Lane k of the two halves holds pixel k and 4 + k of the group, or, going
    // left, 7 - k and 3 - k, so that each group is stored in one piece.
    __m256d lower = _mm256_add_pd(first, _mm256_mul_pd(Direction > 0 ? _mm256_set_pd(3, 2, 1, 0)
                                                                     : _mm256_set_pd(4, 5, 6, 7), steps));
    __m256d upper = _mm256_add_pd(first, _mm256_mul_pd(Direction > 0 ? _mm256_set_pd(7, 6, 5, 4)
                                                                     : _mm256_set_pd(0, 1, 2, 3), steps));
    const __m256d advance = _mm256_set1_pd(8 * step);
    const __m256d reciprocal = _mm256_set1_pd(1.0 / static_cast<double>(quotients.divisor().divisor()));
    const __m256i offset = _mm256_set1_epi32(static_cast<int>(span.offset));
    const auto* colors = reinterpret_cast<const int*>(span.colors);
    std::int64_t i = begin;
    for (; i + 8 <= end; i += 8) {
        const __m256i u = _mm256_set_m128i(_mm256_cvttpd_epi32(_mm256_mul_pd(upper, reciprocal)),
                                           _mm256_cvttpd_epi32(_mm256_mul_pd(lower, reciprocal)));
        const __m256i index = Sign > 0 ? _mm256_add_epi32(offset, u) : _mm256_sub_epi32(offset, u);
        const __m256i pixels = _mm256_i32gather_epi32(colors, index, 4);
        Pixel* const target = Direction > 0 ? span.out + i : span.out - (i + 7);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(target), pixels);
        lower = _mm256_add_pd(lower, advance);
        upper = _mm256_add_pd(upper, advance);
    }
    return i;
}
#endif

template <int Direction, int Sign>
void gather(const FanSpan& span, const Quotients& quotients, std::int64_t begin, std::int64_t end, FanKernel kernel)
{
#if VELTRANE_AVX2_KERNEL
    if (kernel == FanKernel::Avx2)
        begin = gatherAvx2<Direction, Sign>(span, quotients, begin, end);
#else
    static_cast<void>(kernel);
#endif
    gatherPortable<Direction, Sign>(span, quotients, begin, end);
}

}  // namespace

bool canRun(FanKernel kernel)
{
#if VELTRANE_AVX2_KERNEL
    if (kernel == FanKernel::Avx2)
        return __builtin_cpu_supports("avx2");
#endif
    return kernel == FanKernel::Portable;
}

FanKernel fastestFanKernel()
{
    static const FanKernel fastest = canRun(FanKernel::Avx2) ? FanKernel::Avx2 : FanKernel::Portable;
    return fastest;
}

void paintFanSpan(const FanSpan& span, const Quotients& quotients, FanKernel kernel)
{
    const std::int64_t below = quotients.countBelow(span.low, span.count);
    const std::int64_t within = quotients.countBelow(span.high + 1, span.count);
    const auto fillSteps = [&](std::int64_t begin, std::int64_t end, std::int64_t u) {
        if (begin < end)
            fillPixels(span.direction > 0 ? span.out + begin : span.out - (end - 1), end - begin,
                       span.colors[span.offset + span.sign * u]);
    };
    fillSteps(0, below, span.low);
    if (span.direction > 0) {
        if (span.sign > 0)
            gather<1, 1>(span, quotients, below, within, kernel);
        else
            gather<1, -1>(span, quotients, below, within, kernel);
    } else {
        if (span.sign > 0)
            gather<-1, 1>(span, quotients, below, within, kernel);
        else
            gather<-1, -1>(span, quotients, below, within, kernel);
    }
    fillSteps(within, span.count, span.high);
}
