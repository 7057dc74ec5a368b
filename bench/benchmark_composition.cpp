/*
 * Builds the fixed benchmark table of records and clips a record's rectangle to the square
 * picture.
 */
#include "benchmark_composition.h"

#include <algorithm>
#include <cstdint>

std::array<GradientRect, BenchmarkRecordCount> BenchmarkComposition()
{
    std::array<GradientRect, BenchmarkRecordCount> records{};
    for (std::int32_t i = 0; i < BenchmarkRecordCount; ++i) {
        GradientRect& record = records[static_cast<std::size_t>(i)];
        record.Style = static_cast<std::uint8_t>(i % GradientStyleCount);
        // For record 1: Left 37, Top 53, Right 37+250+29=316 and Bottom 53+250+31=334. Left and
        // Top stay in 0..249, and the sizes stay in 250..500.
        record.Left = (37 * i) % 250;
        record.Top = (53 * i) % 250;
        record.Right = record.Left + 250 + (29 * i) % 251;
        record.Bottom = record.Top + 250 + (31 * i) % 251;
        record.FromColor = static_cast<TColor>((0x030507ull * static_cast<unsigned>(i)) % 0x1000000);
        record.ToColor = InvertColor(record.FromColor);
    }
    return records;
}

ClippedArea clippedToPicture(const GradientRect& record)
{
    // Each edge is clamped into 0..500 on its own, so a record reaching past the picture ends at
    // 500.
    const auto clamp = [](std::int32_t value) { return std::clamp(value, 0, BenchmarkPictureSize); };
    return {clamp(record.Left), clamp(record.Top), clamp(record.Right), clamp(record.Bottom)};
}
