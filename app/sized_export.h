#pragma once

#include "graphics/picture.h"
#include "model/composition.h"
#include "model/picture_scale.h"

#include <QString>

#include <cstdint>
#include <optional>

// Export at a size other than 500 x 500: the composition drawn anew, as
// veltrane-render --size draws it, by the same function.

// The composition at `size`. Throws std::runtime_error with veltrane-render's
// message for a record that cannot be drawn, `compositionName` in front, or
// saying that memory cannot hold the picture.
Picture RenderForExport(const Composition& composition, const QString& compositionName, PictureDimensions size);

// Why a picture of `size` is not exported when `available` bytes are free:
// drawing and writing it holds the picture and its file at once (as one job
// of a batch). Nothing when they fit.
std::optional<QString> ExportMemoryShortage(PictureDimensions size, std::uint64_t available);

// What the message says when memory ran out all the same.
QString ExportMemoryExhausted(PictureDimensions size);
