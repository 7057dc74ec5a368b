#include "files/atomic_file.h"

#include "files/file_descriptor.h"
#include "files/file_ownership.h"
#include "files/message_text.h"
#include "files/native_name.h"
#include "files/unfinished_files.h"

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

QString cannotCreateIn(const QString& folder, const QString& reason)
{
    return QStringLiteral("cannot create a file in %1: %2").arg(folder, reason);
}

QString describe(Kind kind, const QString& path, const QString& reason, const QString& folder)
{
    if (!folder.isEmpty())
        return MessageText(cannotCreateIn(folder, reason));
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

// The regular file the new one replaces, open for reading its ownership, or
// none when the name is free. Looked at again right before the rename: the
// target may have changed while the bytes were written.
FileDescriptor openReplaced(int folder, const QByteArray& name, const QString& shownName)
{
    if (!replaceableTarget(folder, name, shownName))
        return FileDescriptor(-1);
    // Not blocking on a lease another program holds; not following a
    // symlink put there meanwhile.
    const int old = ::openat(folder, name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (old < 0) {
        if (errno == ENOENT)
            return FileDescriptor(-1);
        fail(Kind::CannotCreate, shownName, errno);
    }
    struct stat status {};
    if (::fstat(old, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int error = errno;
        ::close(old);
        throw FileWriteError(Kind::CannotCreate, shownName,
                             S_ISREG(status.st_mode) ? qt_error_string(error) : nodeKind(status.st_mode));
    }
    return FileDescriptor(old);
}

// Read access lets the folder be synced once the file has its name; a
// folder this user may only write into and search is still written to.
int openFolder(const QByteArray& path)
{
    const int folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0 || errno != EACCES)
        return folder;
    return ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// The new name on the disk: without it a power cut can take back a save
// reported as done. File systems that cannot sync say so with EINVAL, and a
// folder opened only as a path (EBADF) cannot be synced.
void syncFolder(int folder, const QString& shownName)
{
    if (::fsync(folder) != 0 && errno != EINVAL && errno != EBADF)
        fail(Kind::WriteFailed, shownName, errno);
}

QString folderText(const QByteArray& folder)
{
    const QString shown = NativeNameText(folder);
    return shown.endsWith(QLatin1Char('/')) ? shown : shown + QLatin1Char('/');
}

// A new file in the target's folder, removed again unless it took the
// target's name. Where the file system allows, it has no name at all until it
// is complete, so that not even a process killed outright leaves it behind.
class TemporaryFile {
public:
    TemporaryFile(int folder, mode_t mode, const QString& shownName, const QString& shownFolder)
        : folder_(folder), shownName_(shownName)
    {
        descriptor_ = ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (descriptor_ < 0 && !unnamedUnsupported(errno))
            failInFolder(shownFolder);
        // A name of its own rather than one made from the target's, which
        // could be too long once lengthened.
        for (int attempt = 0; descriptor_ < 0; ++attempt) {
            name_ = freshName();
            descriptor_ = CreateTemporary(folder_, name_, [&] {
                return ::openat(folder_, name_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            });
            if (descriptor_ < 0 && (errno != EEXIST || attempt == 100))
                failInFolder(shownFolder);
        }
    }
    ~TemporaryFile()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        if (!placed_ && !name_.isEmpty())
            RemoveTemporary(folder_, name_);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int descriptor() const { return descriptor_; }

    void write(std::span<const char> bytes) const { WriteAllBytes(descriptor_, bytes, shownName_); }

    // On the disk before the rename, so that a crash leaves the old file or
    // the new one, never a new name with missing contents. Its metadata too
    // (fsync, not fdatasync): the owner, mode, ACL and attributes it took
    // from the old file. File systems that cannot sync say so with EINVAL;
    // they lose nothing by it.
    // A file with a name is closed here; one without keeps its descriptor
    // to be linked by.
    void sync()
    {
        if (::fsync(descriptor_) != 0 && errno != EINVAL)
            fail(Kind::WriteFailed, shownName_, errno);
        if (!name_.isEmpty())
            close();
    }

    void placeAs(const QByteArray& target)
    {
        if (!PlaceTemporary(folder_, name_, [&] { return name_.isEmpty() ? linkAndRename(target) : rename(target); }))
            fail(Kind::CannotCreate, shownName_, errno);
        placed_ = true;
        if (descriptor_ >= 0)
            close();
    }

private:
    static bool unnamedUnsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

    static QByteArray freshName()
    {
        return ".veltrane-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    }

    void close()
    {
        const int descriptor = std::exchange(descriptor_, -1);
        // Network file systems report a failed write as late as this.
        if (::close(descriptor) != 0 && errno != EINTR)
            fail(Kind::WriteFailed, shownName_, errno);
    }

    [[noreturn]] void failInFolder(const QString& shownFolder) const
    {
        throw FileWriteError(Kind::CannotCreate, shownName_, qt_error_string(errno), shownFolder);
    }

    bool rename(const QByteArray& target) const
    {
        return ::renameat(folder_, name_.constData(), folder_, target.constData()) == 0;
    }

    // A name cannot be linked over an existing file, so the complete file
    // is linked under a fresh name first and renamed from there.
    bool linkAndRename(const QByteArray& target) const
    {
        const QByteArray open = "/proc/self/fd/" + QByteArray::number(descriptor_);
        for (int attempt = 0;; ++attempt) {
            const QByteArray name = freshName();
            // Without /proc, AT_EMPTY_PATH does the same for a process allowed to.
            const bool linked =
                ::linkat(AT_FDCWD, open.constData(), folder_, name.constData(), AT_SYMLINK_FOLLOW) == 0 ||
                (errno == ENOENT && ::linkat(descriptor_, "", folder_, name.constData(), AT_EMPTY_PATH) == 0);
            if (!linked) {
                if (errno != EEXIST || attempt == 100)
                    return false;
                continue;
            }
            if (::renameat(folder_, name.constData(), folder_, target.constData()) == 0)
                return true;
            const int error = errno;
            ::unlinkat(folder_, name.constData(), 0);
            errno = error;
            return false;
        }
    }

    int folder_;
    QString shownName_;
    QByteArray name_;  // empty while it has none
    int descriptor_ = -1;
    bool placed_ = false;
};

}  // namespace

FileWriteError::FileWriteError(Kind kind, const QString& path, const QString& reason, const QString& folder)
    : std::runtime_error(describe(kind, path, reason, folder).toStdString())
    , kind_(kind)
    , path_(MessageText(path))
    , reason_(reason)
    , folder_(MessageText(folder))
{
}

QString FileWriteError::cause() const
{
    return folder_.isEmpty() ? reason_ : cannotCreateIn(folder_, reason_);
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
    const FileDescriptor folder(openFolder(FolderOf(target)));
    if (!folder.isOpen())
        fail(Kind::CannotCreate, shownName, errno);
    const QByteArray name = NameOf(target);
    const bool replacing = replaceableTarget(folder.get(), name, shownName).has_value();
    // A file this user may not write is not replaced either, although renaming
    // the new file over it would succeed here.
    if (replacing && ::faccessat(folder.get(), name.constData(), W_OK, AT_EACCESS) != 0)
        fail(Kind::CannotCreate, shownName, errno);

    // Until it takes the old file's mode, only its owner may read the new one.
    TemporaryFile file(folder.get(), replacing ? 0600 : 0666, shownName, folderText(FolderOf(target)));
    file.write(bytes);
    if (const FileDescriptor old = openReplaced(folder.get(), name, shownName); old.isOpen())
        KeepOwnership(old.get(), file.descriptor(), shownName);
    file.sync();
    file.placeAs(name);
    syncFolder(folder.get(), shownName);
}

void WriteFileAtomically(const QString& path, std::span<const char> bytes)
{
    WriteFileAtomically(QFile::encodeName(path), bytes);
}
