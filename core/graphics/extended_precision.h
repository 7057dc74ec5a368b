#pragma once

#include <cstdint>

// Just enough of the x87 80-bit extended format (64-bit significand, round to
// nearest, ties to even) to reproduce its results bit for bit with integer
// arithmetic, so colours do not depend on the host's floating point.
struct ExtendedValue {
    std::uint64_t significand = 0;  // normalised: top bit set unless the value is 0
    int exponent = 0;               // value = significand * 2^exponent
    bool negative = false;

    friend bool operator==(const ExtendedValue&, const ExtendedValue&) = default;
};

// numerator / denominator rounded to 64 significant bits, for any 64-bit
// operands. A zero denominator has no finite quotient and throws
// std::domain_error.
ExtendedValue DivideRounded(std::uint64_t numerator, std::uint64_t denominator);
// value * factor rounded to 64 significant bits; a negative factor flips the
// sign, a zero product is {0, 0, sign}. The value need not be normalised.
// Throws std::range_error when the result would leave the normal range of the
// 80-bit format (it would overflow to infinity or become subnormal there);
// values that come from DivideRounded stay far inside it.
ExtendedValue MultiplyRounded(ExtendedValue value, std::int64_t factor);
// The integer part, cut toward zero. Values beyond the 64-bit integer range
// saturate to its nearest end.
std::int64_t TruncateTowardZero(ExtendedValue value);
