#pragma once

#include "graphics/color.h"
#include "graphics/picture.h"

#include <cstddef>
#include <cstdint>

// Fills below this divisor take their line colours from fillLineColors; every
// fill's divisor (W, H, 2W or 3W of 32-bit fields) is far below it.
inline constexpr std::int64_t LineColorDivisorLimit = std::int64_t{1} << 50;

// The pixels of the lines first .. first + count - 1 of a fill with percentage
// divisor `divisor`: line n gets BlendColors(from, to, 100 - LinePercent(n, divisor)).
// Line j of them goes to out[j * step]. Needs 0 <= first, first + count - 1 <=
// divisor and 0 < divisor < LineColorDivisorLimit. The same colours as
// BlendColors and LinePercent per line, worked out once per run of lines with
// one percentage and without extended arithmetic where integers are exact.
void fillLineColors(Pixel* out, std::ptrdiff_t step, std::int64_t first, std::int64_t count, TColor from, TColor to,
                    std::int64_t divisor);
