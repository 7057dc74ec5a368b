#include "app/picture_file.h"

#include "render/bitmap_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

[[noreturn]] void throwCannotCreate(const QString& path)
{
    const QString message = QStringLiteral("Datei %1 kann nicht erstellt werden").arg(QDir::toNativeSeparators(path));
    throw PictureFileError(message.toStdString());
}

[[noreturn]] void throwWriteFailed()
{
    throw PictureFileError("Stream-Write-Fehler");
}

}  // namespace

void SavePictureFile(const Picture& picture, const QString& path)
{
    const QFileInfo target(path);
    // Renaming over a folder or a read-only file would succeed on this
    // platform; the user asked for a file there, so both count as "cannot create".
    if (path.isEmpty() || target.isDir() || (target.exists() && !target.isWritable()))
        throwCannotCreate(path);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throwCannotCreate(path);

    const std::vector<std::uint8_t> bytes = EncodeBitmap(picture);
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size) {
        file.cancelWriting();
        throwWriteFailed();
    }
    if (!file.commit())
        throwWriteFailed();
}
