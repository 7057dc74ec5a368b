#pragma once

#include "graphics/picture.h"

#include <QByteArray>

// The picture as a PNG file through libpng: 8-bit RGB, no interlacing, each
// row with the filter libpng finds best and deflated at the strongest level,
// marked sRGB and with a Software text "Veltrane <version>". Nothing in it
// depends on the time, so the same picture gives the same bytes on every run.
// libpng rather than Qt Gui's image classes, so that the headless renderer
// loads no Gui library. Replaces the contents of `file`, keeping its memory.
// Throws std::invalid_argument for a picture without pixels.
void EncodePng(const Picture& picture, QByteArray& file);
