#include "files/atomic_file.h"
#include "files/unfinished_files.h"
#include "support/disk_files.h"
#include "support/test_names.h"
#include "support/tmpfs_mount.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <acl/libacl.h>

#include <cerrno>
#include <cstdlib>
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

// The access ACL in its long form, or "" where the file has none beyond its
// mode.
std::string aclOf(const QByteArray& path)
{
    const acl_t acl = acl_get_file(path.constData(), ACL_TYPE_ACCESS);
    if (acl == nullptr)
        return "<" + std::string(std::strerror(errno)) + ">";
    std::string text;
    if (acl_equiv_mode(acl, nullptr) != 0) {
        char* shown = acl_to_any_text(acl, nullptr, ',', 0);
        text = shown;
        acl_free(shown);
    }
    acl_free(acl);
    return text;
}

bool setAcl(const QByteArray& path, acl_type_t type, const char* text)
{
    const acl_t acl = acl_from_text(text);
    const bool set = acl != nullptr && acl_set_file(path.constData(), type, acl) == 0;
    acl_free(acl);
    return set;
}

std::map<std::string, std::string> attributesOf(const QByteArray& path)
{
    std::map<std::string, std::string> attributes;
    char names[4096];
    const ssize_t length = ::listxattr(path.constData(), names, sizeof names);
    for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
        char value[4096];
        const ssize_t size = ::getxattr(path.constData(), names + at, value, sizeof value);
        attributes[names + at] = size >= 0 ? std::string(value, static_cast<std::size_t>(size)) : "<unreadable>";
    }
    return attributes;
}

// What a file holds besides its bytes, as far as a save must keep it.
struct Kept {
    mode_t mode;
    std::string acl;
    std::map<std::string, std::string> attributes;

