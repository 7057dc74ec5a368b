#pragma once

#include "model/composition.h"
#include "graphics/picture.h"
#include "graphics/raster_surface.h"

#include <array>
#include <cstdint>


// The data every command of the main window works on. The background colour
// and the display picture belong to their controls ("Back Color" and the
// picture view), so they are not here.
struct CompositionState {
    std::array<GradientRect, RectSlotCount> RectTable{};
    // One byte, as the commands that change it expect: they keep it in 0..51.
    std::uint8_t RectCount = 0;
    Picture BackgroundImage;
    Picture MemoryImage;
    bool MemoryImageSaved = true;
    bool MemoryImageExists = false;
    bool DisplayIsMemoryImage = false;
};

// Pen and solid brush in backColor, one rectangle over the whole display.
void FillWithBackColor(RasterSurface& display, TColor backColor);
