#include "files/atomic_file.h"

#include "files/message_text.h"

#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

namespace {

using Kind = FileWriteError::Kind;

QString describe(Kind kind, const QString& path, const QString& reason)
{
    const QString what = kind == Kind::CannotCreate ? QStringLiteral("cannot create %1")
                                                    : QStringLiteral("cannot write %1");
    // The name may come from outside; its control characters are shown as escapes.
    return MessageText(what.arg(path) + QStringLiteral(": ") + reason);
}

// The system's words for an errno value; thread-safe, unlike strerror.
[[noreturn]] void fail(Kind kind, const QString& path, int error)
{
    throw FileWriteError(kind, path, qt_error_string(error));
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
// name, or a dangling symlink whose target is created) or a regular
// file. Anything else throws: renaming a file over a device, pipe or socket
// would destroy the node, and a symlink loop would be replaced by a file.
std::optional<struct stat> replaceableTarget(const QString& path)
{
    struct stat target {};
    if (::stat(QFile::encodeName(path).constData(), &target) != 0) {
        const int error = errno;
        if (error == ELOOP)
            fail(Kind::CannotCreate, path, error);
        // A missing folder, a name too long and the like show when the new file is made.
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
        fail(Kind::CannotCreate, path, errno);
    const bool otherOwner = written.st_uid != old.st_uid || written.st_gid != old.st_gid;
    if (otherOwner && ::fchown(descriptor, old.st_uid, old.st_gid) != 0)
        fail(Kind::CannotCreate, path, errno);
    // Changing the owner clears the set-user and set-group bits, so the mode comes after it.
    const mode_t mode = old.st_mode & 07777;
    if ((otherOwner || (written.st_mode & 07777) != mode) && ::fchmod(descriptor, mode) != 0)
        fail(Kind::CannotCreate, path, errno);
}

// The file a symlink leads to, followed link by link, so that the link is
// kept and a dangling one gets its target created. A loop has been refused
// by replaceableTarget before.
QByteArray followSymlinks(QByteArray path)
{
    for (int hop = 0; hop < 40; ++hop) {
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.constData(), target, sizeof target);
        if (length <= 0 || length == static_cast<ssize_t>(sizeof target))
            return path;
        const QByteArray link(target, length);
        const qsizetype slash = path.lastIndexOf('/');
        path = link.startsWith('/') || slash < 0 ? link : path.left(slash + 1) + link;
    }
    return path;
}

// A new file beside the target, removed again unless it was renamed over it.
class TemporaryFile {
public:
    TemporaryFile(const QByteArray& target, mode_t mode, const QString& path)
    {
        const qsizetype slash = target.lastIndexOf('/');
        const QByteArray folder = slash < 0 ? QByteArray() : target.left(slash + 1);
        // A name of its own rather than one made from the target's, which
        // could be too long once lengthened.
        for (int attempt = 0; descriptor_ < 0; ++attempt) {
            name_ = folder + ".veltrane-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
            descriptor_ = ::open(name_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (descriptor_ < 0 && (errno != EEXIST || attempt == 100))
                fail(Kind::CannotCreate, path, errno);
        }
    }
    ~TemporaryFile()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        if (!renamed_)
            ::unlink(name_.constData());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int descriptor() const { return descriptor_; }

    void write(std::span<const char> bytes, const QString& path) const
    {
        while (!bytes.empty()) {
            const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR)
                continue;
            // A regular file that takes no byte without an error is full.
            if (written <= 0)
                fail(Kind::WriteFailed, path, written < 0 ? errno : ENOSPC);
            bytes = bytes.subspan(static_cast<std::size_t>(written));
        }
    }

    // On the disk before the rename, so that a crash leaves the old file or
    // the new one, never a new name with missing contents. File systems that
    // cannot sync say so with EINVAL; they lose nothing by it.
    void finish(const QString& path)
    {
        if (::fsync(descriptor_) != 0 && errno != EINVAL)
            fail(Kind::WriteFailed, path, errno);
        const int descriptor = std::exchange(descriptor_, -1);
        // Network file systems report a failed write as late as this.
        if (::close(descriptor) != 0 && errno != EINTR)
            fail(Kind::WriteFailed, path, errno);
    }

    void renameTo(const QByteArray& target, const QString& path)
    {
        if (::rename(name_.constData(), target.constData()) != 0)
            fail(Kind::CannotCreate, path, errno);
        renamed_ = true;
    }

private:
    QByteArray name_;
    int descriptor_ = -1;
    bool renamed_ = false;
};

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
    const bool replacing = replaceableTarget(path).has_value();
    const QByteArray target = followSymlinks(QFile::encodeName(path));
    // A file this user may not write is not replaced either, although renaming
    // the new file over it would succeed here.
    if (replacing && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        fail(Kind::CannotCreate, path, errno);

    // Until it takes the old file's mode, only its owner may read the new one.
    TemporaryFile file(target, replacing ? 0600 : 0666, path);
    file.write(bytes, path);
    // Looked at again right before the rename: the target may have changed
    // while the bytes were written.
    if (const std::optional<struct stat> old = replaceableTarget(path))
        keepOwnerAndMode(file.descriptor(), *old, path);
    file.finish(path);
    file.renameTo(target, path);
}
