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
    if (format == PictureFormat::Png)
        return encodePng(picture);
    const std::vector<std::uint8_t> bitmap = EncodeBitmap(picture);
    return QByteArray(reinterpret_cast<const char*>(bitmap.data()), static_cast<qsizetype>(bitmap.size()));
}

void SavePictureFile(const Picture& picture, const QString& path, PictureFormat format)
{
    const QByteArray bytes = EncodePicture(picture, format);
    WriteFileAtomically(path, std::span<const char>(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}
