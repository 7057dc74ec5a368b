#pragma once

#include "graphics/picture.h"
#include "render/fan_span.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

// One line of a fan drawn row by row. On row t (0 <= t < height) it covers
// the single column start + round(t * run / height), halves rounded away from
// the start, as the line from (start, 0) to (start + run, height) with
// |run| <= height does.
struct FanLine {
    std::int64_t start;
    std::int64_t run;
    Pixel color;
};

// The rows of lines drawn one after another, each pixel in the colour of the
// last line on it. The lines come in drawing order with every run >= 0
// before every run < 0, and on every row their columns never rise along that
// order and step by at most one from line to line, as a diamond's lines do.
// Then the lines cover one span per row, and a pixel shows the last line
// whose column is still at least the pixel's.
//
// So a row is a list of colour runs whose bounds are the columns of the lines
// where the colour changes, and from one row to the next each bound moves by
// at most one column, all of the rising lines' bounds one way and all of the
// falling lines' the other. The row is kept in a scratch row, worked out line
// by line on the first row and on every later row brought up to date with one
// store per bound: the only pixels that change colour are those a bound
// moves onto.
class FanRows {
public:
    // The most lines, and the widest span of columns the rising or the
    // falling lines may reach: what the 16-bit lanes can index. Each fan is
    // given room for its own lines and span only.
    static constexpr std::int64_t MaxLines = 32761;
    static constexpr std::int64_t MaxColumns = 16382;
    static constexpr std::int64_t MaxHeight = std::int64_t{1} << 14;

    // For the rows firstRow..endRow - 1, 0 <= firstRow < endRow <= height <=
    // MaxHeight, of a picture `width` pixels wide, where column c lies at -c
    // when mirrored. Starts at row firstRow.
    FanRows(std::span<const FanLine> lines, std::int64_t height, std::int64_t firstRow, std::int64_t endRow,
            std::int64_t width, bool mirrored);

    // Copies the current row's pixels that fall in the picture to `row`.
    void copyRow(Pixel* row) const;
    // Moves on to the next row.
    void advance();

private:
    // Eight bounds a step: the update of every bound is the same few
    // operations, and the processor takes eight 16-bit lanes at once.
    static constexpr std::size_t Lanes = 8;
    typedef std::uint16_t Octet __attribute__((vector_size(Lanes * sizeof(std::uint16_t))));
    // Each colour run gives a bound, and each direction of lines one more for
    // the far end of its span; one bound that stores nothing follows the near
    // end of the falling lines' span.
    static constexpr std::int64_t BoundsBeyondLines = 3;
    static_assert(2 * MaxColumns + 2 < 0x8000 && 4 * MaxHeight <= 0x10000);

    // The rising or the falling lines' part of the scratch row: scratch index
    // `base` holds picture column `pictureOrigin`, and the span of the current
    // row runs between the indices of two bounds.
    struct Region {
        std::int64_t pictureOrigin = 0;
        std::int64_t base = 0;
        std::int64_t firstBound = -1;  // -1: no lines in the region
        std::int64_t secondBound = -1;
    };

    std::int64_t columnAt(const FanLine& line, std::int64_t row) const;
    std::int64_t indexOf(std::int64_t column, const Region& region) const
    {
        return region.base + (mirrored_ ? -column : column) - region.pictureOrigin;
    }
    void setRegion(Region& region, std::span<const FanLine> lines, std::int64_t base, std::int64_t slack);
    void paintFirstRow(std::span<const FanLine> lines, const Region& region);
    // Adds the bound of `line` shifted by `offset` columns. A bound that lies
    // outside the picture on every row left changes no pixel that shows and
    // is left out, unless `always`; returns its number, or -1 when left out.
    std::int64_t addBound(const FanLine& line, std::int64_t offset, Pixel color, const Region& region, bool always);
    void copyRegion(const Region& region, Pixel* row) const;

    std::int64_t height_;
    Reciprocal twiceHeight_;
    std::int64_t row_;
    std::int64_t lastRow_;
    std::int64_t width_;
    bool mirrored_;
    Region rising_;
    Region falling_;
    std::int64_t bounds_ = 0;
    std::int64_t storedBounds_ = 0;  // the bounds before it store their colour each row
    // Per bound: its scratch index; the remainder of 2 t |run| + H over 2H on
    // row t; 2 |run|; the scratch step when the remainder wraps, as 16-bit
    // integers that wrap; its colour. Left uninitialised: only what the
    // constructor writes is read. The scratch row holds the rising lines'
    // span at 0..columns_ - 1 and the falling lines' from columns_ + 1.
    std::int64_t columns_;
    std::unique_ptr<std::uint16_t[]> index_;
    std::unique_ptr<std::uint16_t[]> remainder_;
    std::unique_ptr<std::uint16_t[]> increment_;
    std::unique_ptr<std::uint16_t[]> step_;
    std::unique_ptr<Pixel[]> color_;
    std::unique_ptr<Pixel[]> scratch_;
};
