/*
 * Tells whether a file still holds the bytes this program last read or wrote. FileStatus captures
 * device, inode, size and both times through stat. FileVersion keeps a SHA-256 of the bytes and,
 * once it is known, the status. compareWith checks the status first, then the size, and reads and
 * hashes the file only when the status differs.
 */
#include "files/file_version.h"

#include "files/file_descriptor.h"
#include "files/read_file_bounded.h"

#include <QCryptographicHash>
#include <QFile>

#include <fcntl.h>

#include <cerrno>

namespace {

QByteArray hashOf(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// FileStatus compares the modification and change times field by field with this.
bool operator==(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

FileStatus FileStatus::of(const struct stat& status)
{
    return {status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

bool FileStatus::operator==(const FileStatus& other) const
{
    return device == other.device && inode == other.inode && size == other.size && modified == other.modified &&
           changed == other.changed;
}

std::optional<FileStatus> StatusOf(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileStatus::of(status);
}

FileVersion::FileVersion(QByteArrayView bytes, std::optional<FileStatus> statusBefore)
    : hash_(hashOf(bytes)), size_(bytes.size()), status_(statusBefore)
{
}

FileVersion::OnDisk FileVersion::compareWith(const QString& path)
{
    // Opened without waiting, as a pipe put in the file's place would make
    // the open wait for a writer; only a regular file is read.
    const FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen())
        return errno == ENOENT || errno == ENOTDIR ? OnDisk::Gone : OnDisk::Changed;
    struct stat now {};
    if (::fstat(file.get(), &now) != 0 || !S_ISREG(now.st_mode))
        return OnDisk::Changed;
    const FileStatus status = FileStatus::of(now);
    // With no status kept, as after a write, this never matches, and the file is read.
    if (status_ == status)
        return OnDisk::Unchanged;
    // A different size settles the question without reading.
    if (now.st_size != size_)
        return OnDisk::Changed;
    QByteArray bytes;
    try {
        // One byte more than known tells a file that grew meanwhile.
        bytes = ReadDescriptorBounded(file.get(), size_ + 1);
    } catch (const FileReadError&) {
        return OnDisk::Changed;
    }
    if (hashOf(bytes) != hash_)
        return OnDisk::Changed;
    // The new status is kept only after the hash agrees, so the next comparison can take the fast
    // path.
    status_ = status;
    return OnDisk::Unchanged;
}
