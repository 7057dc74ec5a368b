#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// A colour as one integer: red in the lowest byte, then green, then blue.
// Written in hexadecimal it reads blue, green, red (pure red is 0x0000FF).
using TColor = std::uint32_t;

struct ColorChannels {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
};

// Raised for 0/0 in a line percentage: a fill whose divisor is zero cannot be
// drawn. The window shows its own text for it; the message here is for logs
// and the command line.
class InvalidFloatOperation : public std::runtime_error {
public:
    InvalidFloatOperation();

protected:
    explicit InvalidFloatOperation(const std::string& message);
};

ColorChannels SplitColor(TColor color);
TColor MakeColor(ColorChannels channels);
// XOR 0xFFFFFF: each channel c becomes 255 - c; the top byte is kept.
TColor InvertColor(TColor color);
// The colour `percent` per cent of the way from `first` to `second`, with the
// step of each channel rounded exactly as 80-bit extended arithmetic does.
TColor BlendColors(TColor first, TColor second, std::uint8_t percent);
// p(n, d) = trunc(round64(round64(n / d) * 100)), 0 to 100 for 0 <= n <= d.
// Other signs and n > d get the same arithmetic on the signed quotient, the
// result clamped to the int range. Throws InvalidFloatOperation when d == 0.
int LinePercent(std::int64_t n, std::int64_t d);
