#pragma once

#include "graphics/picture.h"

#include <QByteArray>

// The picture as a PNG file: 8-bit RGB, no interlacing, rows deflated by zlib.
// Written here rather than through Qt Gui's image classes so that the
// headless renderer loads no Gui library.
QByteArray EncodePng(const Picture& picture);
