#include "files/atomic_file.h"

#include "files/file_descriptor.h"
#include "files/message_text.h"
#include "files/native_name.h"

#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>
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

// The system's words for an errno value; thread-safe, unlike strerror, so
// the workers of a batch may fail at the same time.
[[noreturn]] void fail(Kind kind, const QString& shownName, int error)
{
    throw FileWriteError(kind, shownName, qt_error_string(error));
}

QString nodeKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("is a folder");
    if (S_ISCHR(mode))
        return QStringLiteral("is a device");
    if (S_ISBLK(mode))
        return QStringLiteral("is a block device");
    if (S_ISFIFO(mode))
        return QStringLiteral("is a pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("is a socket");
    return QStringLiteral("is not a regular file");
}

// What the new file will replace once symlinks are followed: nothing (a new
// name, or a dangling symlink whose target is created) or a regular file.
// Anything else throws: renaming a file over a device, pipe or socket would
// destroy the node, and a symlink loop would be replaced by a file.
std::optional<struct stat> replaceableTarget(int folder, const QByteArray& name, const QString& shownName)
{
    struct stat target {};
    if (::fstatat(folder, name.constData(), &target, 0) != 0) {
        const int error = errno;
        if (error == ELOOP)
            fail(Kind::CannotCreate, shownName, error);
        // A missing folder, a name too long and the like show when the new file is made.
        return std::nullopt;
    }
    if (!S_ISREG(target.st_mode))
        throw FileWriteError(Kind::CannotCreate, shownName, nodeKind(target.st_mode));
    return target;
}

// The new file takes the old one's owner, group and mode, so that root saving
// over another user's file does not take it from them. Only what differs is
// changed: file systems without owners (vfat) refuse even a no-op change.
void keepOwnerAndMode(int descriptor, const struct stat& old, const QString& shownName)
{
    struct stat written {};
    if (::fstat(descriptor, &written) != 0)
        fail(Kind::CannotCreate, shownName, errno);
    const bool otherOwner = written.st_uid != old.st_uid || written.st_gid != old.st_gid;
    if (otherOwner && ::fchown(descriptor, old.st_uid, old.st_gid) != 0)
        fail(Kind::CannotCreate, shownName, errno);
    // Changing the owner clears the set-user and set-group bits, so the mode comes after it.
    const mode_t mode = old.st_mode & 07777;
    if ((otherOwner || (written.st_mode & 07777) != mode) && ::fchmod(descriptor, mode) != 0)
        fail(Kind::CannotCreate, shownName, errno);
}

// A new file in the target's folder, removed again unless it was renamed
// over the target.
class TemporaryFile {
public:
    TemporaryFile(int folder, mode_t mode, const QString& shownName) : folder_(folder), shownName_(shownName)
    {
        // A name of its own rather than one made from the target's, which
        // could be too long once lengthened.
        for (int attempt = 0; descriptor_ < 0; ++attempt) {
            name_ = ".veltrane-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
            descriptor_ = ::openat(folder_, name_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (descriptor_ < 0 && (errno != EEXIST || attempt == 100))
                fail(Kind::CannotCreate, shownName_, errno);
        }
    }
    ~TemporaryFile()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        if (!renamed_)
            ::unlinkat(folder_, name_.constData(), 0);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int descriptor() const { return descriptor_; }

    void write(std::span<const char> bytes) const { WriteAllBytes(descriptor_, bytes, shownName_); }

    // On the disk before the rename, so that a crash leaves the old file or
    // the new one, never a new name with missing contents. Its metadata too:
    // the owner and mode it took from the old file. File systems that cannot
    // sync say so with EINVAL; they lose nothing by it.
    void finish()
    {
        if (::fsync(descriptor_) != 0 && errno != EINVAL)
            fail(Kind::WriteFailed, shownName_, errno);
        const int descriptor = std::exchange(descriptor_, -1);
        // Network file systems report a failed write as late as this.
        if (::close(descriptor) != 0 && errno != EINTR)
            fail(Kind::WriteFailed, shownName_, errno);
    }

    void renameTo(const QByteArray& target)
    {
        if (::renameat(folder_, name_.constData(), folder_, target.constData()) != 0)
            fail(Kind::CannotCreate, shownName_, errno);
        renamed_ = true;
    }

private:
    int folder_;
    QString shownName_;
    QByteArray name_;
    int descriptor_ = -1;
    bool renamed_ = false;
};

}  // namespace

FileWriteError::FileWriteError(Kind kind, const QString& path, const QString& reason)
    : std::runtime_error(describe(kind, path, reason).toStdString())
    , kind_(kind)
    , path_(MessageText(path))
    , reason_(reason)
{
}

void WriteAllBytes(int descriptor, std::span<const char> bytes, const QString& shownName)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A write that takes no byte and reports no error would be repeated
        // for ever; a regular file that does so is full.
        if (written <= 0)
            fail(Kind::WriteFailed, shownName, written < 0 ? errno : ENOSPC);
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
}

void WriteFileAtomically(const QByteArray& nativePath, std::span<const char> bytes)
{
    const QString shownName = NativeNameText(nativePath);
    if (nativePath.isEmpty())
        throw FileWriteError(Kind::CannotCreate, shownName, QStringLiteral("no file name"));
    // What cannot be replaced is refused before anything is made beside it.
    replaceableTarget(AT_FDCWD, nativePath, shownName);
    const QByteArray target = FollowSymlinks(nativePath);
    // Opened once, so that the new file is made, checked and renamed in the
    // same folder even when a name on the way there changes meanwhile.
    const FileDescriptor folder(::open(FolderOf(target).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen())
        fail(Kind::CannotCreate, shownName, errno);
    const QByteArray name = NameOf(target);
    const bool replacing = replaceableTarget(folder.get(), name, shownName).has_value();
    // A file this user may not write is not replaced either, although renaming
    // the new file over it would succeed here.
    if (replacing && ::faccessat(folder.get(), name.constData(), W_OK, AT_EACCESS) != 0)
        fail(Kind::CannotCreate, shownName, errno);

    // Until it takes the old file's mode, only its owner may read the new one.
    TemporaryFile file(folder.get(), replacing ? 0600 : 0666, shownName);
    file.write(bytes);
    // Looked at again right before the rename: the target may have changed
    // while the bytes were written.
    if (const std::optional<struct stat> old = replaceableTarget(folder.get(), name, shownName))
        keepOwnerAndMode(file.descriptor(), *old, shownName);
    file.finish();
    file.renameTo(name);
}

void WriteFileAtomically(const QString& path, std::span<const char> bytes)
{
    WriteFileAtomically(QFile::encodeName(path), bytes);
}
