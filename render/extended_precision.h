#pragma once

#include <cstdint>

// Just enough of the x87 80-bit extended format (64-bit significand, round to
// nearest, ties to even) to reproduce its results bit for bit with integer
// arithmetic, so colours do not depend on the host's floating point.
struct ExtendedValue {
    std::uint64_t significand = 0;  // normalised: top bit set unless the value is 0
    int exponent = 0;               // value = significand * 2^exponent
    bool negative = false;
};

// numerator / denominator rounded to 64 significant bits; denominator > 0.
ExtendedValue DivideRounded(std::uint64_t numerator, std::uint64_t denominator);
// value * factor rounded to 64 significant bits; a negative factor flips the sign.
ExtendedValue MultiplyRounded(ExtendedValue value, std::int64_t factor);
// The integer part, cut toward zero. The value must fit in 63 bits.
std::int64_t TruncateTowardZero(ExtendedValue value);
