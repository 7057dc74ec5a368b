#pragma once

#include "files/json_reader.h"
#include "model/composition.h"

#include <QString>

// A field of a parsed document that does not fit the composition format.
struct CompositionFieldFault {
    QString path;  // such as "rectangles[3].style"; empty for the document itself
    QString message;
};

// Takes a composition out of a parsed document, checking every key, type and
// value. Throws CompositionFieldFault.
Composition ReadCompositionFields(const JsonValue& document);
