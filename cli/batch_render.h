#pragma once

#include "cli/render_options.h"

#include <QString>

// Renders one composition to its picture file. Returns an empty string when
// the picture was written, else the one-line reason, which names the input
// and, for a record that cannot be drawn, the record.
QString RenderOne(const RenderOptions& options, const QString& input);

// Renders every input on options.jobs threads. Each failure is printed to
// standard error as it happens and the others still render. With
// `showProgress`, a counter on standard error follows the batch. True when
// every picture was written.
bool RenderBatch(const RenderOptions& options, bool showProgress);
