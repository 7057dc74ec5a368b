// Feeds any bytes to the PNG encoder's deflate: cut into up to three pieces,
// each deflated on its own with the pieces before as what the decoder
// holds, with any row length, search and chain limit, and joined as the
// encoder joins its ranges. Besides the sanitizers, the target checks that
// zlib's inflate gives back exactly the bytes.
#include "property_check.h"

#include "files/deflate_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace {

// The first bytes set the encoding; the rest are the data.
struct Setting {
    std::size_t rowBytes;
    int chainLimit;
    DeflateEncoder::Search search;
    std::size_t cuts[2];
};

std::vector<std::uint8_t> inflateRaw(const BitStream& stream, std::size_t expected)
{
    z_stream inflater{};
    require(inflateInit2(&inflater, -15) == Z_OK, "inflate starts");
    std::vector<std::uint8_t> out(expected + 1);
    inflater.next_in = const_cast<Bytef*>(stream.bytes.data());
    inflater.avail_in = static_cast<uInt>(stream.bytes.size());
    inflater.next_out = out.data();
    inflater.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&inflater, Z_FINISH);
    require(status == Z_STREAM_END, "the stream inflates to its end");
    out.resize(inflater.total_out);
    inflateEnd(&inflater);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t SettingBytes = 6;
    if (size < SettingBytes)
        return 0;
    const std::span<const std::uint8_t> input(data + SettingBytes, size - SettingBytes);
    Setting setting{};
    setting.rowBytes = 1 + ((data[0] | std::size_t{data[1]} << 8) % 4096);
    setting.chainLimit = data[2] & 0x7F;
    setting.search = (data[2] & 0x80) != 0 ? DeflateEncoder::Search::Quick : DeflateEncoder::Search::Thorough;
    setting.cuts[0] = input.size() * data[3] / 255;
    setting.cuts[1] = setting.cuts[0] + (input.size() - setting.cuts[0]) * data[4] / 255;
    const int pieces = 1 + data[5] % 3;

    DeflateEncoder encoder(setting.chainLimit, setting.search);
    BitStream joined;
    std::size_t begin = 0;
    for (int piece = 0; piece < pieces; ++piece) {
        const bool last = piece + 1 == pieces;
        const std::size_t end = last ? input.size() : setting.cuts[piece];
        BitStream blocks;
        encoder.encode(input.first(end), begin, setting.rowBytes, last, blocks);
        AppendDeflateBlocks(joined, blocks);
        begin = end;
    }
    const std::vector<std::uint8_t> decoded = inflateRaw(joined, input.size());
    require(decoded.size() == input.size() && std::equal(decoded.begin(), decoded.end(), input.begin()),
            "inflate gives back the bytes");
    return 0;
}
