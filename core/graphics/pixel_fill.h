#pragma once

#include "graphics/picture.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// `count` copies of `pixel` from `out` on. Sixteen bytes a store where the
// processor has them: compilers leave a plain loop over 32-bit pixels
// unvectorised at some optimisation levels, a quarter of the speed.
inline void fillPixels(Pixel* out, std::ptrdiff_t count, Pixel pixel)
{
    std::ptrdiff_t i = 0;
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(static_cast<int>(pixel));
    for (; i + 8 <= count; i += 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), four);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), four);
    }
#endif
    std::fill(out + i, out + std::max(count, i), pixel);
}
