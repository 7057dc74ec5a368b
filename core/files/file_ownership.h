#pragma once

#include <QString>

// What a new file takes from the regular file it is about to replace: the
// owner, the group, the mode, the POSIX ACL and the extended attributes, as
// cp -a keeps them. Not the inode, the times or the chattr flags. Throws
// FileWriteError (CannotCreate) naming `shownName` when any of them cannot be
// kept, such as a security. attribute this process may not set: the old file
// is then to be kept as it is.
void KeepOwnership(int oldFile, int newFile, const QString& shownName);
