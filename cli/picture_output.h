#pragma once

#include <QByteArray>

// Where finished pictures go. Paths are native bytes, used exactly as given.

// Writes a finished picture to `path`. "-" is standard output. An existing
// pipe or character device (a FIFO, /dev/stdout) gets the bytes straight, as
// a user who names one means; a pipe that nobody reads is refused at once
// rather than waited on, and a terminal is refused. Anything else gets a new
// file beside the target, renamed over it only when complete: a symlink is
// followed and kept, an existing file's owner, group and mode pass to the new
// one, a file this user may not write is not replaced, and a folder, socket,
// block device or symlink loop is refused. Throws FileWriteError naming the
// file as given.
void WritePictureOutput(const QByteArray& path, const QByteArray& bytes);

// Makes `folder` and the folders above it that are missing. Throws
// FileWriteError.
void MakeOutputFolder(const QByteArray& folder);
