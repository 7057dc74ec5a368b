#include "files/atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace {

using Kind = FileWriteError::Kind;

QString describe(Kind kind, const QString& path, const QString& reason)
{
    const QString what = kind == Kind::CannotCreate ? QStringLiteral("cannot create %1")
                                                    : QStringLiteral("cannot write %1");
    return reason.isEmpty() ? what.arg(path) : what.arg(path) + QStringLiteral(": ") + reason;
}

FileWriteError cannotCreate(const QString& path, int error)
{
    return FileWriteError(Kind::CannotCreate, path, qt_error_string(error));
}

QString nodeKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("is a folder");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("is a device");
    if (S_ISFIFO(mode))
        return QStringLiteral("is a pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("is a socket");
    return QStringLiteral("is not a regular file");
}

// What the new file will replace once symlinks are followed: nothing (a new
// name, or a dangling symlink whose target QSaveFile creates) or a regular
// file. Anything else throws: renaming a file over a device, pipe or socket
// would destroy the node, and a symlink loop would be replaced by a file.
std::optional<struct stat> replaceableTarget(const QString& path)
{
    struct stat target {};
    if (::stat(QFile::encodeName(path).constData(), &target) != 0) {
        const int error = errno;
        if (error == ELOOP)
            throw cannotCreate(path, error);
        // A missing folder, a name too long and the like are QSaveFile's to report.
        return std::nullopt;
    }
    if (!S_ISREG(target.st_mode))
        throw FileWriteError(Kind::CannotCreate, path, nodeKind(target.st_mode));
    return target;
}

// The new file takes the old one's owner, group and mode, so that root saving
// over another user's file does not take it from them. Only what differs is
// changed: file systems without owners (vfat) refuse even a no-op change.
void keepOwnerAndMode(int descriptor, const struct stat& old, const QString& path)
{
    struct stat written {};
    if (::fstat(descriptor, &written) != 0)
        throw cannotCreate(path, errno);
    const bool otherOwner = written.st_uid != old.st_uid || written.st_gid != old.st_gid;
    if (otherOwner && ::fchown(descriptor, old.st_uid, old.st_gid) != 0)
        throw cannotCreate(path, errno);
    // Changing the owner clears the set-user and set-group bits, so the mode comes after it.
    const mode_t mode = old.st_mode & 07777;
    if ((otherOwner || (written.st_mode & 07777) != mode) && ::fchmod(descriptor, mode) != 0)
        throw cannotCreate(path, errno);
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
    if (path.isEmpty())
        throw FileWriteError(Kind::CannotCreate, path, QStringLiteral("no file name"));
    // Before anything is created beside the target.
    replaceableTarget(path);
    // A file this user may not write is not replaced either, although renaming
    // the new file over it would succeed here.
    const QFileInfo target(path);
    if (target.exists() && !target.isWritable())
        throw FileWriteError(Kind::CannotCreate, path, QStringLiteral("Permission denied"));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileWriteError(Kind::CannotCreate, path, file.errorString());

    const auto size = static_cast<qint64>(bytes.size());
    // A full disk can show as a short write without an error; the unfinished
    // file is discarded when `file` goes out of scope uncommitted.
    if (file.write(bytes.data(), size) != size) {
        // Qt reports a short write without an error of its own.
        const QString reason = file.error() == QFileDevice::NoError
                                   ? QStringLiteral("only part of the file could be written (is the disk full?)")
                                   : file.errorString();
        throw FileWriteError(Kind::WriteFailed, path, reason);
    }
    // A small file waits in QSaveFile's buffer, and commit() (Qt 6.4) renames
    // it over the target even when writing the buffer out fails: an empty file
    // would replace the old one on a full disk.
    if (!file.flush())
        throw FileWriteError(Kind::WriteFailed, path, file.errorString());
    // Looked at again right before the rename: the target may have changed
    // while the bytes were written.
    if (const std::optional<struct stat> old = replaceableTarget(path))
        keepOwnerAndMode(file.handle(), *old, path);
    if (!file.commit()) {
        // The new file may be complete and only its name refused (a name too long).
        const Kind kind = file.error() == QFileDevice::RenameError ? Kind::CannotCreate : Kind::WriteFailed;
        throw FileWriteError(kind, path, file.errorString());
    }
}
