#include "cli/picture_output.h"

#include "cli/file_descriptor.h"
#include "cli/file_identity.h"
#include "files/atomic_file.h"
#include "files/native_name.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Kind = FileWriteError::Kind;

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

void writeAll(int descriptor, const QByteArray& bytes, const QString& shownName)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, data, static_cast<std::size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw FileWriteError(Kind::WriteFailed, shownName, systemReason(errno));
        }
        data += written;
        left -= written;
    }
}

QString nodeKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("is a folder");
    if (S_ISBLK(mode))
        return QStringLiteral("is a block device");
    if (S_ISSOCK(mode))
        return QStringLiteral("is a socket");
    return QStringLiteral("is not a regular file");
}

void writeToStreamNode(const QByteArray& path, const QByteArray& bytes, const QString& shownName)
{
    // Without O_NONBLOCK, opening a FIFO waits for a reader for ever.
    FileDescriptor stream(::open(path.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!stream.isOpen()) {
        const int error = errno;
        throw FileWriteError(Kind::CannotCreate, shownName,
                             error == ENXIO ? QStringLiteral("no process reads from it") : systemReason(error));
    }
    if (::isatty(stream.get()))
        throw FileWriteError(Kind::CannotCreate, shownName,
                             QStringLiteral("is a terminal; redirect the picture to a file or pipe it to a program"));
    // Once a reader is there, a full pipe should make us wait for it, not fail.
    const int flags = ::fcntl(stream.get(), F_GETFL);
    if (flags >= 0)
        ::fcntl(stream.get(), F_SETFL, flags & ~O_NONBLOCK);
    writeAll(stream.get(), bytes, shownName);
    if (::close(stream.release()) != 0 && errno != EINTR)
        throw FileWriteError(Kind::WriteFailed, shownName, systemReason(errno));
}

// The new file, made beside the target in its folder, and removed again
// unless it took the target's place.
class ReplacementFile {
public:
    ReplacementFile(int folder, const QByteArray& targetName, const QString& shownName)
        : folder_(folder), shownName_(shownName)
    {
        // An unused name, as a temporary file gets; the mode is the one a new
        // file of this user gets (0666 less the umask).
        for (int attempt = 0; attempt < 100 && descriptor_ < 0; ++attempt) {
            name_ = targetName + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
            descriptor_ = ::openat(folder_, name_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (descriptor_ < 0 && errno != EEXIST)
                break;
        }
        if (descriptor_ < 0)
            throw FileWriteError(Kind::CannotCreate, shownName_, systemReason(errno));
    }

    ~ReplacementFile()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        if (!placed_)
            ::unlinkat(folder_, name_.constData(), 0);
    }

    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    int descriptor() const { return descriptor_; }

    // On disk before its name replaces the old file, so that a crash leaves
    // the old contents or the new, never an empty file.
    void finish()
    {
        if (::fdatasync(descriptor_) != 0)
            throw FileWriteError(Kind::WriteFailed, shownName_, systemReason(errno));
        const int descriptor = descriptor_;
        descriptor_ = -1;
        if (::close(descriptor) != 0 && errno != EINTR)
            throw FileWriteError(Kind::WriteFailed, shownName_, systemReason(errno));
    }

    void replace(const QByteArray& targetName)
    {
        if (::renameat(folder_, name_.constData(), folder_, targetName.constData()) != 0)
            throw FileWriteError(Kind::CannotCreate, shownName_, systemReason(errno));
        placed_ = true;
    }

private:
    int folder_;
    QString shownName_;
    QByteArray name_;
    int descriptor_ = -1;
    bool placed_ = false;
};

// The new file takes the old one's owner, group and mode, so that root saving
// over another user's file does not take it from them. Only what differs is
// changed: file systems without owners (vfat) refuse even a no-op change.
void keepOwnerAndMode(int descriptor, const struct stat& old, const QString& shownName)
{
    struct stat written {};
    if (::fstat(descriptor, &written) != 0)
        throw FileWriteError(Kind::CannotCreate, shownName, systemReason(errno));
    const bool otherOwner = written.st_uid != old.st_uid || written.st_gid != old.st_gid;
    if (otherOwner && ::fchown(descriptor, old.st_uid, old.st_gid) != 0)
        throw FileWriteError(Kind::CannotCreate, shownName, systemReason(errno));
    // Changing the owner clears the set-user and set-group bits, so the mode comes after it.
    const mode_t mode = old.st_mode & 07777;
    if ((otherOwner || (written.st_mode & 07777) != mode) && ::fchmod(descriptor, mode) != 0)
        throw FileWriteError(Kind::CannotCreate, shownName, systemReason(errno));
}

// `target` has no symlink as its last component. The folder is opened once,
// so the new file is made, checked and renamed in the same folder even when
// a name on the way there changes meanwhile.
void replaceFile(const QByteArray& target, const QByteArray& bytes, const QString& shownName)
{
    const FileDescriptor folder(::open(FolderOf(target).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen())
        throw FileWriteError(Kind::CannotCreate, shownName, systemReason(errno));
    const QByteArray name = NameOf(target);
    struct stat old {};
    const bool replacing = ::fstatat(folder.get(), name.constData(), &old, 0) == 0;
    // A file this user may not write is not replaced either, although renaming
    // the new file over it would succeed.
    if (replacing && ::faccessat(folder.get(), name.constData(), W_OK, AT_EACCESS) != 0)
        throw FileWriteError(Kind::CannotCreate, shownName, systemReason(errno));

    ReplacementFile file(folder.get(), name, shownName);
    writeAll(file.descriptor(), bytes, shownName);
    if (replacing)
        keepOwnerAndMode(file.descriptor(), old, shownName);
    file.finish();
    file.replace(name);
}

}  // namespace

void WritePictureOutput(const QByteArray& path, const QByteArray& bytes)
{
    if (path == "-") {
        writeAll(STDOUT_FILENO, bytes, QStringLiteral("standard output"));
        return;
    }
    const QString shownName = NativeNameText(path);
    const QByteArray target = FollowSymlinks(path);
    struct stat status {};
    if (::stat(target.constData(), &status) == 0) {
        if (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode)) {
            writeToStreamNode(target, bytes, shownName);
            return;
        }
        // Renaming a file over a folder, socket or block device would destroy the node.
        if (!S_ISREG(status.st_mode))
            throw FileWriteError(Kind::CannotCreate, shownName, nodeKind(status.st_mode));
    } else if (errno == ELOOP) {
        throw FileWriteError(Kind::CannotCreate, shownName, systemReason(ELOOP));
    }
    replaceFile(target, bytes, shownName);
}

void MakeOutputFolder(const QByteArray& folder)
{
    const auto fail = [&](int error) { return FileWriteError(Kind::CannotCreate, NativeNameText(folder), systemReason(error)); };
    // Each folder on the way, as mkdir -p makes them; one that exists is fine.
    for (qsizetype slash = folder.indexOf('/', 1); slash >= 0; slash = folder.indexOf('/', slash + 1)) {
        if (::mkdir(folder.left(slash).constData(), 0777) != 0 && errno != EEXIST)
            throw fail(errno);
    }
    if (::mkdir(folder.constData(), 0777) != 0 && errno != EEXIST)
        throw fail(errno);
    struct stat status {};
    if (::stat(folder.constData(), &status) != 0)
        throw fail(errno);
    if (!S_ISDIR(status.st_mode))
        throw fail(ENOTDIR);
}
