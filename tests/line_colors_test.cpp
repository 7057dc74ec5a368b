// fillLineColors gives each line the colour BlendColors(from, to,
// 100 - LinePercent(n, d)) without working either out per line. Here it is
// held to exactly those two calls, line by line.

#include "graphics/color.h"
#include "render/color_ramp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

Pixel lineColor(std::int64_t n, std::int64_t divisor, TColor from, TColor to)
{
    return PixelFromColor(BlendColors(from, to, static_cast<std::uint8_t>(100 - LinePercent(n, divisor))));
}

::testing::AssertionResult matchesPerLine(std::int64_t first, std::int64_t count, std::int64_t divisor, TColor from,
                                          TColor to)
{
    std::vector<Pixel> colors(static_cast<std::size_t>(count));
    fillLineColors(colors.data(), 1, first, count, from, to, divisor);
    for (std::int64_t j = 0; j < count; ++j) {
        const Pixel expected = lineColor(first + j, divisor, from, to);
        if (colors[static_cast<std::size_t>(j)] != expected)
            return ::testing::AssertionFailure()
                   << "line " << first + j << " of divisor " << divisor << ": 0x" << std::hex
                   << colors[static_cast<std::size_t>(j)] << " instead of 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

// Every line of every divisor up to 3,000, which covers every fill of the
// window (W, H and 2W up to 1,000, 3W up to 1,500) and every whole-number
// percentage such as p(53, 100) = 52.
TEST(LineColors, EveryLineOfEverySmallDivisor)
{
    for (std::int64_t divisor = 1; divisor <= 3000; ++divisor)
        ASSERT_TRUE(matchesPerLine(0, divisor + 1, divisor, 0x10E040, 0xF02080));
}

// Large divisors, as records typed far beyond the picture give: windows of
// lines at the start, at the end and around the lines where the percentage
// changes, where a rounding slip would show.
TEST(LineColors, WindowsOfLargeDivisors)
{
    std::mt19937_64 random(77);
    std::vector<std::int64_t> divisors = {3001, 65536, 99999, 100000, 100001, 4294967295, 4294967296,
                                          3 * std::int64_t{4294967295}, std::int64_t{1} << 40};
    for (int i = 0; i < 40; ++i)
        divisors.push_back(std::uniform_int_distribution<std::int64_t>(3001, std::int64_t{3} << 33)(random));
    for (const std::int64_t divisor : divisors) {
        ASSERT_TRUE(matchesPerLine(0, 40, divisor, 0x000000, 0xFFFFFF));
        ASSERT_TRUE(matchesPerLine(divisor - 39, 40, divisor, 0x000000, 0xFFFFFF));
        for (int k = 1; k < 100; k += 7) {
            const std::int64_t around = divisor / 100 * k + (divisor % 100) * k / 100;
            ASSERT_TRUE(matchesPerLine(around - 20, 40, divisor, 0x3A7F00, 0x00C5FF)) << "k " << k;
        }
    }
}

// Every pair of channel values at every percentage: divisor 200 reaches each
// of 0..100 (n = 2p gives p, or p - 1 where p / 100 rounds low, and n = 2p + 1 gives p).
TEST(LineColors, EveryChannelPairAtEveryPercentage)
{
    constexpr std::int64_t Divisor = 200;
    std::vector<Pixel> expected(Divisor + 1);
    std::vector<Pixel> actual(Divisor + 1);
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            // Three different pairs per colour: (a, b), (b, a) and (a, 255 - b).
            const TColor from = static_cast<TColor>(a | b << 8 | a << 16);
            const TColor to = static_cast<TColor>(b | a << 8 | (255 - b) << 16);
            fillLineColors(actual.data(), 1, 0, Divisor + 1, from, to, Divisor);
            for (std::int64_t n = 0; n <= Divisor; ++n)
                expected[static_cast<std::size_t>(n)] = lineColor(n, Divisor, from, to);
            ASSERT_EQ(actual, expected) << a << ", " << b;
        }
    }
}

// The top byte plays no part, as in BlendColors.
TEST(LineColors, TopByteOfTheColorsIsIgnored)
{
    for (const auto& [from, to] : {std::pair<TColor, TColor>{0xFF000000, 0x7FFFFFFF}, {0x12345678, 0x9ABCDEF0}})
        EXPECT_TRUE(matchesPerLine(0, 301, 300, from, to));
}

// Backwards and strided output: line j goes to out[j * step].
TEST(LineColors, StepPlacesEachLine)
{
    constexpr std::int64_t Count = 120;
    for (const std::ptrdiff_t step : {std::ptrdiff_t{-1}, std::ptrdiff_t{3}, std::ptrdiff_t{-7}}) {
        const std::size_t size = static_cast<std::size_t>(Count * (step < 0 ? -step : step));
        std::vector<Pixel> out(size, 0xDEADBEEF);
        Pixel* const first = step < 0 ? out.data() + size - 1 : out.data();
        fillLineColors(first, step, 40, Count, 0x0000FF, 0xFF8000, 500);
        for (std::int64_t j = 0; j < Count; ++j)
            ASSERT_EQ(first[j * step], lineColor(40 + j, 500, 0x0000FF, 0xFF8000)) << "step " << step << " line " << j;
        const std::ptrdiff_t stride = step < 0 ? -step : step;
        for (std::size_t i = 0; i < size; ++i) {
            const bool written = (step < 0 ? (size - 1 - i) : i) % static_cast<std::size_t>(stride) == 0;
            if (written)
                continue;
            ASSERT_EQ(out[i], 0xDEADBEEF) << "step " << step << " index " << i;
        }
    }
}

}  // namespace
