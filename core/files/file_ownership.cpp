#include "files/file_ownership.h"

#include "files/atomic_file.h"

#include <acl/libacl.h>
#include <attr/error_context.h>
#include <attr/libattr.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <memory>

namespace {

[[noreturn]] void fail(const QString& shownName, int error)
{
    throw FileWriteError(FileWriteError::Kind::CannotCreate, shownName, qt_error_string(error));
}

// Only what differs is changed: file systems without owners (vfat) refuse
// even a no-op change.
void keepOwnerAndMode(int oldFile, int newFile, const QString& shownName)
{
    struct stat old {};
    struct stat written {};
    if (::fstat(oldFile, &old) != 0 || ::fstat(newFile, &written) != 0)
        fail(shownName, errno);
    const bool otherOwner = written.st_uid != old.st_uid || written.st_gid != old.st_gid;
    if (otherOwner && ::fchown(newFile, old.st_uid, old.st_gid) != 0)
        fail(shownName, errno);
    // Changing the owner clears the set-user and set-group bits, so the mode comes after it.
    const mode_t mode = old.st_mode & 07777;
    if ((otherOwner || (written.st_mode & 07777) != mode) && ::fchmod(newFile, mode) != 0)
        fail(shownName, errno);
}

bool unsupported(int error)
{
    return error == ENOTSUP || error == ENOSYS;
}

// Set even when it says no more than the mode: it replaces what the new file
// took from its folder's default ACL. With its mask, the group's bits come
// back as they were.
void keepAcl(int oldFile, int newFile, const QString& shownName)
{
    const std::unique_ptr<void, decltype(&acl_free)> acl(acl_get_fd(oldFile), &acl_free);
    if (!acl) {
        if (unsupported(errno))
            return;
        fail(shownName, errno);
    }
    const auto access = static_cast<acl_t>(acl.get());
    if (acl_set_fd(newFile, access) != 0 && !(unsupported(errno) && acl_equiv_mode(access, nullptr) == 0))
        fail(shownName, errno);
}

// attr_copy_fd reports each attribute it could not copy here and goes on
// with the others; the first cause is the one told.
struct FirstError {
    error_context context{&FirstError::record, nullptr, nullptr};
    int error = 0;

    static void record(error_context* context, const char*, ...)
    {
        auto* self = reinterpret_cast<FirstError*>(context);
        if (self->error == 0)
            self->error = errno;
    }
};

// The ACL has been copied already: the default check leaves it out, and the
// attributes that are the kernel's own.
void keepAttributes(int oldFile, int newFile, const QString& shownName)
{
    FirstError first;
    if (attr_copy_fd(nullptr, oldFile, nullptr, newFile, nullptr, &first.context) != 0)
        fail(shownName, first.error != 0 ? first.error : EIO);
}

}  // namespace

void KeepOwnership(int oldFile, int newFile, const QString& shownName)
{
    keepOwnerAndMode(oldFile, newFile, shownName);
    // After the owner: changing it drops a security.capability attribute.
    keepAcl(oldFile, newFile, shownName);
    keepAttributes(oldFile, newFile, shownName);
}
