/*
 * Works out which file a path leads to, so that arguments of one run that reach the same file by
 * different names can be recognized. IdentityOf pairs the device and inode of a file that exists
 * with a canonical path: FollowSymlinks resolves the last component, and realFolder resolves the
 * folder through realpath, even a folder that does not exist yet. ClaimedFiles stores each
 * identity under both keys and looks it up by node first, then by path.
 */
#include "cli/file_identity.h"

#include <QByteArrayList>

#include <climits>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many symlinks as Linux follows in one lookup before it reports a loop.
constexpr int MaxSymlinks = 40;

std::optional<QByteArray> realPath(const QByteArray& path)
{
    // With a null buffer realpath allocates the result, which unique_ptr hands back to free; it
    // gives nullopt when any component cannot be resolved.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.constData(), nullptr), &std::free);
    if (!real)
        return std::nullopt;
    return QByteArray(real.get());
}

// The folder with every symlink and ".." resolved. The part that does not
// exist yet (an --outdir still to be made) holds no symlinks, so its ".."
// are resolved by the name alone, as making the folders resolves them.
QByteArray realFolder(const QByteArray& folder)
{
    QByteArrayList missing;
    QByteArray existing = folder;
    std::optional<QByteArray> real = realPath(existing);
    // Climbs one folder at a time until realpath succeeds or FolderOf stops changing at "." or
    // "/"; with only /tmp existing, "/tmp/a/b" leaves missing as ["a", "b"] on top of
    // realpath("/tmp").
    while (!real && FolderOf(existing) != existing) {
        missing.prepend(NameOf(existing));
        existing = FolderOf(existing);
        real = realPath(existing);
    }
    // When nothing on the way resolves, the name is used as it stands.
    QByteArray path = real.value_or(existing);
    for (const QByteArray& component : missing) {
        if (component.isEmpty() || component == ".")
            continue;
        if (component == "..")
            path = FolderOf(path);
        else
            path = JoinedPath(path, component);
    }
    return path;
}

}  // namespace

QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    // "a/b" gives "a" and "/x" gives "/"; "a/" gives "a", and NameOf then gives an empty name.
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray NameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray JoinedPath(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QByteArray FollowSymlinks(const QByteArray& path)
{
    QByteArray followed = path;
    char target[PATH_MAX];
    for (int link = 0; link < MaxSymlinks; ++link) {
        struct stat status {};
        if (::lstat(followed.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return followed;
        const ssize_t length = ::readlink(followed.constData(), target, sizeof target);
        // A target that fills the buffer may be cut short, so that link is left unfollowed.
        if (length < 0 || static_cast<std::size_t>(length) == sizeof target)
            return followed;
        const QByteArray next(target, length);
        // A relative target counts from the folder of the link itself.
        followed = next.startsWith('/') ? next : JoinedPath(FolderOf(followed), next);
    }
    return followed;
}

FileIdentity IdentityOf(const QByteArray& path)
{
    FileIdentity identity;
    struct stat status {};
    // stat follows symlinks, so the node is the final file's; when stat fails, only the path
    // identifies it.
    if (::stat(path.constData(), &status) == 0)
        identity.node = std::pair(status.st_dev, status.st_ino);
    const QByteArray followed = FollowSymlinks(path);
    identity.path = JoinedPath(realFolder(FolderOf(followed)), NameOf(followed));
    return identity;
}

std::optional<qsizetype> ClaimedFiles::claimant(const FileIdentity& file) const
{
    // The node matches hard links and other routes to an existing file; the path covers files
    // still to be made.
    if (file.node) {
        if (const auto found = byNode_.find(*file.node); found != byNode_.end())
            return found->second;
    }
    if (const auto found = byPath_.constFind(file.path); found != byPath_.constEnd())
        return *found;
    return std::nullopt;
}

void ClaimedFiles::claim(const FileIdentity& file, qsizetype claimant)
{
    if (file.node)
        byNode_.emplace(*file.node, claimant);
    // emplace keeps an existing node entry, while insert overwrites the path entry.
    byPath_.insert(file.path, claimant);
}
