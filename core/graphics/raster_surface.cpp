#include "graphics/raster_surface.h"

#include "graphics/clip.h"
#include "graphics/pixel_fill.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

namespace {

// Indices rather than a moving pointer: the step after the last pixel may
// point outside the picture, which an index may and a pointer may not.
void stampRun(Pixel* bits, std::ptrdiff_t index, std::ptrdiff_t step, int count, Pixel pixel)
{
    for (int i = 0; i < count; ++i, index += step)
        bits[index] = pixel;
}

// Below this modulus the error plus the increment, both smaller than the
// modulus, still fits in 64 bits; every line within 2^62 pixels qualifies.
constexpr WideUInt Narrow64Modulus = WideUInt{1} << 63;

template <typename Error>
void stampWalk(Pixel* bits, std::ptrdiff_t index, std::ptrdiff_t majorStep, std::ptrdiff_t minorStep,
               const LineWalk& walk, Pixel pixel)
{
    const auto increment = static_cast<Error>(walk.increment);
    const auto modulus = static_cast<Error>(walk.modulus);
    auto error = static_cast<Error>(walk.error);
    for (int step = 0; step < walk.count; ++step) {
        bits[index] = pixel;
        index += majorStep;
        error += increment;
        if (error >= modulus) {
            error -= modulus;
            index += minorStep;
        }
    }
}

}  // namespace

SurfaceRect RasterSurface::ClipRect() const
{
    return {0, 0, picture_->width(), picture_->height()};
}

void RasterSurface::Rectangle(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    if (left == right || top == bottom)
        return;

    // After the swap left < right and top < bottom, so none of the +1 / -1 below overflows.
    Picture& target = *picture_;
    if (brush.style == BrushStyle::Solid)
        fillClipped(target, left + 1, top + 1, right - 1, bottom - 1, brush.color);
    fillClipped(target, left, top, right, top + 1, pen.color);
    fillClipped(target, left, bottom - 1, right, bottom, pen.color);
    fillClipped(target, left, top, left + 1, bottom, pen.color);
    fillClipped(target, right - 1, top, right, bottom, pen.color);
}

void RasterSurface::MoveTo(std::int64_t x, std::int64_t y)
{
    currentX_ = x;
    currentY_ = y;
}

void RasterSurface::LineTo(std::int64_t x, std::int64_t y)
{
    Picture& target = *picture_;
    const LineWalk walk = clipLine(currentX_, currentY_, x, y, target.width(), target.height());
    currentX_ = x;
    currentY_ = y;
    if (walk.count == 0)
        return;

    const Pixel pixel = PixelFromColor(pen.color);
    const std::ptrdiff_t stride = target.width();
    const std::ptrdiff_t majorStep = walk.majorX + walk.majorY * stride;
    const std::ptrdiff_t minorStep = walk.minorX + walk.minorY * stride;
    Pixel* const bits = target.bits();
    const std::ptrdiff_t first = walk.y * stride + walk.x;
    if (walk.increment == 0) {
        // Straight: the error never reaches the modulus.
        if (majorStep == 1)
            fillPixels(bits + first, walk.count, pixel);
        else if (majorStep == -1)
            fillPixels(bits + first - (walk.count - 1), walk.count, pixel);
        else
            stampRun(bits, first, majorStep, walk.count, pixel);
    } else if (walk.increment == walk.modulus) {
        // 45 degrees: the error reaches the modulus at every step.
        stampRun(bits, first, majorStep + minorStep, walk.count, pixel);
    } else if (walk.modulus <= Narrow64Modulus) {
        stampWalk<std::uint64_t>(bits, first, majorStep, minorStep, walk, pixel);
    } else {
        stampWalk<WideUInt>(bits, first, majorStep, minorStep, walk, pixel);
    }
}

void RasterSurface::CopyRect(SurfaceRect destRect, const Picture& source, SurfaceRect sourceRect)
{
    const WideInt width = std::max<WideInt>(
        0, std::min(static_cast<WideInt>(destRect.right) - destRect.left,
                    static_cast<WideInt>(sourceRect.right) - sourceRect.left));
    const WideInt height = std::max<WideInt>(
        0, std::min(static_cast<WideInt>(destRect.bottom) - destRect.top,
                    static_cast<WideInt>(sourceRect.bottom) - sourceRect.top));

    Picture& target = *picture_;
    const PixelArea dest = clipArea(destRect.left, destRect.top, destRect.left + width, destRect.top + height,
                                    target.width(), target.height());
    const WideInt shiftX = static_cast<WideInt>(sourceRect.left) - destRect.left;
    const WideInt shiftY = static_cast<WideInt>(sourceRect.top) - destRect.top;
    const PixelArea from = clipArea(dest.left + shiftX, dest.top + shiftY, dest.right + shiftX, dest.bottom + shiftY,
                                    source.width(), source.height());
    if (from.isEmpty())
        return;

    const int toLeft = static_cast<int>(from.left - shiftX);
    const int toTop = static_cast<int>(from.top - shiftY);
    const std::size_t rowBytes = static_cast<std::size_t>(from.width()) * sizeof(Pixel);
    // Copying within one picture downwards must start at the bottom row so no
    // source row is overwritten before it is read; memmove covers overlap within a row.
    const bool bottomUp = &source == &target && toTop > from.top;
    for (int i = 0; i < from.height(); ++i) {
        const int row = bottomUp ? from.height() - 1 - i : i;
        std::memmove(target.row(toTop + row) + toLeft, source.row(from.top + row) + from.left, rowBytes);
    }
}
