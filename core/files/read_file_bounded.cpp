#include "files/read_file_bounded.h"

#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// qt_error_string, unlike strerror, may be called from the renderer's worker threads.
[[noreturn]] void failWithErrno()
{
    throw FileReadError(qt_error_string(errno).toStdString());
}

// A descriptor that another process set non-blocking (a shared pipe) has
// nothing to read yet; it is waited on as a blocking one would be.
void waitForInput(int descriptor)
{
    pollfd request{descriptor, POLLIN, 0};
    while (::poll(&request, 1, -1) < 0)
        if (errno != EINTR)
            failWithErrno();
}

}  // namespace

FileDescriptor OpenFileForReading(const QString& path)
{
    // Opening a named pipe waits for a writer unless it is non-blocking; once
    // open, reading one without a writer ends at once, so blocking reads are safe.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        failWithErrno();
    {
        FileDescriptor file(fd);
        struct stat status {};
        if (::fstat(fd, &status) != 0)
            failWithErrno();
        if (S_ISDIR(status.st_mode))
            throw FileReadError("is a folder");
        if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
            failWithErrno();
        file.release();
    }
    return FileDescriptor(fd);
}

QByteArray ReadDescriptorBounded(int descriptor, qint64 limit)
{
    QByteArray bytes;
    char chunk[64 * 1024];
    // A pipe hands over what its writer has written so far; only a read of
    // nothing is its end.
    while (bytes.size() < limit) {
        const auto wanted = static_cast<std::size_t>(std::min<qint64>(sizeof chunk, limit - bytes.size()));
        const ssize_t count = ::read(descriptor, chunk, wanted);
        if (count == 0)
            break;
        if (count > 0) {
            bytes.append(chunk, count);
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            waitForInput(descriptor);
        } else if (errno != EINTR) {
            failWithErrno();
        }
    }
    return bytes;
}
