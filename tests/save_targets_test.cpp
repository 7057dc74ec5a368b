/*
 * Checks what saving a picture does when the target name holds a device, FIFO, socket, symlink,
 * hard link or another user's file. Each case either refuses with "cannot be created" or writes
 * only the name its table row gives, and every other node in its folder must stay exactly as it
 * was. The parameterized test lets prepare build the nodes, skipping the case when root or the
 * helper is missing. It then snapshots the folder with nodesIn, saves as this user or as the
 * unprivileged user, and compares a fresh snapshot with the expected one. A second test checks
 * that control characters in an unsaveable path show up escaped in the error text.
 */
#include "files/picture_file.h"
#include "support/disk_files.h"
#include "support/save_helper.h"
#include "support/test_names.h"
#include "support/test_pictures.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// What lies at one name, the symlink itself rather than where it leads.
struct Node {
    mode_t mode = 0;  // type and permission bits
    uid_t owner = 0;
    gid_t group = 0;
    // Stays 0 for every other node type, so a non-device's st_rdev can never make two snapshots
    // differ.
    dev_t device = 0;  // of a device node
    QByteArray linkTarget;
    QByteArray contents;  // of a regular file

    // Memberwise equality: two snapshots match only if every field, contents included, is
    // identical, which the final whole-folder comparison relies on.
    bool operator==(const Node&) const = default;
};

// Lets gtest print a Node in failure messages. The mode is printed in octal, so 100644 reads as a
// regular file with 644 permissions. Only the first 12 content bytes are shown, hex-encoded.
std::ostream& operator<<(std::ostream& out, const Node& node)
{
    out << "mode " << std::oct << node.mode << std::dec << ", owner " << node.owner << ':' << node.group;
    if (S_ISCHR(node.mode) || S_ISBLK(node.mode))
        out << ", device " << major(node.device) << ',' << minor(node.device);
    if (S_ISLNK(node.mode))
        out << ", link to " << node.linkTarget.toStdString();
    if (S_ISREG(node.mode))
        out << ", " << node.contents.size() << " bytes " << node.contents.left(12).toHex().toStdString() << "...";
    return out;
}

using FolderNodes = std::map<std::string, Node>;

// Describes every name with lstat, so a symlink is recorded itself and not followed. A name that
// cannot be looked at becomes a test failure and is left out of the map.
FolderNodes nodesIn(const QString& folder)
{
    FolderNodes nodes;
    for (const QString& name : namesIn(folder)) {
        const QString path = folder + QLatin1Char('/') + name;
        const QByteArray encoded = QFile::encodeName(path);
        struct stat info {};
        if (::lstat(encoded.constData(), &info) != 0) {
            ADD_FAILURE() << "cannot look at " << path.toStdString() << ": " << std::strerror(errno);
            continue;
        }
        // Fields that do not apply to the node type stay zero or empty, so they never take part in
        // the comparison.
        Node node{info.st_mode, info.st_uid, info.st_gid, 0, {}, {}};
        if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
            node.device = info.st_rdev;
        if (S_ISLNK(info.st_mode)) {
            char target[PATH_MAX];
            // readlink does not NUL-terminate and returns -1 on failure, so the length decides how
            // many bytes are kept and a failure yields an empty target rather than a negative
            // size.
            const ssize_t length = ::readlink(encoded.constData(), target, sizeof target);
            node.linkTarget = QByteArray(target, length > 0 ? static_cast<qsizetype>(length) : 0);
        }
        if (S_ISREG(info.st_mode))
            node.contents = contentsOf(path);
        nodes[name.toStdString()] = node;
    }
    return nodes;
}

// Each case saves to the name "target" in a folder of its own.
enum class Target {
    CharacterDevice,
    BlockDevice,
    FifoWithoutReader,
    FifoWithReader,
    Socket,
    SymlinkToDevice,
    SymlinkLoop,
    DanglingSymlink,
    SymlinkToFile,
    HardLinkedFile,
    OtherUsersFile,
    OtherUsersSetIdFile,
    UnownedWritableFile,
    UnsettableAttributeFile,
};

// ThisUser saves as the test process's own user; Unprivileged saves through the helper's
// unprivileged user.
enum class Saver { ThisUser, Unprivileged };

