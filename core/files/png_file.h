#pragma once

#include "graphics/picture.h"

#include <QByteArray>

struct PngOptions {
    // At most how many threads encode the picture, the caller's among them;
    // the bytes are the same for any number.
    int threads = 1;
};

// The picture as a PNG file: 8-bit RGB, no interlacing, marked sRGB and with
// a Software text "Veltrane <version>", the chunks in the order signature,
// IHDR, sRGB, tEXt, IDAT, IEND. Each range of rows is filtered the way that
// deflates it smaller (png_deflate.h). Nothing in it depends on the time or
// the threads, so the same picture gives the same bytes on every run. Our
// own encoder rather than Qt Gui's image classes, so that the headless
// renderer loads no Gui library. Replaces the contents of `file`, keeping
// its memory. Throws std::invalid_argument for a picture without pixels.
void EncodePng(const Picture& picture, QByteArray& file, PngOptions options = {});
QByteArray EncodePng(const Picture& picture, PngOptions options = {});
