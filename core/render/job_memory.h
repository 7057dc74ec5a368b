#pragma once

#include "model/picture_scale.h"

#include <cstdint>
#include <optional>

// What one job of a batch holds while it works: its picture, four bytes a
// pixel, and the encoded file, at most three bytes a pixel and a little
// more for the rows' padding and headers. Kept from one composition to the next.
std::uint64_t JobMemory(PictureDimensions size);

// How many of `jobs` may run at once when `available` bytes are free: no more
// than half of them taken by the jobs' pictures (the rest is left to the
// files being written and to the other programs), and always one.
int JobsWithinMemory(int jobs, PictureDimensions size, std::uint64_t available);

// The memory the system can give without swapping (MemAvailable), if known.
std::optional<std::uint64_t> AvailableMemory();

// -j bounded by the memory there is now; -j itself when that is not known.
int JobsMemoryAllows(int jobs, PictureDimensions size);
