#include "cli/file_identity.h"

#include <QByteArrayList>

#include <cstdlib>
#include <memory>
#include <sys/stat.h>

namespace {

std::optional<QByteArray> realPath(const QByteArray& path)
{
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
    while (!real && FolderOf(existing) != existing) {
        missing.prepend(NameOf(existing));
        existing = FolderOf(existing);
        real = realPath(existing);
    }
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

FileIdentity IdentityOf(const QByteArray& path)
{
    FileIdentity identity;
    struct stat status {};
    if (::stat(path.constData(), &status) == 0)
        identity.node = std::pair(status.st_dev, status.st_ino);
    const QByteArray followed = FollowSymlinks(path);
    identity.path = JoinedPath(realFolder(FolderOf(followed)), NameOf(followed));
    return identity;
}

std::optional<qsizetype> ClaimedFiles::claimant(const FileIdentity& file) const
{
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
    byPath_.insert(file.path, claimant);
}
