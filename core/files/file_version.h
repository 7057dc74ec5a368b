#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <sys/stat.h>

#include <optional>

// What identifies one state of a file on disk without reading it: the node
// and its size, modification and change times. Any write, rename over it,
// touch or change of its rights gives another status.
struct FileStatus {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static FileStatus of(const struct stat& status);
    bool operator==(const FileStatus& other) const;
};

// The status of the file `path` names, symlinks followed; nothing when
// there is none.
std::optional<FileStatus> StatusOf(const QString& path);

// The contents a file held when this program last read or wrote it, kept as
// a hash. Its status serves as a fast path: while the file keeps it, the
// file is unchanged without being read; once it differs, the file is read
// and its hash decides, so that a touch or a checkout of the same bytes is
// no change.
class FileVersion {
public:
    enum class OnDisk {
        Unchanged,  // the file holds the same bytes
        Changed,    // other bytes, or no regular file that can be read
        Gone,       // nothing has the name any more
    };

    FileVersion() = default;
    // `bytes` as the file holds them. `statusBefore` was taken before the bytes
    // were read, so that a change while they were read shows as a change; it
    // is nothing right after a write, whose file someone may change before it
    // could be looked at: the first comparison then reads the file.
    FileVersion(QByteArrayView bytes, std::optional<FileStatus> statusBefore);

    // What the file at `path` holds now, compared with this version. When the
    // bytes are still the same, their new status is kept as the fast path.
    OnDisk compareWith(const QString& path);

private:
    QByteArray hash_;
    qsizetype size_ = 0;
    std::optional<FileStatus> status_;
};
