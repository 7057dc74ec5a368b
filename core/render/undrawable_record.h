#pragma once

#include "model/composition.h"
#include "model/picture_scale.h"

#include <QString>

#include <cstddef>

// The one line that names a record that cannot be drawn and why, after the
// composition's name ("scene.veltrane: rectangles[2] ("Sun") cannot be drawn
// ..."). At another size than the window's the record's mapped edges are at
// fault, so the size is named. veltrane-render and the window's Export say it alike.
QString UndrawableRecordMessage(const QString& compositionName, const Composition& composition, std::size_t slot,
                                PictureDimensions size);
