#pragma once

#include "graphics/picture.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

inline constexpr std::size_t BitmapHeaderSize = 54;

// The picture as an uncompressed 24-bit Windows bitmap: the 54-byte header
// (no colour table, zero pixels per metre) and the rows bottom-up, each pixel
// as blue, green, red, each row padded to a multiple of four bytes.
std::vector<std::uint8_t> EncodeBitmap(const Picture& picture);

// The same into a buffer the caller keeps, so a batch reuses one: `file`
// must hold exactly BitmapFileSize(picture) bytes.
std::size_t BitmapFileSize(const Picture& picture);
void WriteBitmap(const Picture& picture, std::span<std::uint8_t> file);
