#include "files/picture_file.h"

#include "files/atomic_file.h"
#include "graphics/bitmap_file.h"

#include <QBuffer>
#include <QImage>

#include <stdexcept>

namespace {

QByteArray encodePng(const Picture& picture)
{
    // The pixels are QImage's RGB32 words already; the image only borrows them.
    const QImage image(reinterpret_cast<const uchar*>(picture.bits()), picture.width(), picture.height(),
                       static_cast<qsizetype>(picture.width()) * static_cast<qsizetype>(sizeof(Pixel)),
                       QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("the PNG encoder refused the picture");
    return bytes;
}

}  // namespace

QByteArray EncodePicture(const Picture& picture, PictureFormat format)
{
    QByteArray file;
    EncodePicture(picture, format, file);
    return file;
}

void EncodePicture(const Picture& picture, PictureFormat format, QByteArray& file)
{
    if (format == PictureFormat::Png) {
        file = encodePng(picture);
        return;
    }
    file.resize(static_cast<qsizetype>(BitmapFileSize(picture)));
    WriteBitmap(picture, std::span(reinterpret_cast<std::uint8_t*>(file.data()), static_cast<std::size_t>(file.size())));
}

void SavePictureFile(const Picture& picture, const QString& path, PictureFormat format)
{
    const QByteArray bytes = EncodePicture(picture, format);
    WriteFileAtomically(path, std::span<const char>(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}
