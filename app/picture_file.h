#pragma once

#include "render/picture.h"

#include <QString>

#include <stdexcept>

// A picture file that could not be written. The message is the text the
// error box shows.
class PictureFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the picture as a bitmap under exactly `path`, whatever its extension.
// The file is written beside the target and then renamed over it, so a
// failure leaves an existing file as it was and no temporary file behind.
// Throws PictureFileError: "Datei <path> kann nicht erstellt werden" when the
// file cannot be created, "Stream-Write-Fehler" when writing fails.
void SavePictureFile(const Picture& picture, const QString& path);
