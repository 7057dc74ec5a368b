#pragma once

#include "model/composition.h"

#include <QString>

#include <cstdint>

// What the picture on display is, as a screen reader says it.
enum class PictureContent {
    Outlines,     // the background with every rectangle's outline and label
    GradientsWithOutlines,  // the same over the rectangles rendered, while the gradients are shown
    OneRendered,  // "Render This": the selected rectangle over the background
    TestRender,   // every rectangle rendered on a fresh background
    MemoryImage,  // "Render to Memory" or "Show Memory Image"
};

// A colour in words where it has a common name ("red", "white"), else as
// "#RRGGBB", red first as the colour dialog writes it.
QString ColorInWords(TColor color);

// The style's caption without its line sign: "Diamond 1" for "Diamond 1 (\)".
// A style outside 0..5 draws nothing and says so.
QString StyleName(std::uint8_t style);

// Which way the lines of a style run and where each colour lies, for the
// style items whose captions only hint at it with a sign.
QString StyleDirection(int style);

// One or two short sentences: what the picture shows, how many rectangles
// there are, and the selected one's name, place, size, style and colours.
// `selected` is null when no rectangle is selected.
QString PictureDescription(int recordCount, const NamedRect* selected, PictureContent shown);
