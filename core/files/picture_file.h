#pragma once

#include "files/png_file.h"
#include "graphics/picture.h"

#include <QByteArray>
#include <QString>

enum class PictureFormat { Bmp, Png };

// The picture's file contents: the 24-bit bitmap the window saves, or a PNG
// of the same pixels, encoded on up to `png.threads` threads.
QByteArray EncodePicture(const Picture& picture, PictureFormat format, PngOptions png = {});
// The same into `file`, reusing its memory where it can.
void EncodePicture(const Picture& picture, PictureFormat format, QByteArray& file, PngOptions png = {});

// Writes the picture under exactly `path`, whatever its extension, through
// WriteFileAtomically. Throws FileWriteError.
void SavePictureFile(const Picture& picture, const QString& path, PictureFormat format = PictureFormat::Bmp,
                     PngOptions png = {});
