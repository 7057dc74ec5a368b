// Checks the integer emulation of 80-bit extended arithmetic against GNU MPFR
// with a 64-bit significand, rounding to nearest (ties to even) after every
// operation and truncating toward zero at the end.
#include "graphics/color.h"
#include "graphics/extended_precision.h"

#include <cstdint>  // before mpfr.h, which then declares its intmax_t functions

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <climits>
#include <random>

namespace {

// Holds one MPFR number at 64 bits of precision, the emulated significand width, so each operation
// rounds once to nearest as the emulation must; only truncated() rounds toward zero.
class Extended {
public:
    Extended() { mpfr_init2(value_, 64); }
    explicit Extended(const ExtendedValue& value) : Extended()
    {
        // A 64-bit significand fits the precision, so the value is exactly significand ×
        // 2^exponent before the sign is applied.
        mpfr_set_uj_2exp(value_, value.significand, value.exponent, MPFR_RNDN);
        if (value.negative)
            mpfr_neg(value_, value_, MPFR_RNDN);
    }
    ~Extended() { mpfr_clear(value_); }
    // An mpfr_t owns storage, so copies are refused; a move swaps with a freshly initialised
    // value, leaving the source something its destructor can clear.
    Extended(const Extended&) = delete;
    Extended& operator=(const Extended&) = delete;
    Extended(Extended&& other) : Extended() { mpfr_swap(value_, other.value_); }

    // Every 64-bit integer converts exactly at this precision.
    static Extended ofUnsigned(std::uint64_t integer)
    {
        Extended result;
        mpfr_set_uj(result.value_, integer, MPFR_RNDN);
        return result;
    }
    static Extended ofSigned(std::int64_t integer)
    {
        Extended result;
        mpfr_set_sj(result.value_, integer, MPFR_RNDN);
        return result;
    }

