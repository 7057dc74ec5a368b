#pragma once

#include "graphics/picture.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr std::size_t BitmapHeaderSize = 54;

// The picture as an uncompressed 24-bit Windows bitmap: the 54-byte header
// (no colour table, zero pixels per metre) and the rows bottom-up, each pixel
// as blue, green, red, each row padded to a multiple of four bytes.
std::vector<std::uint8_t> EncodeBitmap(const Picture& picture);
