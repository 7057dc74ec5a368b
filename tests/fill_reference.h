#pragma once

// Expected fill colours worked out with the host's 80-bit long double, which
// rounds exactly as the fills must, so these do not share the integer
// emulation in render/. Plus random and extreme records to draw.

#include "model/gradient_rect.h"
#include "graphics/picture.h"

#include <cstdint>
#include <limits>
#include <random>

static_assert(std::numeric_limits<long double>::digits == 64, "the reference needs the x87 extended format");

// p(n, d): n / d, then times 100, each rounded to 64 bits, then cut toward zero.
inline int referencePercent(std::int64_t n, std::int64_t d)
{
    long double ratio = static_cast<long double>(n) / static_cast<long double>(d);
    ratio = ratio * 100.0L;
    return static_cast<int>(ratio);
}

inline TColor referenceBlend(TColor first, TColor second, int percent)
{
    const long double fraction = static_cast<long double>(percent > 100 ? 100 : percent) / 100.0L;
    TColor result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((first >> shift) & 0xFF);
        const int b = static_cast<int>((second >> shift) & 0xFF);
        const long double step = static_cast<long double>(b - a) * fraction;
        result |= static_cast<TColor>(a + static_cast<int>(step)) << shift;
    }
    return result;
}

// The colour of a line with percentage p(n, d).
inline TColor referenceLineColor(const GradientRect& record, std::int64_t n, std::int64_t d)
{
    return referenceBlend(record.FromColor, record.ToColor, 100 - referencePercent(n, d));
}

inline TColor randomColor(std::mt19937& random)
{
    return std::uniform_int_distribution<TColor>(0, 0xFFFFFF)(random);
}

inline std::int32_t randomIn(std::mt19937& random, std::int32_t low, std::int32_t high)
{
    return std::uniform_int_distribution<std::int32_t>(low, high)(random);
}

// Left, Top, W and H each in low..high, as the window's spin boxes give them
// for 0..500 and as a record being typed may hold beyond that.
inline GradientRect randomRecord(std::mt19937& random, std::uint8_t style, std::int32_t low, std::int32_t high)
{
    const std::int32_t left = randomIn(random, low, high);
    const std::int32_t top = randomIn(random, low, high);
    const std::int32_t width = randomIn(random, low, high);
    const std::int32_t height = randomIn(random, low, high);
    return {left, top, left + width, top + height, style, randomColor(random), randomColor(random)};
}

// Field values at and around the ends of the 32-bit range and the picture.
inline constexpr std::int32_t ExtremeValues[] = {
    std::numeric_limits<std::int32_t>::min(),
    std::numeric_limits<std::int32_t>::min() + 1,
    -70000,
    -1,
    0,
    7,
    40,
    70000,
    std::numeric_limits<std::int32_t>::max() - 1,
    std::numeric_limits<std::int32_t>::max(),
};
