#include "files/atomic_file.h"
#include "support/disk_files.h"
#include "support/test_names.h"
#include "support/tmpfs_mount.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

enum class Disk { Full, AlmostFull, ReadOnly };

struct WriteFailureCase {
    const char* name;
    Disk disk;
    qsizetype size;  // of the new file
    bool existingFile;
    int error;  // the errno whose text the reason must be
    FileWriteError::Kind kind;
};

void PrintTo(const WriteFailureCase& c, std::ostream* out)
{
    *out << c.name;
}

// What an almost full disk has left: less than the files written to it.
constexpr qint64 SpaceLeft = 8 * 1024;

// Small files wait in a buffer before they reach the disk, large ones are
// written in pieces; both must fail with the system's cause, also when part
// of the file found room.
const std::vector<WriteFailureCase> WriteFailureCases = {
    {"a small file over an old one on an almost full disk", Disk::AlmostFull, 12 * 1024, true, ENOSPC,
     FileWriteError::Kind::WriteFailed},
    {"a large file over an old one on an almost full disk", Disk::AlmostFull, 1024 * 1024, true, ENOSPC,
     FileWriteError::Kind::WriteFailed},
    {"a small file over an old one on a full disk", Disk::Full, 100, true, ENOSPC, FileWriteError::Kind::WriteFailed},
    {"a large file over an old one on a full disk", Disk::Full, 1024 * 1024, true, ENOSPC,
     FileWriteError::Kind::WriteFailed},
    {"a small new file on a full disk", Disk::Full, 100, false, ENOSPC, FileWriteError::Kind::WriteFailed},
    {"a small file over an old one on a read-only disk", Disk::ReadOnly, 100, true, EROFS,
     FileWriteError::Kind::CannotCreate},
    {"a large file over an old one on a read-only disk", Disk::ReadOnly, 1024 * 1024, true, EROFS,
     FileWriteError::Kind::CannotCreate},
    {"a small new file on a read-only disk", Disk::ReadOnly, 100, false, EROFS, FileWriteError::Kind::CannotCreate},
};

unsigned long long freeBlocks(const QString& folder)
{
    struct statvfs info {};
    return ::statvfs(QFile::encodeName(folder).constData(), &info) == 0 ? info.f_bfree : 0;
}

class AtomicFileFailure : public ::testing::TestWithParam<WriteFailureCase> {};

TEST_P(AtomicFileFailure, SaysTheSystemsCauseAndKeepsTheOldFile)
{
    const WriteFailureCase& c = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString disk = root.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    TmpfsMount mount(disk, c.disk == Disk::ReadOnly ? "size=4m" : "size=64k");
    if (!mount.mounted()) {
        GTEST_SKIP() << "cannot mount a tmpfs here (" << mount.failure() << "); that needs root";
    }
    const QString path = disk + QStringLiteral("/picture.png");
    const QByteArray oldContents = "an older file that must survive\n";
    if (c.existingFile)
        writeFile(path, oldContents);
    if (c.disk == Disk::ReadOnly) {
        ASSERT_TRUE(mount.remountReadOnly()) << std::strerror(errno);
    } else {
        mount.fill(c.disk == Disk::AlmostFull ? SpaceLeft : 0);
    }
    ASSERT_FALSE(HasFatalFailure());
    const QStringList namesBefore = namesIn(disk);
    const unsigned long long freeBefore = freeBlocks(disk);

    const QByteArray bytes(c.size, 'n');
    try {
        WriteFileAtomically(path, std::span<const char>(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        ADD_FAILURE() << "the write succeeded";
    } catch (const FileWriteError& error) {
        EXPECT_EQ(error.reason().toStdString(), std::strerror(c.error));
        EXPECT_EQ(error.kind(), c.kind);
        EXPECT_EQ(error.path(), path);
        EXPECT_TRUE(std::string(error.what()).ends_with(std::string(": ") + std::strerror(c.error))) << error.what();
    }
    EXPECT_EQ(namesIn(disk), namesBefore) << "a temporary file was left behind";
    EXPECT_EQ(freeBlocks(disk), freeBefore) << "the unfinished file still takes space";
    if (c.existingFile) {
        EXPECT_EQ(contentsOf(path), oldContents);
    }
}

INSTANTIATE_TEST_SUITE_P(AtomicFile, AtomicFileFailure, ::testing::ValuesIn(WriteFailureCases), NamedAfterCase);

}  // namespace
