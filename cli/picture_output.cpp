#include "cli/picture_output.h"

#include "files/atomic_file.h"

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

void writeAll(int descriptor, const QByteArray& bytes, const QString& path)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, data, static_cast<std::size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw FileWriteError(Kind::WriteFailed, path, systemReason(errno));
        }
        data += written;
        left -= written;
    }
}

bool isStreamNode(const QString& path)
{
    struct stat status {};
    if (::stat(path.toLocal8Bit().constData(), &status) != 0)
        return false;
    return S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode);
}

void writeToStreamNode(const QString& path, const QByteArray& bytes)
{
    // Without O_NONBLOCK, opening a FIFO waits for a reader for ever.
    const int descriptor = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        const int error = errno;
        throw FileWriteError(Kind::CannotCreate, path,
                             error == ENXIO ? QStringLiteral("no process reads from it") : systemReason(error));
    }
    // Once a reader is there, a full pipe should make us wait for it, not fail.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0)
        ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    try {
        writeAll(descriptor, bytes, path);
    } catch (...) {
        ::close(descriptor);
        throw;
    }
    if (::close(descriptor) != 0 && errno != EINTR)
        throw FileWriteError(Kind::WriteFailed, path, systemReason(errno));
}

}  // namespace

void WritePictureOutput(const QString& path, const QByteArray& bytes)
{
    if (path == QLatin1String("-")) {
        writeAll(STDOUT_FILENO, bytes, QStringLiteral("standard output"));
        return;
    }
    if (isStreamNode(path)) {
        writeToStreamNode(path, bytes);
        return;
    }
    WriteFileAtomically(path, std::span<const char>(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}
