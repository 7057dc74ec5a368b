#pragma once

#include <QByteArray>
#include <QString>

#include <string>

// A small tmpfs mounted over a folder for the life of the object, for tests
// of full and read-only disks. Mounting needs root; mounted() tells whether
// it worked and failure() why not.
class TmpfsMount {
public:
    TmpfsMount(const QString& folder, const char* options);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& failure() const { return failure_; }
    bool remountReadOnly();
    // Fills the mount with a file named "filler", leaving `bytesLeft` free.
    void fill(qint64 bytesLeft = 0);

private:
    QByteArray folder_;
    bool mounted_ = false;
    std::string failure_;
};