// One table row: name labels the case through PrintTo, target chooses what prepare builds, and
// saver chooses who saves.
struct TargetCase {
    const char* name;
    Target target;
    Saver saver;
    // The name that holds the picture afterwards; none when the save is refused
    // with "cannot be created". Every other name must stay exactly as it was:
    // node type, owner, group, mode, link target, device numbers and contents.
    const char* written;
};

// gtest calls this to print the parameter, so test names and failures show the case's name.
void PrintTo(const TargetCase& c, std::ostream* out)
{
    *out << c.name;
}

// For example, the dangling-symlink row expects missing.bmp to be created at the link's target
// while the link "target" itself keeps its node unchanged.
const std::vector<TargetCase> targetCases = {
    {"a character device", Target::CharacterDevice, Saver::ThisUser, nullptr},
    {"a block device", Target::BlockDevice, Saver::ThisUser, nullptr},
    {"a FIFO without a reader", Target::FifoWithoutReader, Saver::ThisUser, nullptr},
    {"a FIFO with a reader", Target::FifoWithReader, Saver::ThisUser, nullptr},
    {"a socket", Target::Socket, Saver::ThisUser, nullptr},
    {"a symlink to a device", Target::SymlinkToDevice, Saver::ThisUser, nullptr},
    {"a symlink loop", Target::SymlinkLoop, Saver::ThisUser, nullptr},
    {"a dangling symlink", Target::DanglingSymlink, Saver::ThisUser, "missing.bmp"},
    {"a symlink to a regular file", Target::SymlinkToFile, Saver::ThisUser, "picture.bmp"},
    // The saved name gets a file of its own; the other name keeps the old contents.
    {"a hard-linked file", Target::HardLinkedFile, Saver::ThisUser, "target"},
    {"another user's 640 file", Target::OtherUsersFile, Saver::ThisUser, "target"},
    {"another user's set-ID file", Target::OtherUsersSetIdFile, Saver::ThisUser, "target"},
    // Its owner cannot be kept, so it is not replaced.
    {"another user's file that this user may write", Target::UnownedWritableFile, Saver::Unprivileged, nullptr},
    // Its security. attribute cannot be kept by a user without CAP_SYS_ADMIN.
    {"a file whose security attribute this user may not set", Target::UnsettableAttributeFile, Saver::Unprivileged,
     nullptr},
};

// Each case gets a fresh temporary root with the subfolder "place" holding "target". reader_ and
// socket_ keep the FIFO's read end and the bound socket open until TearDown.
class SaveTargets : public ::testing::TestWithParam<TargetCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        // The unprivileged user must reach the folder inside.
        ASSERT_EQ(::chmod(QFile::encodeName(root_.path()).constData(), 0755), 0);
        // Using a subfolder rather than root_ itself means helper_.own acts on this folder alone.
        folder_ = root_.filePath(QStringLiteral("place"));
        ASSERT_TRUE(QDir().mkpath(folder_));
        path_ = folder_ + QStringLiteral("/target");
    }

    // The descriptors are closed here, not in prepare, so the FIFO reader and socket stay live
    // through the save and the final read check.
    void TearDown() override
    {
        if (reader_ >= 0)
            ::close(reader_);
        if (socket_ >= 0)
            ::close(socket_);
    }

    // Makes the case's nodes; returns why the case cannot run here, or nothing.
    std::string prepare(Target target);

    // Encoded byte path of a name in the case's folder, as the POSIX calls below need it.
    QByteArray local(const QString& name) const { return QFile::encodeName(folder_ + QLatin1Char('/') + name); }

    // Only EPERM becomes a skip reason. Any other mknod error is recorded as a failure with an
    // empty reason, which the test body's HasFailure check then stops.
    std::string makeDevice(const QString& name, mode_t type, dev_t device)
    {
        if (::mknod(local(name).constData(), type | 0660, device) == 0)
            return {};
        if (errno == EPERM)
            return "making a device node needs root";
        ADD_FAILURE() << "mknod: " << std::strerror(errno);
        return {};
    }

    // A failed ASSERT here returns from this helper only, so callers carry on; the test body
    // catches it through HasFailure.
    void makeLink(const char* target, const QString& name)
    {
        ASSERT_EQ(::symlink(target, local(name).constData()), 0) << std::strerror(errno);
    }

    // Callers pass group whenever they pass owner, since *group is read as soon as owner is set.
    void makeFile(const QString& name, mode_t mode, std::optional<uid_t> owner = {}, std::optional<gid_t> group = {})
    {
        writeFile(folder_ + QLatin1Char('/') + name, OldContents);
        // Giving a file away clears its set-ID bits, so the mode comes last.
        if (owner) {
            ASSERT_EQ(::chown(local(name).constData(), *owner, *group), 0) << std::strerror(errno);
        }
        ASSERT_EQ(::chmod(local(name).constData(), mode), 0) << std::strerror(errno);
    }

    // Any name that must stay untouched still holds exactly these bytes at the end.
    static inline const QByteArray OldContents = "an older file that must survive\n";

    QTemporaryDir root_;
    QString folder_;
    QString path_;
    SaveHelper helper_;
    int reader_ = -1;
    int socket_ = -1;
};

