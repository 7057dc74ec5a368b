#pragma once

#include "graphics/picture.h"

// The pictures the window keeps beside the one on display, and the flags that
// track the memory image. They belong to the window: a composition file, the
// undo history and veltrane-render know nothing of them.
struct WindowPictures {
    // What lies under the outlines: the plain background fill, or the last
    // test render.
    Picture BackgroundImage;
    // The picture "Render to Memory" keeps; until then the start-up picture.
    Picture MemoryImage;
    bool MemoryImageSaved = true;
    bool MemoryImageExists = false;
    bool DisplayIsMemoryImage = false;
};
