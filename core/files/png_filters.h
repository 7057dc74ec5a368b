#pragma once

#include "graphics/picture.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// How a run of rows is filtered before deflating: every row with the same
// one of PNG's filters. Which deflates smallest differs from picture to
// picture and from part to part, so the encoder tries them on each range
// of rows. The other two filters (none, average) and libpng's choice row by
// row (the smallest sum) won a few ranges of the examples, too few to pay
// for a trial each (README).
enum class RowFiltering { Paeth, Sub, Up };

// Bytes of one filtered row: the filter type, then three bytes a pixel.
std::size_t FilteredRowSize(int width);

// Appends rows [firstRow, endRow) of `picture`, filtered, to `out`: a row's
// filter looks at the row above it, which is read from the picture itself.
void AppendFilteredRows(const Picture& picture, int firstRow, int endRow, RowFiltering filtering,
                        std::vector<std::uint8_t>& out);
