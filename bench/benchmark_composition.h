#pragma once

#include "model/gradient_rect.h"

#include <array>

inline constexpr int BenchmarkRecordCount = 51;
inline constexpr int BenchmarkPictureSize = 500;

// A fixed full table: record i has style i mod 6 and a size between 250 and
// 500 in each direction, so every style appears and many records reach past
// the picture's edge.
std::array<GradientRect, BenchmarkRecordCount> BenchmarkComposition();

// The part of a record's rectangle (Left..Right-1, Top..Bottom-1) inside the
// picture, the area the reference fills paint.
struct ClippedArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
ClippedArea clippedToPicture(const GradientRect& record);
