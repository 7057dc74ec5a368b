#include "files/atomic_file.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

QString describe(FileWriteError::Kind kind, const QString& path, const QString& reason)
{
    const QString what = kind == FileWriteError::Kind::CannotCreate ? QStringLiteral("cannot create %1")
                                                                    : QStringLiteral("cannot write %1");
    return reason.isEmpty() ? what.arg(path) : what.arg(path) + QStringLiteral(": ") + reason;
}

}  // namespace

FileWriteError::FileWriteError(Kind kind, const QString& path, const QString& reason)
    : std::runtime_error(describe(kind, path, reason).toStdString())
    , kind_(kind)
    , path_(path)
    , reason_(reason)
{
}

void WriteFileAtomically(const QString& path, std::span<const char> bytes)
{
    using Kind = FileWriteError::Kind;
    // A folder is never replaced, and neither is a file this user may not write,
    // although renaming the new file over it would succeed here.
    const QFileInfo target(path);
    if (path.isEmpty())
        throw FileWriteError(Kind::CannotCreate, path, QStringLiteral("no file name"));
    if (target.isDir())
        throw FileWriteError(Kind::CannotCreate, path, QStringLiteral("is a folder"));
    if (target.exists() && !target.isWritable())
        throw FileWriteError(Kind::CannotCreate, path, QStringLiteral("Permission denied"));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileWriteError(Kind::CannotCreate, path, file.errorString());

    const auto size = static_cast<qint64>(bytes.size());
    // A full disk can show as a short write without an error; the unfinished
    // file is discarded when `file` goes out of scope uncommitted.
    if (file.write(bytes.data(), size) != size)
        throw FileWriteError(Kind::WriteFailed, path, file.errorString());
    if (!file.commit()) {
        // The new file may be complete and only its name refused (a name too long).
        const Kind kind = file.error() == QFileDevice::RenameError ? Kind::CannotCreate : Kind::WriteFailed;
        throw FileWriteError(kind, path, file.errorString());
    }
}
