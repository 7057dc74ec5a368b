#pragma once

#include "graphics/clip.h"
#include "graphics/picture.h"

#include <algorithm>
#include <cstdint>
#include <limits>

// Division by a fixed divisor d >= 2 as a multiplication: floor(x / d) is the
// high 64 bits of x * M with M = ceil(2^64 / d), for every x >= 0 with
// x * d < 2^64. With e = M * d - 2^64 < d, x * M / 2^64 = x / d + x * e / (d * 2^64),
// which stays below the next whole number while x * e < 2^64.
class Reciprocal {
public:
    explicit Reciprocal(std::int64_t divisor)
        : divisor_(divisor),
          factor_(std::numeric_limits<std::uint64_t>::max() / static_cast<std::uint64_t>(divisor) + 1)
    {
    }

    std::int64_t divisor() const { return divisor_; }
    std::uint64_t factor() const { return factor_; }
    std::int64_t divide(std::int64_t x) const
    {
        return static_cast<std::int64_t>((static_cast<WideUInt>(x) * factor_) >> 64);
    }

private:
    std::int64_t divisor_;
    std::uint64_t factor_;
};

// The quotients floor((first + i * step) / d), i = 0, 1, ..., for first >= 0,
// step >= 2 and numerators below 2^40 (so that every product above fits).
class Quotients {
public:
    Quotients(std::int64_t first, std::int64_t step, const Reciprocal& divisor, const Reciprocal& stepDivisor)
        : first_(first), step_(step), divisor_(divisor), stepDivisor_(stepDivisor)
    {
    }

    std::int64_t numeratorAt(std::int64_t i) const { return first_ + i * step_; }
    std::int64_t step() const { return step_; }
    const Reciprocal& divisor() const { return divisor_; }

    // How many of the first `count` quotients lie below `bound`: they grow with i.
    std::int64_t countBelow(std::int64_t bound, std::int64_t count) const
    {
        const std::int64_t room = bound * divisor_.divisor() - first_;
        return room <= 0 ? 0 : std::min(count, stepDivisor_.divide(room + step_ - 1));
    }

private:
    std::int64_t first_;
    std::int64_t step_;
    const Reciprocal& divisor_;
    const Reciprocal& stepDivisor_;  // divides by step
};

// One row's span of a diamond fan: `count` pixels from `out` on, `direction`
// (+1 or -1) apart. Pixel i takes colors[offset + sign * u], u the i-th
// quotient held to low..high (low <= high, at most 2^12, and every index that
// range reaches lies in colors).
struct FanSpan {
    Pixel* out;
    int direction;
    std::int64_t count;
    const Pixel* colors;
    std::int64_t offset;
    int sign;
    std::int64_t low;
    std::int64_t high;
};

// How the pixels whose quotient lies inside low..high are worked out: one
// 128-bit product per pixel, or, where the processor has AVX2, eight pixels at
// once in double precision (see fan_span.cpp) with one gather.
enum class FanKernel { Portable, Avx2 };

bool canRun(FanKernel kernel);
// Avx2 where the processor has it, otherwise Portable.
FanKernel fastestFanKernel();

// The pixels whose quotient lies outside low..high take the colour at that end
// of the range, as fills.
void paintFanSpan(const FanSpan& span, const Quotients& quotients, FanKernel kernel);
