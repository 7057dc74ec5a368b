#pragma once

#include "files/picture_file.h"
#include "graphics/picture.h"
#include "model/composition.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

// PNG pictures that open again as the composition they show. The composition
// travels as its file text (FormatComposition), deflated in one iTXt chunk
// with a keyword of its own, placed right after IHDR so that a reader finds
// it before the image data. Viewers skip the chunk; the pixels are untouched.
inline constexpr char PngCompositionKeyword[] = "Veltrane composition";
inline constexpr qsizetype PngSignatureSize = 8;

// True when `bytes` start with the eight bytes every PNG file starts with.
bool HasPngSignature(QByteArrayView bytes);

// True when `path` names a regular file that starts with the PNG signature.
// Never waits: a pipe or a device is no PNG here.
bool IsPngFile(const QString& path);

// Puts the chunk carrying `compositionText` into finished PNG bytes, right
// after IHDR. Throws std::invalid_argument for bytes that do not start with
// the signature and IHDR.
void InsertCompositionChunk(QByteArray& png, QByteArrayView compositionText);

// The picture's file as EncodePicture makes it; a PNG carries `composition`.
void EncodeCompositionPicture(const Picture& picture, PictureFormat format, const Composition& composition,
                              QByteArray& file, PngOptions png = {});
// The same written under exactly `path` through WriteFileAtomically. Throws
// FileWriteError.
void SaveCompositionPicture(const Picture& picture, const QString& path, PictureFormat format,
                            const Composition& composition, PngOptions png = {});

// A PNG whose chunks up to the image data are not sound, or whose
// composition chunk cannot be read. where() names the chunk and its offset
// ("chunk \"iTXt\" at byte 33"), or is empty; fault() says what was
// expected and what was found. what() is both, joined by ": ".
class PngCompositionFault : public std::runtime_error {
public:
    PngCompositionFault(const QString& where, const QString& fault);
    const QString& where() const { return where_; }
    const QString& fault() const { return fault_; }

private:
    QString where_;
    QString fault_;
};

// Hands out up to `count` further bytes of the file; fewer only at its end.
using PngByteSource = std::function<QByteArray(qint64 count)>;

// Reads a PNG whose signature the caller has already taken from `source`,
// chunk by chunk up to its image data, checking every chunk's CRC on the
// way. Gives the composition text, inflated piece by piece and never beyond
// `limit` bytes; nothing when the picture carries none. Throws
// PngCompositionFault, and lets the source's own exceptions through.
std::optional<QByteArray> ReadPngCompositionText(const PngByteSource& source, qint64 limit);
