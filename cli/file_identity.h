#pragma once

#include "files/native_name.h"

#include <QByteArray>
#include <QHash>

#include <map>
#include <optional>
#include <utility>

#include <sys/types.h>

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
