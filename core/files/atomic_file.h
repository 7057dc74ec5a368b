#pragma once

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

    FileWriteError(Kind kind, const QString& path, const QString& reason);

    Kind kind() const { return kind_; }
    const QString& path() const { return path_; }
    // Why, in the system's words for the step that failed (creating,
    // writing, syncing or renaming the file), such as "No space left on
    // device" or "Read-only file system".
    const QString& reason() const { return reason_; }

private:
    Kind kind_;
    QString path_;
    QString reason_;
};

// Writes `bytes` under exactly `path`. The file is written beside the target,
// synced to the disk and renamed over it only when complete, so a failure
// leaves an existing file as it was and no temporary file behind. A symlink is followed and kept; an
// existing regular file's owner, group and mode pass to the new file. A target
// that is no regular file (a folder, device, pipe or socket) or a symlink loop
// is refused, never opened or replaced. Throws FileWriteError.
void WriteFileAtomically(const QString& path, std::span<const char> bytes);
