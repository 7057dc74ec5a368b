#pragma once

#include "cli/render_options.h"

// Renders every input on options.jobs threads, each composition to its
// picture file. Each failure is printed to standard error as it happens, as
// "veltrane-render: <file>: <cause>", and the others still render. With
// `showProgress`, a line on standard error counts the pictures written and
// the failures as the batch goes, and a last line sums up a batch in which
// any failed. SIGINT, SIGTERM or SIGHUP stop it: the temporaries are removed,
// so only finished pictures stay, a last line says how many were written,
// and the program ends by the signal. True when every picture was written.
bool RenderBatch(const RenderOptions& options, bool showProgress);
