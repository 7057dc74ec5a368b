#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Bits as deflate packs them: the first bit in the lowest bit of a byte.
// A stream need not end on a byte boundary, so that deflated ranges can be
// joined without the empty blocks a byte boundary would need.
struct BitStream {
    std::vector<std::uint8_t> bytes;  // the last one filled only to `bits`
    std::size_t bits = 0;
    // Deflate's stored blocks are padded to a byte boundary counted from
    // the stream's start, so a stream that holds one must start on a byte.
    bool startsOnByte = false;

    void clear()
    {
        bytes.clear();
        bits = 0;
        startsOnByte = false;
    }
};

// Writes bits at the end of a stream.
class BitWriter {
public:
    explicit BitWriter(BitStream& stream)
        : stream_(stream)
        , pending_(static_cast<int>(stream.bits % 8))
    {
        if (pending_ != 0) {
            accumulator_ = stream.bytes.back();
            stream.bytes.pop_back();
        }
    }
    // Puts the bits still held into the stream.
    ~BitWriter()
    {
        if (pending_ != 0)
            stream_.bytes.push_back(static_cast<std::uint8_t>(accumulator_));
        stream_.bits += written_;
    }
    BitWriter(const BitWriter&) = delete;
    BitWriter& operator=(const BitWriter&) = delete;

    // `count` at most 32; `value` has no bits above them.
    void put(std::uint32_t value, int count)
    {
        accumulator_ |= static_cast<std::uint64_t>(value) << pending_;
        pending_ += count;
        written_ += static_cast<std::size_t>(count);
        while (pending_ >= 8) {
            stream_.bytes.push_back(static_cast<std::uint8_t>(accumulator_));
            accumulator_ >>= 8;
            pending_ -= 8;
        }
    }
    void alignToByte() { put(0, (8 - pending_) & 7); }

private:
    BitStream& stream_;
    std::uint64_t accumulator_ = 0;
    int pending_;
    std::size_t written_ = 0;
};

// Appends `from` to `to` bit for bit; `to` then starts on a byte if
// either did.
void AppendBits(BitStream& to, const BitStream& from);
