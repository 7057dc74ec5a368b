#include "graphics/bitmap_file.h"

#include <algorithm>
#include <cassert>

namespace {

void putLittleEndian(std::uint8_t* at, std::uint32_t value, int byteCount)
{
    for (int i = 0; i < byteCount; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::size_t bitmapRowSize(const Picture& picture)
{
    return (static_cast<std::size_t>(picture.width()) * 3 + 3) / 4 * 4;
}

}  // namespace

std::size_t BitmapFileSize(const Picture& picture)
{
    return BitmapHeaderSize + bitmapRowSize(picture) * static_cast<std::size_t>(picture.height());
}

void WriteBitmap(const Picture& picture, std::span<std::uint8_t> file)
{
    const std::size_t width = static_cast<std::size_t>(picture.width());
    const std::size_t height = static_cast<std::size_t>(picture.height());
    const std::size_t rowSize = bitmapRowSize(picture);
    assert(file.size() == BitmapFileSize(picture));

    std::uint8_t* header = file.data();
    std::fill_n(header, BitmapHeaderSize, std::uint8_t{0});
    header[0] = 'B';
    header[1] = 'M';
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
    for (std::size_t y = height; y-- > 0;) {
        const Pixel* row = picture.row(static_cast<int>(y));
        for (std::size_t x = 0; x < width; ++x) {
            const Pixel pixel = row[x];  // 0xFFRRGGBB
            out[3 * x] = static_cast<std::uint8_t>(pixel);
            out[3 * x + 1] = static_cast<std::uint8_t>(pixel >> 8);
            out[3 * x + 2] = static_cast<std::uint8_t>(pixel >> 16);
        }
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
