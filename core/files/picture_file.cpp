/*
 * Turns a Picture into file bytes, as PNG through EncodePng or otherwise through the bitmap
 * writer, and saves them through WriteFileAtomically. For a bitmap, the buffer is sized to
 * BitmapFileSize before WriteBitmap fills it, so the writer's span covers exactly the file.
 */
#include "files/picture_file.h"

#include "files/atomic_file.h"
#include "files/png_file.h"
#include "graphics/bitmap_file.h"

QByteArray EncodePicture(const Picture& picture, PictureFormat format, PngOptions png)
{
    QByteArray file;
    EncodePicture(picture, format, file, png);
    return file;
}

void EncodePicture(const Picture& picture, PictureFormat format, QByteArray& file, PngOptions png)
{
    if (format == PictureFormat::Png) {
        EncodePng(picture, file, png);
        return;
    }
    file.resize(static_cast<qsizetype>(BitmapFileSize(picture)));
    WriteBitmap(picture, std::span(reinterpret_cast<std::uint8_t*>(file.data()), static_cast<std::size_t>(file.size())));
}

void SavePictureFile(const Picture& picture, const QString& path, PictureFormat format, PngOptions png)
{
    const QByteArray bytes = EncodePicture(picture, format, png);
    WriteFileAtomically(path, std::span<const char>(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}
