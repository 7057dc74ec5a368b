#pragma once

#include "model/composition.h"
#include "model/gradient_rect.h"

#include <cstdint>

// The size of the picture a composition is drawn on. The records' edges are
// on the PictureSize scale; another size maps each edge on its own.
struct PictureDimensions {
    int width = PictureSize;
    int height = PictureSize;

    friend bool operator==(const PictureDimensions&, const PictureDimensions&) = default;
};

// The largest side a picture may have. 16384 x 16384 pixels take 1 GiB, and
// an edge times this fits 64 bits with room for the fills' sums.
inline constexpr int MaxPictureSide = 16384;

constexpr bool IsDrawableSize(PictureDimensions size)
{
    return size.width >= 1 && size.width <= MaxPictureSide && size.height >= 1 && size.height <= MaxPictureSide;
}

// A record as the fills take it: the edges in 64 bits, since a 32-bit edge
// mapped to a larger picture can leave the 32-bit range. Only the edges
// differ from GradientRect; a record's own edges (wrapped sums included) carry
// over unchanged.
struct WideRect {
    std::int64_t Left = 0;
    std::int64_t Top = 0;
    std::int64_t Right = 0;
    std::int64_t Bottom = 0;
    std::uint8_t Style = Horizontal;
    TColor FromColor = 0;
    TColor ToColor = 0;

    friend bool operator==(const WideRect&, const WideRect&) = default;
};

constexpr WideRect WideRectOf(const GradientRect& record)
{
    return {record.Left, record.Top, record.Right, record.Bottom, record.Style, record.FromColor, record.ToColor};
}

// An edge e on the PictureSize scale on a side of `side` pixels:
// floor((e * side + 250) / 500), rounding halves up; the identity at 500. One
// function for every edge, so edges that meet on the 500 scale still meet.
// |e * side| < 2^46.
constexpr std::int64_t MapEdge(std::int32_t edge, int side)
{
    const std::int64_t numerator = std::int64_t{edge} * side + PictureSize / 2;
    const std::int64_t quotient = numerator / PictureSize;
    return numerator % PictureSize < 0 ? quotient - 1 : quotient;
}

// The record with each stored edge mapped to a picture of `size`.
constexpr WideRect MapRecordToPicture(const GradientRect& record, PictureDimensions size)
{
    return {MapEdge(record.Left, size.width),    MapEdge(record.Top, size.height),
            MapEdge(record.Right, size.width),   MapEdge(record.Bottom, size.height),
            record.Style,                        record.FromColor,
            record.ToColor};
}
