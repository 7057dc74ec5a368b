#pragma once

#include <QByteArray>
#include <QHash>

#include <map>
#include <optional>
#include <utility>

#include <sys/types.h>

// Names are native bytes throughout: a Linux file name need not be UTF-8.

// The folder part of `path` ("." for a bare name) and the last component.
QByteArray FolderOf(const QByteArray& path);
QByteArray NameOf(const QByteArray& path);
// `name` in `folder`, with one slash between them.
QByteArray JoinedPath(const QByteArray& folder, const QByteArray& name);

// `path` with the symlinks of its last component followed, also one that
// leads nowhere yet: the file that writing to `path` creates or replaces.
// Gives up after as many links as the kernel follows; a loop is then left for
// the write to report.
QByteArray FollowSymlinks(const QByteArray& path);

// Which file a name leads to, whatever symlinks, "." or ".." lead there: the
// device and inode of an existing file, and for any name the real folder
// (every symlink and ".." resolved) with the last component in it.
struct FileIdentity {
    std::optional<std::pair<dev_t, ino_t>> node;
    QByteArray path;
};

FileIdentity IdentityOf(const QByteArray& path);

// The files the arguments of one run lead to, each with the number of the
// argument that led there first.
class ClaimedFiles {
public:
    std::optional<qsizetype> claimant(const FileIdentity& file) const;
    void claim(const FileIdentity& file, qsizetype claimant);

private:
    std::map<std::pair<dev_t, ino_t>, qsizetype> byNode_;
    QHash<QByteArray, qsizetype> byPath_;
};
