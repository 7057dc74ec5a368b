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
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>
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

std::span<const char> spanOf(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// Everything below a folder by its names as bytes, which QDir cannot list
// when they are no UTF-8: a file with its contents, a symlink with its target,
// a folder with a slash.
std::map<std::string, std::string> bytesBelow(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).native();
        if (entry.is_symlink()) {
            entries[name] = "-> " + fs::read_symlink(entry.path()).native();
        } else if (entry.is_directory()) {
            entries[name + '/'] = {};
        } else {
            std::ifstream file(entry.path(), std::ios::binary);
            entries[name] = std::string(std::istreambuf_iterator<char>(file), {});
        }
    }
    return entries;
}

// Linux names are bytes: written through the byte entry point, a name that is
// no UTF-8 reaches exactly the file it names.
struct ByteNameCase {
    const char* name;
    std::vector<std::string> folders;
    std::vector<std::string> oldFiles;
    std::vector<std::pair<std::string, std::string>> symlinks;  // name, target
    QByteArray target;  // the name written
    std::string written;  // the file that holds the new bytes afterwards
};

void PrintTo(const ByteNameCase& c, std::ostream* out)
{
    *out << c.name;
}

const std::vector<ByteNameCase> ByteNameCases = {
    {"a new file", {}, {}, {}, "\xFF\xFE.bmp", "\xFF\xFE.bmp"},
    {"an old file replaced", {}, {"\xE9t\xE9.png"}, {}, "\xE9t\xE9.png", "\xE9t\xE9.png"},
    {"a file in a folder", {"d\xFF"}, {}, {}, "d\xFF/\xFE.bmp", "d\xFF/\xFE.bmp"},
    {"a symlink to an old file", {}, {"f\xFE.bmp"}, {{"l\xFF.bmp", "f\xFE.bmp"}}, "l\xFF.bmp", "f\xFE.bmp"},
    {"a dangling symlink", {}, {}, {{"l\xFE.bmp", "\xFF.bmp"}}, "l\xFE.bmp", "\xFF.bmp"},
};

class AtomicFileByteNames : public ::testing::TestWithParam<ByteNameCase> {
protected:
    // QTemporaryDir cannot remove what it cannot name.
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    QTemporaryDir root_;
    const std::filesystem::path folder_ = QFile::encodeName(root_.path()).toStdString();
};

TEST_P(AtomicFileByteNames, ReachExactlyTheFileNamed)
{
    const ByteNameCase& c = GetParam();
    ASSERT_TRUE(root_.isValid());
    for (const std::string& name : c.folders)
        std::filesystem::create_directory(folder_ / name);
    for (const std::string& name : c.oldFiles)
        std::ofstream(folder_ / name, std::ios::binary) << "old contents";
    for (const auto& [name, target] : c.symlinks)
        std::filesystem::create_symlink(target, folder_ / name);
    std::map<std::string, std::string> expected = bytesBelow(folder_);
    const QByteArray picture = "new picture";

    WriteFileAtomically(QByteArray::fromStdString(folder_.native()) + '/' + c.target, spanOf(picture));

    expected[c.written] = picture.toStdString();
    EXPECT_EQ(bytesBelow(folder_), expected);
}

INSTANTIATE_TEST_SUITE_P(AtomicFile, AtomicFileByteNames, ::testing::ValuesIn(ByteNameCases), NamedAfterCase);

// However it is given, a name is shown on one line: bytes that are no UTF-8
// and control characters as escapes.
TEST(AtomicFileNames, AFailureShowsTheNameOnOneLine)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QByteArray folder = QFile::encodeName(root.path());
    const QString shownFolder = root.path();
    const QByteArray picture = "new picture";
    const struct {
        const char* name;
        std::function<void()> write;
        QString shown;
    } cases[] = {
        {"bytes that are no UTF-8",
         [&] { WriteFileAtomically(folder + "/no\xFF\nfolder/x.bmp", spanOf(picture)); },
         shownFolder + QStringLiteral("/no\\xFF\\nfolder/x.bmp")},
        {"a name as Qt holds it",
         [&] { WriteFileAtomically(root.path() + QStringLiteral("/no\n\x1B[2Jfolder/x.bmp"), spanOf(picture)); },
         shownFolder + QStringLiteral("/no\\n\\u001B[2Jfolder/x.bmp")},
    };
    for (const auto& c : cases) {
        try {
            c.write();
            ADD_FAILURE() << c.name << ": the write succeeded";
        } catch (const FileWriteError& error) {
            EXPECT_EQ(error.kind(), FileWriteError::Kind::CannotCreate) << c.name;
            EXPECT_EQ(error.path(), c.shown) << c.name;
            EXPECT_EQ(QString::fromUtf8(error.what()),
                      QStringLiteral("cannot create ") + c.shown + QStringLiteral(": No such file or directory"))
                << c.name;
        }
    }
}

}  // namespace
