#pragma once

#include "graphics/clip.h"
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

// The pixels of `area` in one colour.
inline void fillArea(Picture& picture, PixelArea area, TColor color)
{
    const Pixel pixel = PixelFromColor(color);
    if (area.width() == 1) {
        // An outline's side: one pixel per row, not worth a fill call each.
        const std::ptrdiff_t stride = picture.width();
        Pixel* const column = picture.row(area.top) + area.left;
        for (std::ptrdiff_t row = 0; row < area.height(); ++row)
            column[row * stride] = pixel;
        return;
    }
    for (int y = area.top; y < area.bottom; ++y)
        fillPixels(picture.row(y) + area.left, area.width(), pixel);
}

inline void fillClipped(Picture& picture, WideInt left, WideInt top, WideInt right, WideInt bottom, TColor color)
{
    fillArea(picture, clipArea(left, top, right, bottom, picture.width(), picture.height()), color);
}