    Extended& dividedBy(const Extended& divisor)
    {
        mpfr_div(value_, value_, divisor.value_, MPFR_RNDN);
        return *this;
    }
    Extended& times(long factor)
    {
        mpfr_mul_si(value_, value_, factor, MPFR_RNDN);
        return *this;
    }
    std::int64_t truncated() const { return mpfr_get_sj(value_, MPFR_RNDZ); }
    bool operator==(const Extended& other) const { return mpfr_equal_p(value_, other.value_) != 0; }

private:
    mpfr_t value_;
};

// Caps percent at 100, rounds percent / 100, rounds its product with difference, then truncates;
// for 100 at 53 the product falls just short of 53 and truncates to 52, as the blend tables
// expect.
int oracleStep(int difference, int percent)
{
    return static_cast<int>(
        Extended::ofSigned(std::min(percent, 100)).dividedBy(Extended::ofSigned(100)).times(difference).truncated());
}

// The quotient and the multiplication by 100 are rounded separately, then truncated and clamped
// into int; 53 / 100 gives 52.
int oracleLinePercent(std::int64_t n, std::int64_t d)
{
    return static_cast<int>(std::clamp<std::int64_t>(Extended::ofSigned(n).dividedBy(Extended::ofSigned(d)).times(100).truncated(), INT_MIN,
                                                     INT_MAX));
}

// The top bit of the 64-bit significand must be set.
bool isNormalised(const ExtendedValue& value)
{
    return value.significand >> 63 == 1;
}

// Random operands with their bit lengths spread evenly, so small and large
// magnitudes and every exponent distance get tried.
class OperandSource {
public:
    // Picks a length from 1 to 64 bits, keeps that many random bits and sets the highest, so the
    // value has exactly that length and is never zero: 5 bits give 16 to 31.
    std::uint64_t next()
    {
        const int bits = std::uniform_int_distribution<int>(1, 64)(engine_);
        const std::uint64_t value = engine_() >> (64 - bits);
        return value | (std::uint64_t{1} << (bits - 1));
    }
    std::int64_t nextSigned()
    {
        // Halved to fit a positive int64, kept at least 1, then given a random sign: never zero
        // and never INT64_MIN.
        const std::uint64_t magnitude = std::max<std::uint64_t>(next() >> 1, 1);
        return engine_() % 2 == 0 ? static_cast<std::int64_t>(magnitude) : -static_cast<std::int64_t>(magnitude);
    }
    // Uniform from 0 to limit, both included.
    std::uint64_t below(std::uint64_t limit) { return std::uniform_int_distribution<std::uint64_t>(0, limit)(engine_); }

private:
    // A fixed seed makes each run try the same operands, so a failure repeats.
    std::mt19937_64 engine_{20240611};
};

TEST(ExtendedOracleTest, DivisionMatchesForRandomOperands)
{
    OperandSource source;
    for (int i = 0; i < 300000; ++i) {
        const std::uint64_t numerator = source.next();
        const std::uint64_t denominator = source.next();
        const ExtendedValue quotient = DivideRounded(numerator, denominator);
        ASSERT_TRUE(isNormalised(quotient)) << numerator << " / " << denominator;
        // Both operands convert exactly, so the MPFR side rounds only once, in the division.
        ASSERT_TRUE(Extended(quotient) == Extended::ofUnsigned(numerator).dividedBy(Extended::ofUnsigned(denominator)))
            << numerator << " / " << denominator;
    }
}

TEST(ExtendedOracleTest, MultiplicationMatchesForRandomOperandsAndTies)
{
    OperandSource source;
    for (int i = 0; i < 300000; ++i) {
        // Top bit forced on, exponents from -200 to 200, signs alternating.
        const ExtendedValue value{source.next() | (std::uint64_t{1} << 63), static_cast<int>(source.below(400)) - 200,
                                  i % 2 == 1};
        // A factor of 3 makes every odd significand an exact tie.
        const std::int64_t factor = i % 4 == 0 ? (i % 8 == 0 ? 3 : -3) : source.nextSigned();
        const ExtendedValue product = MultiplyRounded(value, factor);
        Extended expected(value);
        expected.times(factor);
        ASSERT_TRUE(isNormalised(product)) << value.significand << " * " << factor;
        ASSERT_TRUE(Extended(product) == expected) << value.significand << " * 2^" << value.exponent << " * " << factor;
    }
}

TEST(ExtendedOracleTest, TruncationMatchesForRandomValues)
{
    OperandSource source;
    for (int i = 0; i < 100000; ++i) {
        // Exponents from -68 to 2: at -68 the magnitude is below 2^-4 and truncates to 0, from 0
        // up it can pass the int64 range, so both ends of truncation are compared.
        const ExtendedValue value{source.next() | (std::uint64_t{1} << 63), static_cast<int>(source.below(70)) - 68,
                                  i % 2 == 1};
        ASSERT_EQ(TruncateTowardZero(value), Extended(value).truncated())
            << value.significand << " * 2^" << value.exponent;
    }
}

TEST(ColorOracleTest, EveryBlendStepMatches)
{
    for (int difference = -255; difference <= 255; ++difference) {
        // Three channels at different positions of the byte range, all moving by `difference`.
        const int red = std::max(0, -difference);
        const int green = std::min(255, 255 - difference);
        const int blue = (red + green) / 2;
        const TColor first = static_cast<TColor>(blue << 16 | green << 8 | red);
        const TColor second =
            static_cast<TColor>((blue + difference) << 16 | (green + difference) << 8 | (red + difference));
        // Runs past 100 to cover the cap.
        for (int percent = 0; percent <= 255; ++percent) {
            const int step = oracleStep(difference, percent);
            const TColor expected = static_cast<TColor>((blue + step) << 16 | (green + step) << 8 | (red + step));
            ASSERT_EQ(BlendColors(first, second, static_cast<std::uint8_t>(percent)), expected)
                << "difference " << difference << " at " << percent;
        }
    }
}

TEST(ColorOracleTest, EveryLinePercentOfTheFillsMatches)
{
    for (std::int64_t d = 1; d <= 1500; ++d)
        for (std::int64_t n = 0; n <= d; ++n)
            ASSERT_EQ(LinePercent(n, d), oracleLinePercent(n, d)) << n << " / " << d;
}

TEST(ColorOracleTest, LinePercentMatchesForLargeOperands)
{
    OperandSource source;
    constexpr std::uint64_t limit = std::uint64_t{1} << 34;
    for (int i = 0; i < 200000; ++i) {
        // d from 1 to 2^34, n from 0 to d.
        const auto d = static_cast<std::int64_t>(source.below(limit - 1) + 1);
        // Half the lines sit next to a whole percentage, where rounding decides.
        std::int64_t n = static_cast<std::int64_t>(source.below(static_cast<std::uint64_t>(d)));
        if (i % 2 == 0) {
            const auto percent = static_cast<std::int64_t>(source.below(100));
            // One below, at or one above d × percent / 100, kept within 0 to d.
            n = std::clamp<std::int64_t>(d * percent / 100 + static_cast<std::int64_t>(source.below(2)) - 1, 0, d);
        }
        ASSERT_EQ(LinePercent(n, d), oracleLinePercent(n, d)) << n << " / " << d;
    }
}

TEST(ColorOracleTest, LinePercentMatchesForAnySignedOperands)
{
    OperandSource source;
    for (int i = 0; i < 100000; ++i) {
        // Nonzero and never INT64_MIN, so negative and out-of-range quotients are compared too.
        const std::int64_t n = source.nextSigned();
        const std::int64_t d = source.nextSigned();
        ASSERT_EQ(LinePercent(n, d), oracleLinePercent(n, d)) << n << " / " << d;
    }
}

}  // namespace
