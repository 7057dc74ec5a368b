#include "support/tmpfs_mount.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

TmpfsMount::TmpfsMount(const QString& folder, const char* options) : folder_(folder.toLocal8Bit())
{
    if (::mount("tmpfs", folder_.constData(), "tmpfs", 0, options) == 0)
        mounted_ = true;
    else
        failure_ = std::strerror(errno);
}

TmpfsMount::~TmpfsMount()
{
    if (mounted_)
        ::umount2(folder_.constData(), MNT_DETACH);
}

bool TmpfsMount::remountReadOnly()
{
    // A remount ignores source and type; naming them keeps memory checkers
    // from reporting the null pointers the kernel would accept.
    return ::mount("tmpfs", folder_.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

void TmpfsMount::fill(qint64 bytesLeft)
{
    const int filler = ::open((folder_ + "/filler").constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (filler < 0)
        return;
    const std::array<char, 4096> block{};
    off_t size = 0;
    for (std::size_t piece = block.size(); piece > 0; piece /= 2) {
        ssize_t written = 0;
        while ((written = ::write(filler, block.data(), piece)) > 0)
            size += written;
    }
    // A disk left full where room was asked for would make the test prove something else.
    if (bytesLeft > 0 && ::ftruncate(filler, std::max<off_t>(0, size - bytesLeft)) != 0)
        ADD_FAILURE() << "cannot leave " << bytesLeft << " bytes free: " << std::strerror(errno);
    ::close(filler);
}
