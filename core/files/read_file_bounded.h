#pragma once

#include "files/file_descriptor.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

// A file that could not be opened or read; what() is the system's reason,
// such as "No such file or directory".
class FileReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Opens the file at `path` for reading with ReadDescriptorBounded. A named
// pipe is read until every writer has closed it; one without a writer reads
// as empty instead of waiting for one. Throws FileReadError, also for a folder.
FileDescriptor OpenFileForReading(const QString& path);

// Reads from an open descriptor until its end of file or `limit` bytes,
// whichever comes first: a pipe is waited on until its writers close it,
// however the bytes arrive. Throws FileReadError.
QByteArray ReadDescriptorBounded(int descriptor, qint64 limit);
