#include "graphics/extended_precision.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>
#include <ostream>
#include <stdexcept>

// Expected significands below are the exact quotients and products rounded by
// hand (binary expansions), written as significand * 2^exponent.

void PrintTo(const ExtendedValue& value, std::ostream* out)
{
    *out << (value.negative ? "-" : "+") << "0x" << std::hex << value.significand << std::dec << " * 2^"
         << value.exponent;
}

namespace {

constexpr std::uint64_t AllOnes = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t TopBit = std::uint64_t{1} << 63;
constexpr ExtendedValue One{TopBit, -63, false};

struct DivisionCase {
    std::uint64_t numerator;
    std::uint64_t denominator;
    ExtendedValue expected;
};

const DivisionCase DivisionCases[] = {
    {1, 1, One},
    {6, 3, {TopBit, -62, false}},
    {3, 4, {0xC000000000000000, -64, false}},
    // 1/3 = 0.0101...: the bits after the 64th are 1010..., above half: up.
    {1, 3, {0xAAAAAAAAAAAAAAAB, -65, false}},
    {2, 3, {0xAAAAAAAAAAAAAAAB, -64, false}},
    // 1/7 = 0.001001...: the bits after the 64th are 001..., below half: down.
    {1, 7, {0x9249249249249249, -66, false}},
    {1, 5, {0xCCCCCCCCCCCCCCCD, -66, false}},
    {100, 3, {0x8555555555555555, -58, false}},
    // The fractions behind the blend steps that come out one short.
    {42, 100, {0xD70A3D70A3D70A3D, -65, false}},
    {53, 100, {0x87AE147AE147AE14, -64, false}},
    {59, 100, {0x970A3D70A3D70A3D, -64, false}},
    // Extremes of the operand range.
    {AllOnes, 1, {AllOnes, 0, false}},
    {AllOnes, AllOnes, One},
    {1, AllOnes, {TopBit + 1, -127, false}},
    {1, TopBit, {TopBit, -126, false}},
    {3, AllOnes, {0xC000000000000001, -126, false}},
    // Just below one: the nearest value is the largest significand, not 1.
    {AllOnes - 1, AllOnes, {AllOnes, -64, false}},
    {AllOnes, AllOnes - 1, {TopBit + 1, -63, false}},
};

TEST(DivideRoundedTest, RoundsEachQuotientToNearest)
{
    for (const DivisionCase& c : DivisionCases)
        EXPECT_EQ(DivideRounded(c.numerator, c.denominator), c.expected)
            << c.numerator << " / " << c.denominator;
}

TEST(DivideRoundedTest, ZeroNumeratorGivesPositiveZero)
{
    for (std::uint64_t denominator : {std::uint64_t{1}, std::uint64_t{100}, AllOnes})
        EXPECT_EQ(DivideRounded(0, denominator), (ExtendedValue{0, 0, false}));
}

TEST(DivideRoundedTest, ZeroDenominatorThrows)
{
    EXPECT_THROW(DivideRounded(0, 0), std::domain_error);
    EXPECT_THROW(DivideRounded(AllOnes, 0), std::domain_error);
}

struct ProductCase {
    ExtendedValue value;
    std::int64_t factor;
    ExtendedValue expected;
};

const ProductCase ProductCases[] = {
    {One, 100, {0xC800000000000000, -57, false}},
    {One, -1, {TopBit, -63, true}},
    {{TopBit, -63, true}, -1, One},
    // (1 + 2^-63) * 3 has 65 bits ending in 1: an exact tie. The kept part
    // ends odd (...0001), so it goes up to even.
    {{TopBit + 1, -63, false}, 3, {0xC000000000000002, -62, false}},
    // (1 + 3 * 2^-63) * 3: again a tie, now the kept part ...0100 is even and stays.
    {{TopBit + 3, -63, false}, 3, {0xC000000000000004, -62, false}},
    {{TopBit + 1, -63, false}, -3, {0xC000000000000002, -62, true}},
    // The rounded-down 1/7 times 7 is 2^66 - 1 units: 64 ones and then "11",
    // so it rounds up, carries out of the top and becomes exactly 1.
    {{0x9249249249249249, -66, false}, 7, One},
    // (2^64 - 1)(2^63 - 1) = 2^127 - 2^64 - 2^63 + 1: the dropped 63 bits are 1, below half.
    {{AllOnes, 0, false}, INT64_MAX, {0xFFFFFFFFFFFFFFFD, 63, false}},
    {{AllOnes, 0, false}, INT64_MIN, {AllOnes, 63, true}},
    // A value that is not normalised comes back normalised.
    {{5, 0, false}, 1, {0xA000000000000000, -61, false}},
    {{5, 0, true}, 0, {0, 0, true}},
    {{0, 0, false}, -7, {0, 0, true}},
    // The largest and smallest normal exponents of the 80-bit format.
    {{TopBit, 16383 - 63, false}, 1, {TopBit, 16383 - 63, false}},
    {{TopBit, -16382 - 63, false}, -1, {TopBit, -16382 - 63, true}},
    {{1, -16382, false}, 1, {TopBit, -16382 - 63, false}},
};

TEST(MultiplyRoundedTest, RoundsEachProductToNearestTiesToEven)
{
    for (const ProductCase& c : ProductCases) {
        SCOPED_TRACE(testing::PrintToString(c.value) + " * " + std::to_string(c.factor));
        EXPECT_EQ(MultiplyRounded(c.value, c.factor), c.expected);
    }
}

TEST(MultiplyRoundedTest, ResultsOutsideTheNormalRangeThrow)
{
    const ProductCase outside[] = {
        {{TopBit, 16383 - 63, false}, 2, {}},
        {{AllOnes, 16383 - 63, false}, -3, {}},
        {{1, -16383, false}, 1, {}},
        {{TopBit, INT_MAX, false}, 1, {}},
        {{TopBit, INT_MIN, false}, 1, {}},
    };
    for (const ProductCase& c : outside)
        EXPECT_THROW(MultiplyRounded(c.value, c.factor), std::range_error) << testing::PrintToString(c.value);
}

struct TruncationCase {
    ExtendedValue value;
    std::int64_t expected;
};

const TruncationCase TruncationCases[] = {
    {{0, 0, false}, 0},
    {{0, 5000, true}, 0},
    {One, 1},
    {{TopBit, -63, true}, -1},
    {{0xB000000000000000, -62, false}, 2},  // 2.75
    {{0xB000000000000000, -62, true}, -2},
    {{AllOnes, -64, false}, 0},  // just below 1
    {{AllOnes, -64, true}, 0},
    {{AllOnes, -1, false}, INT64_MAX},  // (2^64 - 1) / 2
    {{1, 62, false}, std::int64_t{1} << 62},
    {{TopBit, 0, true}, INT64_MIN},  // exactly -2^63
    // Beyond the integer range: saturated.
    {{TopBit, 0, false}, INT64_MAX},
    {{1, 63, false}, INT64_MAX},
    {{1, 64, true}, INT64_MIN},
    {{TopBit, INT_MAX, false}, INT64_MAX},
    {{TopBit, INT_MIN, true}, 0},
    {{TopBit, -64, false}, 0},
};

TEST(TruncateTowardZeroTest, CutsTheFractionTowardZero)
{
    for (const TruncationCase& c : TruncationCases)
        EXPECT_EQ(TruncateTowardZero(c.value), c.expected) << testing::PrintToString(c.value);
}

}  // namespace
