/*
 * File helpers for tests. They read a file whole, write one and list every entry in a folder by
 * name. They also feed bytes to ReadCompositionFrom through a real pipe, written piecewise by a
 * second thread, so reads can see partial data and an empty non-blocking pipe.
 */
#include "support/disk_files.h"

#include "files/composition_file.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    // A marker instead of a failure, so a comparison shows which file was unreadable.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(contents), contents.size());
}

QStringList namesIn(const QString& folder)
{
    // Hidden and system entries are included, "." and ".." are left out, and names are sorted.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

std::optional<Composition> compositionFromPipe(const QByteArray& bytes, std::size_t piece,
                                               std::chrono::milliseconds pause, bool nonBlocking)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | (nonBlocking ? O_NONBLOCK : 0)) != 0) {
        ADD_FAILURE() << std::strerror(errno);
        return std::nullopt;
    }
    // Writes piece by piece, pausing before each one, then closes its end so the reader sees end
    // of file.
    std::thread writer([&] {
        const auto size = static_cast<std::size_t>(bytes.size());
        for (std::size_t at = 0; at < size; at += piece) {
            std::this_thread::sleep_for(pause);
            const std::size_t count = std::min(piece, size - at);
            EXPECT_EQ(::write(ends[1], bytes.constData() + at, count), static_cast<ssize_t>(count));
        }
        ::close(ends[1]);
    });
    std::optional<Composition> read;
    try {
        // Reads on this thread while the writer is still producing.
        read = ReadCompositionFrom(ends[0], QStringLiteral("standard input"));
    } catch (const CompositionFileError& error) {
        ADD_FAILURE() << error.what();
    }
    // A reader that stops early leaves the rest in the pipe.
    writer.join();
    ::close(ends[0]);
    return read;
}
