#pragma once

#include "graphics/picture.h"
#include "model/composition.h"
#include "model/gradient_rect.h"

#include <QByteArray>

#include <span>

// The grey whose three channels are `level`.
TColor grey(int level);

Picture filledPicture(int width, int height, TColor color);

// A picture of the display's size in one colour.
Picture plainPicture(TColor color);

// A picture in which every pixel differs from its neighbours, so that a pixel
// drawn over or left alone by mistake shows. Another seed gives another picture.
Picture patternedPicture(int width, int height, TColor seed = 0);

// The outlines and labels of the records over the background, as the window
// redraws them when its back colour is `backColor`.
Picture overlayOver(const Picture& background, std::span<const GradientRect> records, TColor backColor);

// The PNG that Export and veltrane-render write of `picture`, carrying
// `composition`.
QByteArray pngOf(const Picture& picture, const Composition& composition);
// The same of `composition`'s own picture, and that picture's PNG without it.
QByteArray pngCarrying(const Composition& composition);
QByteArray pngWithoutComposition(const Composition& composition);
