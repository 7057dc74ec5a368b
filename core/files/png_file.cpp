#include "files/png_file.h"

#include <zlib.h>

#include <array>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

void appendBigEndian(QByteArray& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(static_cast<char>((value >> shift) & 0xFFu));
}

// Length, type, data and the CRC over type and data.
void appendChunk(QByteArray& out, std::string_view type, const std::uint8_t* data, std::size_t size)
{
    appendBigEndian(out, static_cast<std::uint32_t>(size));
    const qsizetype typeAt = out.size();
    out.append(type.data(), static_cast<qsizetype>(type.size()));
    out.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto* checked = reinterpret_cast<const Bytef*>(out.constData() + typeAt);
    appendBigEndian(out, static_cast<std::uint32_t>(crc32(0, checked, static_cast<uInt>(type.size() + size))));
}

// Each row is a filter byte (0, none) and its pixels as red, green, blue.
std::vector<std::uint8_t> scanlines(const Picture& picture)
{
    const std::size_t width = static_cast<std::size_t>(picture.width());
    std::vector<std::uint8_t> rows((1 + 3 * width) * static_cast<std::size_t>(picture.height()));
    std::uint8_t* out = rows.data();
    for (int y = 0; y < picture.height(); ++y) {
        *out++ = 0;
        const Pixel* row = picture.row(y);
        for (std::size_t x = 0; x < width; ++x) {
            *out++ = static_cast<std::uint8_t>(row[x] >> 16);
            *out++ = static_cast<std::uint8_t>(row[x] >> 8);
            *out++ = static_cast<std::uint8_t>(row[x]);
        }
    }
    return rows;
}

}  // namespace

QByteArray EncodePng(const Picture& picture)
{
    if (picture.isEmpty())
        throw std::invalid_argument("a PNG file needs a picture with pixels");
    const std::vector<std::uint8_t> rows = scanlines(picture);
    uLongf compressedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<std::uint8_t> compressed(compressedSize);
    if (compress2(compressed.data(), &compressedSize, rows.data(), static_cast<uLong>(rows.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::runtime_error("zlib could not compress the picture");

    std::array<std::uint8_t, 13> header{};
    const auto putBigEndian = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            header[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    };
    putBigEndian(0, static_cast<std::uint32_t>(picture.width()));
    putBigEndian(4, static_cast<std::uint32_t>(picture.height()));
    header[8] = 8;  // bits per channel
    header[9] = 2;  // colour type: RGB
    // Compression, filter method and interlacing stay 0.

    QByteArray file("\x89PNG\r\n\x1A\n", 8);
    file.reserve(static_cast<qsizetype>(8 + 25 + 12 + compressedSize + 12));
    appendChunk(file, "IHDR", header.data(), header.size());
    appendChunk(file, "IDAT", compressed.data(), compressedSize);
    appendChunk(file, "IEND", nullptr, 0);
    return file;
}
