/*
 * Writes a 24-bit bitmap into a buffer the caller sizes with BitmapFileSize. EncodeBitmap
 * allocates that buffer and hands it to WriteBitmap. WriteBitmap zeroes the 54-byte header, fills
 * in its fields, then writes the rows from the bottom up as blue, green, red bytes with zero
 * padding. Multi-byte fields are stored little-endian whatever the host's byte order.
 */
#include "graphics/bitmap_file.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <cassert>

namespace {

void putLittleEndian(std::uint8_t* at, std::uint32_t value, int byteCount)
{
    // Lowest byte first: with byteCount 3, 0x00RRGGBB is stored as BB, GG, RR.
    for (int i = 0; i < byteCount; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void putWord(std::uint8_t* at, std::uint32_t value)
{
    // On a little-endian host one memcpy stores the same four bytes that the byte loop would.
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(at, &value, 4);
    else
        putLittleEndian(at, value, 4);
}

// 0xFFRRGGBB words to the bitmap's blue, green, red bytes: four pixels at a
// time as three words, a few shifts and three stores instead of twelve
// byte stores.
void writeBitmapRow(const Pixel* pixels, std::size_t width, std::uint8_t* out)
{
    std::size_t x = 0;
    for (; x + 4 <= width; x += 4) {
        // The mask drops the top byte so that the shifts below cannot carry it into a neighbour's
        // bytes. Word 0 holds B0 G0 R0 B1, word 1 holds G1 R1 B2 G2, word 2 holds R2 B3 G3 R3:
        // twelve bytes for four pixels.
        const std::uint32_t p0 = pixels[x] & 0xFFFFFFu;
        const std::uint32_t p1 = pixels[x + 1] & 0xFFFFFFu;
        const std::uint32_t p2 = pixels[x + 2] & 0xFFFFFFu;
        const std::uint32_t p3 = pixels[x + 3] & 0xFFFFFFu;
        putWord(out, p0 | p1 << 24);
        putWord(out + 4, p1 >> 8 | p2 << 16);
        putWord(out + 8, p2 >> 16 | p3 << 8);
        out += 12;
    }
    // The zero to three pixels left over are written three bytes each.
    for (; x < width; ++x) {
        putLittleEndian(out, pixels[x], 3);
        out += 3;
    }
}

std::size_t bitmapRowSize(const Picture& picture)
{
    // Three bytes a pixel, rounded up to a multiple of four: width 5 gives 15, which becomes 16;
    // width 4 gives 12 exactly.
    return (static_cast<std::size_t>(picture.width()) * 3 + 3) / 4 * 4;
}

}  // namespace

std::size_t BitmapFileSize(const Picture& picture)
{
    // A 5 x 2 picture gives 54 + 16 * 2 = 86 bytes.
    return BitmapHeaderSize + bitmapRowSize(picture) * static_cast<std::size_t>(picture.height());
}

void WriteBitmap(const Picture& picture, std::span<std::uint8_t> file)
{
    const std::size_t width = static_cast<std::size_t>(picture.width());
    const std::size_t height = static_cast<std::size_t>(picture.height());
    const std::size_t rowSize = bitmapRowSize(picture);
    assert(file.size() == BitmapFileSize(picture));

    std::uint8_t* header = file.data();
    // Zeroing first leaves every field that is not set below at 0.
    std::fill_n(header, BitmapHeaderSize, std::uint8_t{0});
    header[0] = 'B';
    header[1] = 'M';
    // Offset 2 holds the file size, 10 the offset of the pixels, and 14 the 40-byte info header
    // size. Offsets 18 and 22 hold the size, 26 one plane, 28 24 bits a pixel, and 34 the size of
    // the pixel data.
    putLittleEndian(header + 2, static_cast<std::uint32_t>(file.size()), 4);
    putLittleEndian(header + 10, BitmapHeaderSize, 4);
    putLittleEndian(header + 14, 40, 4);
    putLittleEndian(header + 18, static_cast<std::uint32_t>(width), 4);
    putLittleEndian(header + 22, static_cast<std::uint32_t>(height), 4);  // positive: bottom row first
    putLittleEndian(header + 26, 1, 2);
    putLittleEndian(header + 28, 24, 2);
    putLittleEndian(header + 34, static_cast<std::uint32_t>(rowSize * height), 4);
    // Compression, pixels per metre and colour counts stay 0.

    std::uint8_t* out = header + BitmapHeaderSize;
    // Counts y from height-1 down to 0; with height 0 the test fails at once and no row is
    // written.
    for (std::size_t y = height; y-- > 0;) {
        writeBitmapRow(picture.row(static_cast<int>(y)), width, out);
        // The 0 to 3 bytes from 3 * width up to rowSize are the row's padding.
        std::fill(out + 3 * width, out + rowSize, std::uint8_t{0});
        out += rowSize;
    }
}

std::vector<std::uint8_t> EncodeBitmap(const Picture& picture)
{
    std::vector<std::uint8_t> file(BitmapFileSize(picture));
    WriteBitmap(picture, file);
    return file;
}
