#include "graphics/color.h"

#include "graphics/extended_precision.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr std::uint8_t FullPercent = 100;
using FractionTable = std::array<ExtendedValue, FullPercent + 1>;

// q = percent / 100 for every percent a blend can use, rounded once as the
// extended division rounds it, so a blend costs three multiplications.
const FractionTable& blendFractions()
{
    static const FractionTable fractions = [] {
        FractionTable table{};
        for (std::uint64_t percent = 0; percent <= FullPercent; ++percent)
            table[percent] = DivideRounded(percent, FullPercent);
        return table;
    }();
    return fractions;
}

std::uint8_t blendChannel(std::uint8_t from, std::uint8_t to, const ExtendedValue& fraction)
{
    const int difference = int{to} - int{from};
    const auto step = TruncateTowardZero(MultiplyRounded(fraction, difference));
    // The truncated step has the sign of the difference and is no larger, so
    // the sum lies between the two channels.
    return static_cast<std::uint8_t>(from + step);
}

std::uint64_t magnitude(std::int64_t value)
{
    const auto bits = static_cast<std::uint64_t>(value);
    return value < 0 ? std::uint64_t{0} - bits : bits;
}

}  // namespace

InvalidFloatOperation::InvalidFloatOperation()
    : InvalidFloatOperation("invalid floating-point operation: division by zero")
{
}

InvalidFloatOperation::InvalidFloatOperation(const std::string& message)
    : std::runtime_error(message)
{
}

ColorChannels SplitColor(TColor color)
{
    return {static_cast<std::uint8_t>(color & 0xFF), static_cast<std::uint8_t>((color >> 8) & 0xFF),
            static_cast<std::uint8_t>((color >> 16) & 0xFF)};
}

TColor MakeColor(ColorChannels channels)
{
    return TColor{channels.Blue} << 16 | TColor{channels.Green} << 8 | TColor{channels.Red};
}

TColor InvertColor(TColor color)
{
    return color ^ 0xFFFFFFu;
}

TColor BlendColors(TColor first, TColor second, std::uint8_t percent)
{
    const ExtendedValue& fraction = blendFractions()[std::min(percent, FullPercent)];
    const ColorChannels a = SplitColor(first);
    const ColorChannels b = SplitColor(second);
    return MakeColor({blendChannel(a.Red, b.Red, fraction), blendChannel(a.Green, b.Green, fraction),
                      blendChannel(a.Blue, b.Blue, fraction)});
}

int LinePercent(std::int64_t n, std::int64_t d)
{
    if (d == 0)
        throw InvalidFloatOperation();
    // Division and multiplication round on magnitudes alike for either sign,
    // so the sign can ride on the factor 100.
    const bool negative = (n < 0) != (d < 0);
    const ExtendedValue ratio = DivideRounded(magnitude(n), magnitude(d));
    const std::int64_t percent = TruncateTowardZero(MultiplyRounded(ratio, negative ? -100 : 100));
    return static_cast<int>(std::clamp<std::int64_t>(percent, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}