// A non-empty return is a skip reason; failed steps are reported through gtest failures instead.
// Cases needing another user require euid 0 and an available helper.
std::string SaveTargets::prepare(Target target)
{
    const QString name = QStringLiteral("target");
    const bool root = ::geteuid() == 0;
    switch (target) {
    case Target::CharacterDevice: return makeDevice(name, S_IFCHR, makedev(1, 3));  // the numbers of /dev/null
    case Target::BlockDevice: return makeDevice(name, S_IFBLK, makedev(7, 0));      // a loop device
    case Target::FifoWithoutReader:
        EXPECT_EQ(::mkfifo(local(name).constData(), 0644), 0) << std::strerror(errno);
        return {};
    case Target::FifoWithReader:
        EXPECT_EQ(::mkfifo(local(name).constData(), 0644), 0) << std::strerror(errno);
        // O_NONBLOCK lets this open return without a writer. The kept read end is what the final
        // read inspects for bytes.
        reader_ = ::open(local(name).constData(), O_RDONLY | O_NONBLOCK);
        EXPECT_GE(reader_, 0) << std::strerror(errno);
        return {};
    case Target::Socket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray socketPath = local(name);
        // sun_path must also fit the terminating NUL, which the zero-initialized address supplies,
        // hence >= rather than >.
        if (static_cast<std::size_t>(socketPath.size()) >= sizeof address.sun_path)
            return "the temporary folder's path is too long for a socket";
        std::memcpy(address.sun_path, socketPath.constData(), static_cast<std::size_t>(socketPath.size()));
        socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // bind creates the socket node at the target name.
        EXPECT_EQ(::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
            << std::strerror(errno);
        return {};
    }
    case Target::SymlinkToDevice:
        // The link is made first. If mknod then needs root, the returned reason skips the case
        // before anything is saved.
        makeLink("device", name);
        return makeDevice(QStringLiteral("device"), S_IFCHR, makedev(1, 3));
    case Target::SymlinkLoop:
        // target leads to other and other leads back to target, so resolving either name fails
        // with ELOOP.
        makeLink("other", name);
        makeLink("target", QStringLiteral("other"));
        return {};
    case Target::DanglingSymlink: makeLink("missing.bmp", name); return {};
    case Target::SymlinkToFile:
        makeFile(QStringLiteral("picture.bmp"), 0640);
        makeLink("picture.bmp", name);
        return {};
    case Target::HardLinkedFile:
        // Two names for one inode; the row expects target to get a file of its own while
        // second-name.bmp keeps OldContents.
        makeFile(name, 0644);
        EXPECT_EQ(::link(local(name).constData(), local(QStringLiteral("second-name.bmp")).constData()), 0)
            << std::strerror(errno);
        return {};
    case Target::OtherUsersFile:
    case Target::OtherUsersSetIdFile:
        if (!root)
            return "giving a file to another user needs root";
        if (!helper_.unavailable().empty())
            return helper_.unavailable();
        // 06754 is set-user-ID plus set-group-ID with rwxr-xr--. The mode is set after chown, per
        // makeFile.
        makeFile(name, target == Target::OtherUsersFile ? 0640 : 06754, helper_.unprivilegedUser(),
                 helper_.unprivilegedGroup());
        return {};
    case Target::UnownedWritableFile:
        if (!root)
            return "a file of another user needs root to make";
        if (!helper_.unavailable().empty())
            return helper_.unavailable();
        // Made as root with mode 0666, so the unprivileged saver may write the file but does not
        // own it. The folder is then passed to helper_.own.
        makeFile(name, 0666);
        helper_.own(folder_);
        return {};
    case Target::UnsettableAttributeFile:
        if (!root)
            return "setting a security attribute needs root";
        if (!helper_.unavailable().empty())
            return helper_.unavailable();
        makeFile(name, 0644, helper_.unprivilegedUser(), helper_.unprivilegedGroup());
        helper_.own(folder_);
        // The attribute value is the four bytes of "kept" without a NUL. A file system refusing
        // security attributes turns into a skip.
        if (::setxattr(local(name).constData(), "security.veltrane-test", "kept", 4, 0) != 0)
            return std::string("this file system stores no security attributes: ") + std::strerror(errno);
        return {};
    }
    // Reached only for a value outside the enumerators, since every listed case returns.
    return "unknown target";
}

