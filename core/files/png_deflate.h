#pragma once

#include "graphics/picture.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The picture's filtered rows as one zlib stream, in pieces to be written one
// after the other. The rows are cut into ranges of a fixed number of rows,
// set by the width alone; each range is deflated on its own, primed with the
// 32 KiB before it, so ranges can be compressed at once on several threads
// and the bytes are the same whatever the number of threads.
struct DeflatedRows {
    std::vector<std::uint8_t> header;               // the zlib header
    std::vector<std::uint8_t> deflated;             // the ranges' raw deflate data, joined
    std::vector<std::uint8_t> trailer;              // the Adler-32 of all filtered rows

    std::size_t size() const;
};

// Each range's filtering is chosen by deflating it both ways with a quick
// search; the one kept is then deflated with the full one. `threads` is
// at most how many threads work on it; 1 keeps it on the caller's.
DeflatedRows DeflatePictureRows(const Picture& picture, int threads);

// Rows a range holds: about 64 KiB of filtered bytes, at least one row.
int RowsPerRange(int width);
