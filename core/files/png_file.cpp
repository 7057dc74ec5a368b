/*
 * Encodes a picture as an 8-bit RGB PNG into one buffer sized exactly beforehand. The file holds
 * the signature, IHDR, sRGB, a tEXt carrying software text, the deflated rows split across IDAT
 * chunks, and IEND. EncodePng obtains the zlib stream from DeflatePictureRows and computes the
 * file's size from the payloads and the IDAT count. ChunkWriter then writes each chunk's length,
 * type, data and CRC one after the other into that buffer.
 */
#include "files/png_file.h"

#include "files/png_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace {

constexpr std::string_view Signature("\x89PNG\r\n\x1a\n", 8);
// The tEXt data: keyword, zero separator, then text. The explicit size keeps the view from
// stopping at that zero, and subtracting one drops only the literal's terminating zero.
constexpr std::string_view Software("Software\0Veltrane " VELTRANE_VERSION, sizeof("Software\0Veltrane " VELTRANE_VERSION) - 1);
// The image data goes into IDAT chunks of at most this much: any size is
// valid, and a fixed one keeps the layout independent of the threads.
constexpr std::size_t IdatDataLimit = 1 << 20;
// 4 bytes of length + 4 of type + 4 of CRC = 12.
constexpr std::size_t ChunkFrame = 12;  // length, type and CRC

// Writes chunks into a file sized for them beforehand.
class ChunkWriter {
public:
    explicit ChunkWriter(char* at) : at_(at) {}

    // The length is written first, so the data() calls that follow must total exactly `length`
    // before end(). The CRC restarts here and covers the type and data, not the length.
    void begin(std::string_view type, std::size_t length)
    {
        putWord(static_cast<std::uint32_t>(length));
        crc_ = crc32(0, nullptr, 0);
        data(type);
    }
    void data(std::string_view bytes)
    {
        if (bytes.empty())  // IEND's: its data() may be null, which memcpy must not get
            return;
        std::memcpy(at_, bytes.data(), bytes.size());
        crc_ = crc32_z(crc_, reinterpret_cast<const Bytef*>(at_), bytes.size());
        at_ += bytes.size();
    }
    void end() { putWord(static_cast<std::uint32_t>(crc_)); }
    // Writes without touching the CRC; used for the signature and for the length and CRC words.
    void raw(std::string_view bytes)
    {
        std::memcpy(at_, bytes.data(), bytes.size());
        at_ += bytes.size();
    }
    void putWord(std::uint32_t value)
    {
        const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                               static_cast<char>(value >> 8), static_cast<char>(value)};
        raw(std::string_view(bytes, 4));
    }
    void chunk(std::string_view type, std::string_view bytes)
    {
        begin(type, bytes.size());
        data(bytes);
        end();
    }

private:
    char* at_;
    uLong crc_ = 0;
};

std::string_view bytesOf(const std::vector<std::uint8_t>& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string imageHeader(const Picture& picture)
{
    std::string header(13, '\0');
    const auto put = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = static_cast<char>(value >> (24 - 8 * i));
    };
    put(0, static_cast<std::uint32_t>(picture.width()));
    put(4, static_cast<std::uint32_t>(picture.height()));
    header[8] = 8;  // bits per channel
    header[9] = 2;  // RGB
    // Deflate, adaptive filtering, no interlacing: all 0.
    return header;
}

// The zlib stream cut at every IdatDataLimit bytes into IDAT chunks.
void writeImageData(ChunkWriter& writer, const DeflatedRows& rows)
{
    std::size_t left = rows.size();
    // With no room at the start, the first bytes open a chunk. The header, deflated data and
    // trailer then flow across chunk boundaries without regard to where each one ends.
    std::size_t roomInChunk = 0;
    const auto put = [&](std::string_view bytes) {
        while (!bytes.empty()) {
            if (roomInChunk == 0) {
                // The last chunk takes only what is left: 2,500,000 bytes give chunks of
                // 1,048,576, 1,048,576 and 402,848, matching the count EncodePng computed.
                roomInChunk = std::min(left, IdatDataLimit);
                writer.begin("IDAT", roomInChunk);
            }
            const std::size_t piece = std::min(roomInChunk, bytes.size());
            writer.data(bytes.substr(0, piece));
            bytes.remove_prefix(piece);
            roomInChunk -= piece;
            left -= piece;
            if (roomInChunk == 0)
                writer.end();
        }
    };
    put(bytesOf(rows.header));
    put(bytesOf(rows.deflated));
    put(bytesOf(rows.trailer));
}

}  // namespace

void EncodePng(const Picture& picture, QByteArray& file, PngOptions options)
{
    if (picture.isEmpty())
        throw std::invalid_argument("a PNG file needs a picture with pixels");
    const DeflatedRows rows = DeflatePictureRows(picture, options.threads);
    const std::string header = imageHeader(picture);
    const char renderingIntent = 0;  // perceptual
    // Rounded up: 2,500,000 bytes need 3 chunks.
    const std::size_t idatChunks = (rows.size() + IdatDataLimit - 1) / IdatDataLimit;
    // The lone 1 is sRGB's single byte of data. This sum must equal what the writer writes, since
    // the buffer is not grown afterwards.
    const std::size_t size = Signature.size() + ChunkFrame + header.size() + ChunkFrame + 1 + ChunkFrame +
                             Software.size() + idatChunks * ChunkFrame + rows.size() + ChunkFrame;
    file.resize(static_cast<qsizetype>(size));

    ChunkWriter writer(file.data());
    writer.raw(Signature);
    writer.chunk("IHDR", header);
    writer.chunk("sRGB", std::string_view(&renderingIntent, 1));
    writer.chunk("tEXt", Software);
    writeImageData(writer, rows);
    writer.chunk("IEND", {});
}

QByteArray EncodePng(const Picture& picture, PngOptions options)
{
    QByteArray file;
    EncodePng(picture, file, options);
    return file;
}
