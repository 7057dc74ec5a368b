#pragma once

#include "model/gradient_rect.h"

#include <string>
#include <vector>

inline constexpr int RectSlotCount = 51;
// The picture every composition is drawn on is PictureSize x PictureSize.
inline constexpr int PictureSize = 500;

// One entry of the record list: the name the list shows ("Rect#n", given when
// the record was added and never renumbered) and the record itself.
struct NamedRect {
    std::string name;  // UTF-8
    GradientRect record;

    friend bool operator==(const NamedRect&, const NamedRect&) = default;
};

// Everything needed to show a composition again: the background colour and
// the records in drawing order, at most RectSlotCount of them.
struct Composition {
    TColor background = 0x000000;
    std::vector<NamedRect> rectangles;

    friend bool operator==(const Composition&, const Composition&) = default;
};