TEST_P(SaveTargets, LeaveOnDiskWhatTheTableSays)
{
    const TargetCase& c = GetParam();
    if (const std::string reason = prepare(c.target); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    // prepare's failures are non-fatal, so the test stops here rather than saving onto half-built
    // nodes.
    ASSERT_FALSE(HasFailure());
    const FolderNodes before = nodesIn(folder_);

    // In a process of its own, so a writer that opened the FIFO would fail the test, not hang it.
    const SaveResult result =
        c.saver == Saver::Unprivileged ? helper_.saveUnprivileged(path_) : helper_.saveAsThisUser(path_);
    // The helper can turn out to be unavailable during the save itself, so this is checked again
    // after the call.
    if (!helper_.unavailable().empty()) {
        GTEST_SKIP() << helper_.unavailable();
    }

    // The expected snapshot starts as the old one; at most the single name in written may change.
    FolderNodes expected = before;
    if (c.written == nullptr) {
        EXPECT_EQ(result, cannotCreate(path_));
    } else {
        EXPECT_EQ(result, std::nullopt);
        const FolderNodes after = nodesIn(folder_);
        const std::string written = c.written;
        // Only a dangling symlink's target is absent before and present after. Its owner and mode
        // are taken from the new snapshot; its contents are still checked below.
        if (!before.contains(written) && after.contains(written)) {
            // Made new at the symlink's target: its owner and mode are the umask's.
            EXPECT_TRUE(S_ISREG(after.at(written).mode)) << after.at(written);
            expected[written] = after.at(written);
        }
        // The written name must hold exactly the BMP encoding of the helper's plain picture, so a
        // partial or different write fails.
        expected[written].contents = EncodePicture(plainPicture(SaveHelper::Color), PictureFormat::Bmp);
    }
    // Comparing whole maps also catches extra names, such as a temporary file left beside target.
    EXPECT_EQ(nodesIn(folder_), expected) << "a node changed, or a temporary file was left behind";
    if (reader_ >= 0) {
        char byte = 0;
        // With O_NONBLOCK, read gives 0 at end of file or -1 with EAGAIN while empty. A positive
        // count means the save wrote into the FIFO.
        EXPECT_LE(::read(reader_, &byte, 1), 0) << "bytes reached the FIFO's reader";
    }
}

INSTANTIATE_TEST_SUITE_P(SaveTargets, SaveTargets, ::testing::ValuesIn(targetCases), NamedAfterCase);

// The window's box shows a name that cannot be saved on one line of its own,
// whatever control characters the name holds.
TEST(SaveErrorText, ShowsControlCharactersInTheNameAsEscapes)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The folder is never created, so each save fails and the message shows the whole path.
    const struct {
        const char* name;
        QString folder;  // missing, so the save cannot create the file
        std::string shown;
    } cases[] = {
        {"a line break", QStringLiteral("two\nlines"), "two\\nlines"},
        {"a carriage return and a tab", QStringLiteral("a\rb\tc"), "a\\rb\\tc"},
        {"a terminal escape", QStringLiteral("\x1B[2Jclear"), "\\u001B[2Jclear"},
    };
    for (const auto& c : cases) {
        const QString path = root.path() + QLatin1Char('/') + c.folder + QStringLiteral("/picture.bmp");
        EXPECT_EQ(saveInThisProcess(plainPicture(SaveHelper::Color), path),
                  "Datei " + root.path().toStdString() + '/' + c.shown + "/picture.bmp kann nicht erstellt werden")
            << c.name;
    }
}

}  // namespace
