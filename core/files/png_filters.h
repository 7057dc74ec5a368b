#pragma once

#include "graphics/picture.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// How a run of rows is filtered before deflating: every row with the Paeth
// predictor, or each row with whichever of the five filters leaves the
// smallest sum of its bytes taken as signed values. Neither wins on every
// picture, so the encoder tries both on each range of rows.
enum class RowFiltering { Paeth, SmallestSum };

// Bytes of one filtered row: the filter type, then three bytes a pixel.
std::size_t FilteredRowSize(int width);

// Appends rows [firstRow, endRow) of `picture`, filtered, to `out`: a row's
// filter looks at the row above it, which is read from the picture itself.
void AppendFilteredRows(const Picture& picture, int firstRow, int endRow, RowFiltering filtering,
                        std::vector<std::uint8_t>& out);
