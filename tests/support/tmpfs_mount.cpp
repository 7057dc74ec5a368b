#include "support/tmpfs_mount.h"

#include <sys/mount.h>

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
