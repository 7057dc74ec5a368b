#include "cli/picture_output.h"

#include "files/atomic_file.h"
#include "files/file_descriptor.h"
#include "files/native_name.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Kind = FileWriteError::Kind;

void writeToStreamNode(const QByteArray& path, std::span<const char> bytes)
{
    const QString shownName = NativeNameText(path);
    // Without O_NONBLOCK, opening a FIFO waits for a reader for ever.
    FileDescriptor stream(::open(path.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!stream.isOpen()) {
        const int error = errno;
        throw FileWriteError(Kind::CannotCreate, shownName,
                             error == ENXIO ? QStringLiteral("no process reads from it") : qt_error_string(error));
    }
    if (::isatty(stream.get()))
        throw FileWriteError(Kind::CannotCreate, shownName,
                             QStringLiteral("is a terminal; redirect the picture to a file or pipe it to a program"));
    // Once a reader is there, a full pipe should make us wait for it, not fail.
    const int flags = ::fcntl(stream.get(), F_GETFL);
    if (flags >= 0)
        ::fcntl(stream.get(), F_SETFL, flags & ~O_NONBLOCK);
    WriteAllBytes(stream.get(), bytes, shownName);
    if (::close(stream.release()) != 0 && errno != EINTR)
        throw FileWriteError(Kind::WriteFailed, shownName, qt_error_string(errno));
}

}  // namespace

void WritePictureOutput(const QByteArray& path, const QByteArray& bytes)
{
    const std::span<const char> picture(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (path == "-") {
        WriteAllBytes(STDOUT_FILENO, picture, QStringLiteral("standard output"));
        return;
    }
    // Followed through symlinks: a link to /dev/stdout names that stream too.
    struct stat status {};
    if (::stat(path.constData(), &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode))) {
        writeToStreamNode(path, picture);
        return;
    }
    WriteFileAtomically(path, picture);
}

void MakeOutputFolder(const QByteArray& folder)
{
    const auto fail = [&](int error) {
        return FileWriteError(Kind::CannotCreate, NativeNameText(folder), qt_error_string(error));
    };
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
