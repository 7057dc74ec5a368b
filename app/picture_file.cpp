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
    // A folder is never replaced, and neither is a file this user may not write,
    // although renaming the new file over it would succeed here.
    const QFileInfo target(path);
    if (path.isEmpty() || target.isDir() || (target.exists() && !target.isWritable()))
        throwCannotCreate(path);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throwCannotCreate(path);

    const std::vector<std::uint8_t> bytes = EncodeBitmap(picture);
    const auto size = static_cast<qint64>(bytes.size());
    // A full disk can show as a short write without an error; the unfinished
    // file is discarded when `file` goes out of scope uncommitted.
    if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size)
        throwWriteFailed();
    if (!file.commit()) {
        // The new file may be complete and only its name refused (a name too long).
        if (file.error() == QFileDevice::RenameError)
            throwCannotCreate(path);
        throwWriteFailed();
    }
}