    bool operator==(const Kept&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Kept& kept)
{
    out << "mode " << std::oct << kept.mode << std::dec << ", ACL \"" << kept.acl << "\", attributes";
    for (const auto& [name, value] : kept.attributes)
        out << ' ' << name << '=' << value;
    return out;
}

Kept keptOf(const QByteArray& path)
{
    struct stat status {};
    ::stat(path.constData(), &status);
    return {status.st_mode & 07777, aclOf(path), attributesOf(path)};
}

struct KeptCase {
    const char* name;
    mode_t mode;
    const char* acl;            // the old file's, or nullptr
    const char* attribute;      // a user. attribute's value on the old file, or nullptr
    const char* folderDefault;  // the folder's default ACL, set after the old file was made, or nullptr
};

void PrintTo(const KeptCase& c, std::ostream* out)
{
    *out << c.name;
}

const std::vector<KeptCase> KeptCases = {
    // The mask is the group's bits in the mode: it must not become the group's entry.
    {"an ACL that gives another user more than the group", 0644, "u::rw-,u:nobody:rw-,g::r--,m::r--,o::r--", nullptr,
     nullptr},
    {"an ACL with a named group and a mask wider than the group", 0660, "u::rw-,g::---,g:nogroup:rw-,m::rw-,o::---",
     nullptr, nullptr},
    {"a user attribute", 0640, nullptr, "keep me", nullptr},
    {"an ACL and a user attribute", 0664, "u::rw-,u:nobody:r--,g::rw-,m::rw-,o::r--", "\x01 binary\xFF", nullptr},
    // The new file must not keep what it took from its folder.
    {"no ACL in a folder with a default ACL", 0644, nullptr, nullptr, "u::rwx,u:nobody:rwx,g::r-x,m::rwx,o::r-x"},
};

// On the build folder's file system: a tmpfs may store no user. attributes.
class AtomicFileKeeps : public ::testing::TestWithParam<KeptCase> {
protected:
    QTemporaryDir root_{QDir::currentPath() + QStringLiteral("/kept-XXXXXX")};
};

TEST_P(AtomicFileKeeps, TheOldFilesModeAclAndAttributes)
{
    const KeptCase& c = GetParam();
    ASSERT_TRUE(root_.isValid());
    const QByteArray folder = QFile::encodeName(root_.path());
    const QByteArray path = folder + "/picture.bmp";
    writeFile(QFile::decodeName(path), "old picture");
    ASSERT_EQ(::chmod(path.constData(), c.mode), 0);
    if (::setxattr(path.constData(), "user.probe", "1", 1, 0) != 0 || ::removexattr(path.constData(), "user.probe") != 0)
        GTEST_SKIP() << "this file system stores no user attributes: " << std::strerror(errno);
    if (c.acl && !setAcl(path, ACL_TYPE_ACCESS, c.acl))
        GTEST_SKIP() << "this file system stores no ACL: " << std::strerror(errno);
    if (c.attribute) {
        ASSERT_EQ(::setxattr(path.constData(), "user.note", c.attribute, std::strlen(c.attribute), 0), 0);
    }
    if (c.folderDefault && !setAcl(folder, ACL_TYPE_DEFAULT, c.folderDefault))
        GTEST_SKIP() << "this file system stores no default ACL: " << std::strerror(errno);
    const Kept before = keptOf(path);
    ASSERT_EQ(before.acl.empty(), c.acl == nullptr) << before;

    const QByteArray picture = "new picture";
    WriteFileAtomically(path, spanOf(picture));

    EXPECT_EQ(contentsOf(QFile::decodeName(path)), picture);
    EXPECT_EQ(keptOf(path), before);
    EXPECT_EQ(namesIn(root_.path()), QStringList{QStringLiteral("picture.bmp")});
}

INSTANTIATE_TEST_SUITE_P(AtomicFile, AtomicFileKeeps, ::testing::ValuesIn(KeptCases), NamedAfterCase);

// A stop removes the temporaries that have names, keeps what took its name
// before and lets nothing be made or take its name after. In a process of
// its own, since a stop lasts for the rest of the program.
TEST(UnfinishedFiles, AStopRemovesNamedTemporariesAndPlacesNoMore)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const int folder = ::open(QFile::encodeName(root.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    const auto make = [folder](const char* name) {
        return CreateTemporary(folder, name, [=] { return ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL, 0600); });
    };
    const auto place = [folder](const char* name, const char* target) {
        return PlaceTemporary(folder, name, [=] { return ::renameat(folder, name, folder, target) == 0; });
    };
    const auto exists = [folder](const char* name) { return ::faccessat(folder, name, F_OK, 0) == 0; };
    EXPECT_EXIT(
        {
            const bool made = make(".unfinished") >= 0 && make(".finished") >= 0 && place(".finished", "done.bmp");
            const long long placed = StopSaving();
            const bool placedAfter = place(".unfinished", "late.bmp");
            const int placeError = errno;
            const bool madeAfter = make(".later") >= 0;
            const int makeError = errno;
            const bool right = made && placed == 1 && !placedAfter && placeError == ECANCELED && !madeAfter &&
                               makeError == ECANCELED && exists("done.bmp") && !exists(".unfinished") &&
                               !exists("late.bmp") && !exists(".later");
            std::_Exit(right ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    ::close(folder);
}

// A folder that takes no new file is named, not the file, which may well be
// writable itself; the error still carries the file's name for the window's Save.
TEST(AtomicFileFolders, AFolderThatTakesNoNewFileIsNamed)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString disk = root.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    TmpfsMount mount(disk, "size=64k");
    if (!mount.mounted()) {
        GTEST_SKIP() << "cannot mount a tmpfs here (" << mount.failure() << "); that needs root";
    }
    ASSERT_TRUE(mount.remountReadOnly()) << std::strerror(errno);
    const QString path = disk + QStringLiteral("/new.bmp");
    const QByteArray picture = "new picture";
    try {
        WriteFileAtomically(path, spanOf(picture));
        ADD_FAILURE() << "the write succeeded";
    } catch (const FileWriteError& error) {
        EXPECT_EQ(error.kind(), FileWriteError::Kind::CannotCreate);
        EXPECT_EQ(error.path(), path);
        EXPECT_EQ(error.folder(), disk + QLatin1Char('/'));
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("cannot create a file in %1/: Read-only file system").arg(disk));
        EXPECT_EQ(error.cause(), QStringLiteral("cannot create a file in %1/: Read-only file system").arg(disk));
    }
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
