#pragma once

#include <QByteArray>
#include <QString>

// Writes a finished picture to `path`. "-" is standard output. An existing
// pipe or character device (a FIFO, /dev/stdout) gets the bytes straight, as
// a user who names one means; a pipe that nobody reads is refused at once
// rather than waited on. Anything else is written through WriteFileAtomically,
// which refuses the other kinds of special file. Throws FileWriteError.
void WritePictureOutput(const QString& path, const QByteArray& bytes);
