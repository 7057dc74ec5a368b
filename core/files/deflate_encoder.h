#pragma once

#include "files/bit_stream.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// How far back a deflate match may reach, so all a primed stream needs of
// what came before it.
constexpr std::size_t DeflateWindowBytes = 32 * 1024;

// A raw deflate encoder for PNG rows. The matches that make filtered
// picture rows small are mostly with the row above and with the pixel
// before; a general match finder (zlib's hash chains) reaches the row above
// only after walking past every position of the same three bytes in
// between, which on gradient rows is most of them. So the rows above and
// their neighbouring pixels are always tried first, and the hash chain only
// a short way.
class DeflateEncoder {
public:
    // Thorough: every match found is checked against a longer one starting
    // at the next byte (lazy matching). Quick: the first match found is
    // taken, and fewer of the distances above are tried.
    enum class Search { Thorough, Quick };

    // `chainLimit`: how many earlier places with the same next eight bytes
    // are tried besides the rows above; with 0 no hash chains are kept.
    explicit DeflateEncoder(int chainLimit, Search search = Search::Thorough)
        : chainLimit_(chainLimit)
        , search_(search)
    {
    }
    // Deflates input[start, end) as blocks appended to `out`, with
    // input[0, start) as what the decoder already holds (at most its last
    // 32 KiB are reached back to). `rowBytes` is the distance from a byte to
    // the one above it. `last` marks the final block of the stream.
    void encode(std::span<const std::uint8_t> input, std::size_t start, std::size_t rowBytes, bool last,
                BitStream& out);

private:
    struct Symbol {
        std::uint16_t lengthOrLiteral;
        std::uint16_t distance;  // 0 for a literal
    };
    struct Match {
        std::size_t length = 0;
        std::size_t distance = 0;
    };

    Match findMatch(std::size_t at);
    void insertUpTo(std::size_t end);
    void addLiteral(std::uint8_t byte);
    void addMatch(const Match& match);
    void writeBlock(std::span<const std::uint8_t> bytes, bool last, BitStream& out);

    const int chainLimit_;
    const Search search_;
    const std::uint8_t* input_ = nullptr;
    std::size_t end_ = 0;
    std::array<std::size_t, 13> tried_{};
    std::size_t inserted_ = 0;
    // The latest place of each hash, and for each place how far back the
    // one before it with its hash lies (0: none within reach), kept for the
    // 32 KiB a match can reach back: a place's entry is taken over only once
    // the place is out of reach.
    std::vector<std::int32_t> head_;
    std::vector<std::uint16_t> previous_;
    std::vector<Symbol> symbols_;
    std::array<std::uint32_t, 286> literalFrequencies_{};
    std::array<std::uint32_t, 30> distanceFrequencies_{};
};

// Appends deflate blocks to a stream of them; when `blocks` must start on a
// byte, an empty stored block first brings `stream` to one.
void AppendDeflateBlocks(BitStream& stream, const BitStream& blocks);
