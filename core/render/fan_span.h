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
    const Reciprocal& divisor() const { return divisor_; }

    // The first i whose quotient reaches `bound`, for a bound above the first
    // quotient, is firstReachingNumerator(bound) * stepFactor() / 2^64.
    std::int64_t firstReachingNumerator(std::int64_t bound) const { return bound * divisor_.divisor() - first_ + step_ - 1; }
    std::uint64_t stepFactor() const { return stepDivisor_.factor(); }

private:
    std::int64_t first_;
    std::int64_t step_;
    const Reciprocal& divisor_;
    const Reciprocal& stepDivisor_;  // divides by step
};

// A fill's line colours cut into runs of one colour: a row of a fan steps
// from run to run, and runs of lines with one percentage usually cover several
// pixels side by side. Run r holds the indices starts[r] .. starts[r + 1] - 1;
// runOf[i] is the run of index i.
struct ColorRuns {
    const Pixel* colors;
    const std::int16_t* starts;
    const std::int16_t* runOf;
};

// One row's span of a diamond fan: `count` pixels from `out` on, `direction`
// (+1 or -1) apart. Pixel i takes runs.colors[offset + sign * u], u the i-th
// quotient held to low..high (low <= high, below 2^14, and every index that
// range reaches lies in the colours).
struct FanSpan {
    Pixel* out;
    int direction;
    std::int64_t count;
    ColorRuns runs;
    std::int64_t offset;
    int sign;
    std::int64_t low;
    std::int64_t high;
};

// One fill per run of one colour: the pixel where the next run begins is the
// first whose quotient reaches that run's first u, one product each.
void paintFanSpan(const FanSpan& span, const Quotients& quotients);
