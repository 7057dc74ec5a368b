#pragma once

#include <QByteArray>
#include <QString>

#include <span>
#include <stdexcept>

// A file that could not be written. The window and the command line word it
// each in their own way, so it carries what happened rather than a text.
class FileWriteError : public std::runtime_error {
public:
    enum class Kind {
        CannotCreate,  // the file could not be created or put in place under its name
        WriteFailed,   // creating worked, writing the bytes did not (a full disk)
    };

    // `folder` is given when the folder could not take a new file.
    FileWriteError(Kind kind, const QString& path, const QString& reason, const QString& folder = {});

    Kind kind() const { return kind_; }
    // The file's name as a message shows it, on one line: bytes that are no
    // UTF-8 as "\xFF", control characters as "\n" or "\u001B".
    const QString& path() const { return path_; }
    // Why, in the system's words for the step that failed (creating,
    // writing, syncing or renaming the file), such as "No space left on
    // device" or "Read-only file system".
    const QString& reason() const { return reason_; }
    // The folder that could not take a new file, when that is what failed,
    // on one line and ending in a slash; else empty.
    const QString& folder() const { return folder_; }
    // What failed, for a message that names the file already: the reason,
    // or "cannot create a file in <folder>: <reason>".
    QString cause() const;

private:
    Kind kind_;
    QString path_;
    QString reason_;
    QString folder_;
};

// Writes `bytes` under exactly `nativePath`, a name as Linux holds it (its
// bytes need not be UTF-8). The file is written beside the target, synced to
// the disk and renamed over it only when complete, and the folder is synced
// after, so a failure leaves an existing file as it was and no temporary file
// behind, and a write that returns survives a power cut. A symlink is
// followed and kept; an existing regular file's owner, group, mode, ACL and
// extended attributes pass to the new file (KeepOwnership), or the write is
// refused, and a file this user may not write is not replaced. A target that
// is no regular file (a folder, device, pipe or socket) or a symlink loop is
// refused, never opened or replaced. Once StopSaving has run, no file takes
// its name any more. Throws FileWriteError.
void WriteFileAtomically(const QByteArray& nativePath, std::span<const char> bytes);
// The same for a name as Qt holds it, encoded as QFile encodes it.
void WriteFileAtomically(const QString& path, std::span<const char> bytes);

// Writes all of `bytes` to an open file, pipe or device, waiting out
// interrupted writes. Throws FileWriteError (WriteFailed) naming `shownName`.
void WriteAllBytes(int descriptor, std::span<const char> bytes, const QString& shownName);
