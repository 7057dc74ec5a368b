#include "graphics/extended_precision.h"

#include <bit>
#include <limits>
#include <stdexcept>

namespace {

// GCC and Clang provide 128-bit integers; __extension__ keeps -Wpedantic quiet about them.
__extension__ typedef unsigned __int128 Wide;

constexpr int SignificandBits = 64;
// Exponents of the leading bit that the 80-bit format holds as normal numbers.
constexpr std::int64_t MinLeadingExponent = -16382;
constexpr std::int64_t MaxLeadingExponent = 16383;

int bitLength(Wide value)
{
    const auto high = static_cast<std::uint64_t>(value >> 64);
    if (high != 0)
        return 128 - std::countl_zero(high);
    return 64 - std::countl_zero(static_cast<std::uint64_t>(value));
}

struct RoundedSignificand {
    std::uint64_t significand = 0;
    std::int64_t exponent = 0;
};

// Rounds the non-zero bits * 2^exponent to 64 significant bits, to nearest,
// ties to even. `inexactBelow` says that the exact value goes on with non-zero
// bits below bit 0 of `bits`; callers that set it pass more than 64 bits.
RoundedSignificand roundToSignificand(Wide bits, std::int64_t exponent, bool inexactBelow)
{
    const int length = bitLength(bits);
    if (length <= SignificandBits) {
        const int shift = SignificandBits - length;
        return {static_cast<std::uint64_t>(bits << shift), exponent - shift};
    }
    const int dropped = length - SignificandBits;
    auto kept = static_cast<std::uint64_t>(bits >> dropped);
    const Wide rest = bits & ((Wide{1} << dropped) - 1);
    const Wide half = Wide{1} << (dropped - 1);
    const bool roundUp = rest > half || (rest == half && (inexactBelow || (kept & 1) != 0));
    exponent += dropped;
    if (roundUp && ++kept == 0) {
        // All ones rounded up: the carry leaves the top and the value becomes a power of two.
        kept = std::uint64_t{1} << (SignificandBits - 1);
        ++exponent;
    }
    return {kept, exponent};
}

}  // namespace

ExtendedValue DivideRounded(std::uint64_t numerator, std::uint64_t denominator)
{
    if (denominator == 0)
        throw std::domain_error("extended division by zero");
    if (numerator == 0)
        return {};
    // With both operands moved to [2^63, 2^64) the quotient of the numerator
    // widened by 64 bits has 64 or 65 bits. One more quotient bit and whether
    // anything remains after it are all that round-to-nearest needs.
    const int numeratorShift = std::countl_zero(numerator);
    const int denominatorShift = std::countl_zero(denominator);
    const std::uint64_t divisor = denominator << denominatorShift;
    const Wide dividend = Wide{numerator << numeratorShift} << 64;
    const Wide quotient = dividend / divisor;
    const Wide twiceRemainder = (dividend % divisor) << 1;
    const bool nextBit = twiceRemainder >= divisor;
    const bool inexactBelow = twiceRemainder != 0 && twiceRemainder != divisor;
    const RoundedSignificand rounded = roundToSignificand((quotient << 1) | Wide{nextBit},
                                                          denominatorShift - numeratorShift - 65, inexactBelow);
    return {rounded.significand, static_cast<int>(rounded.exponent), false};
}

ExtendedValue MultiplyRounded(ExtendedValue value, std::int64_t factor)
{
    const bool negative = value.negative != (factor < 0);
    const std::uint64_t factorMagnitude =
        factor < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(factor) : static_cast<std::uint64_t>(factor);
    const Wide product = Wide{value.significand} * factorMagnitude;
    if (product == 0)
        return {0, 0, negative};
    const RoundedSignificand rounded = roundToSignificand(product, value.exponent, false);
    const std::int64_t leadingExponent = rounded.exponent + (SignificandBits - 1);
    if (leadingExponent < MinLeadingExponent || leadingExponent > MaxLeadingExponent)
        throw std::range_error("extended product outside the normal range");
    return {rounded.significand, static_cast<int>(rounded.exponent), negative};
}

std::int64_t TruncateTowardZero(ExtendedValue value)
{
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    if (value.significand == 0 || value.exponent <= -SignificandBits)
        return 0;
    std::uint64_t magnitude = 0;
    if (value.exponent < 0) {
        magnitude = value.significand >> -value.exponent;
    } else {
        if (value.exponent >= SignificandBits - 1
            || value.significand > (static_cast<std::uint64_t>(largest) >> value.exponent))
            return value.negative ? std::numeric_limits<std::int64_t>::min() : largest;
        magnitude = value.significand << value.exponent;
    }
    return value.negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
}
