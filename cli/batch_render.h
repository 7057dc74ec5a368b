#pragma once

#include "cli/render_options.h"

#include <QString>

// Renders every input on options.jobs threads, each composition to its
// picture file. Each failure is printed to
// standard error as it happens and the others still render. With
// `showProgress`, a counter on standard error follows the batch. True when
// every picture was written.
bool RenderBatch(const RenderOptions& options, bool showProgress);
