/*
 * Turns filtered PNG rows into raw deflate blocks. encode walks the input from `start`, and
 * findMatch gives it the longest match at each place, first among the fixed row and pixel
 * distances in tried_, then along a hash chain of bounded length. Each literal or match is kept as
 * a symbol, and its frequency is counted. After BlockSymbols symbols, and at the end of the input,
 * writeBlock builds Huffman codes from those counts. It compares their cost with stored blocks,
 * writes the cheaper, and clears the symbols and counts. insertUpTo only moves forward, so
 * findMatch is asked for places that never go back.
 */
#include "files/deflate_encoder.h"

#include "files/huffman_code.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr std::size_t ShortestMatch = 3;
constexpr std::size_t LongestMatch = 258;
// A three-byte match further back than this costs more than its literals:
// on filtered rows most literals are small differences with short codes.
constexpr std::size_t FarthestShortMatch = 256;
// head_ then has 16384 entries, one for each hash value.
constexpr int HashBits = 14;
// The hash chains index eight bytes, not deflate's shortest match of three:
// on filtered rows three bytes (mostly zeros) are shared by nearly every
// position, and the chain would hold little else. Shorter matches come from
// the distances tried first. Measured on the examples (README).
constexpr std::size_t HashedBytes = 8;
// The quick search tries the first of the distances only: the pixel before,
// the row above and its neighbours, the row above that.
constexpr std::size_t QuickTried = 5;
// Symbols a block holds before its codes are made afresh, as zlib does.
constexpr std::size_t BlockSymbols = 16 * 1024;

// Deflate's limit for literal and distance code lengths; code length codes get 7 because the
// header gives each of them in 3 bits.
constexpr int LongestCode = 15;
constexpr int LongestCodeLengthCode = 7;
constexpr std::uint16_t EndOfBlock = 256;
constexpr std::uint16_t FirstLengthSymbol = 257;

// Length symbol 257 + i stands for LengthBase[i] plus LengthExtraBits[i] extra bits: length 20 is
// code 12 (base 19, 2 bits), so it is symbol 269 with extra value 1.
constexpr std::array<std::uint16_t, 29> LengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> LengthExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                          2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Distance 100 falls in code 13 (base 97, 5 extra bits, 97..128), so it is sent with extra value
// 3.
constexpr std::array<std::uint16_t, 30> DistanceBase = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                                        33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                                        1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> DistanceExtraBits = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                            6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a block's header gives the code length code's lengths.
constexpr std::array<std::uint8_t, 19> CodeLengthOrder = {16, 17, 18, 0,  8, 7,  9, 6,  10, 5,
                                                          11, 4,  12, 3, 13, 2, 14, 1, 15};
constexpr std::uint8_t RepeatPrevious = 16;  // 3 to 6 times, 2 extra bits
constexpr std::uint8_t RepeatZero = 17;      // 3 to 10 times, 3 extra bits
constexpr std::uint8_t RepeatZeroLong = 18;  // 11 to 138 times, 7 extra bits
constexpr std::array<std::uint8_t, 19> CodeLengthExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 7};

// Lookups from a match length or distance to its code, built at compile time. Each code's range
// beyond 256 starts one past a multiple of 128 and spans a multiple of 128. (distance - 1) >> 7
// therefore picks exactly one code, and 32768 lands on entry 255.
struct CodeTables {
    std::array<std::uint8_t, LongestMatch + 1> lengthCode{};
    std::array<std::uint8_t, 257> nearDistanceCode{};  // distances up to 256
    std::array<std::uint8_t, 256> farDistanceCode{};   // by (distance - 1) / 128 beyond

    constexpr CodeTables()
    {
        // The last code is left out here: code 27 (227, 5 bits) would also cover 258, which
        // deflate sends as its own symbol 285.
        for (std::size_t code = 0; code + 1 < LengthBase.size(); ++code)
            for (unsigned length = LengthBase[code]; length < LengthBase[code] + (1u << LengthExtraBits[code]);
                 ++length)
                lengthCode[length] = static_cast<std::uint8_t>(code);
        // Overwrites what code 27 wrote for 258, so that the longest match uses symbol 285 with no
        // extra bits.
        lengthCode[LongestMatch] = static_cast<std::uint8_t>(LengthBase.size() - 1);
        for (std::size_t code = 0; code < DistanceBase.size(); ++code)
            for (unsigned distance = DistanceBase[code];
                 distance < DistanceBase[code] + (1u << DistanceExtraBits[code]); ++distance) {
                if (distance <= 256)
                    nearDistanceCode[distance] = static_cast<std::uint8_t>(code);
                else
                    farDistanceCode[(distance - 1) >> 7] = static_cast<std::uint8_t>(code);
            }
    }

    // Distance 1000: (999) >> 7 = 7, and farDistanceCode[7] is code 19 (base 769, 8 bits,
    // 769..1024).
    unsigned distanceCode(std::size_t distance) const
    {
        return distance <= 256 ? nearDistanceCode[distance] : farDistanceCode[(distance - 1) >> 7];
    }
};
constexpr CodeTables Codes;

// Callers guarantee that HashedBytes bytes can be read: insertUpTo hashes places only up to end_ -
// HashedBytes, and findMatch hashes only with that much left. The result is below 1 << HashBits.
// Its byte order follows the platform, which only needs to agree with itself within one run.
std::uint32_t hashAt(const std::uint8_t* bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, HashedBytes);
    return static_cast<std::uint32_t>((word * 0x9E3779B97F4A7C15ull) >> (64 - HashBits));
}

// How many bytes from `a` on equal those from `b` on, up to `limit`.
std::size_t commonLength(const std::uint8_t* a, const std::uint8_t* b, std::size_t limit)
{
    std::size_t length = 0;
    // Eight bytes per step. The lowest set bit of x ^ y lies in the first byte that differs, so if
    // bytes 0..2 agree and byte 3 differs, countr_zero is 24..31 and the result is 3. The
    // remainder, or every byte on big-endian machines, goes one byte at a time.
    if constexpr (std::endian::native == std::endian::little) {
        for (; length + 8 <= limit; length += 8) {
            std::uint64_t x;
            std::uint64_t y;
            std::memcpy(&x, a + length, 8);
            std::memcpy(&y, b + length, 8);
            if (x != y)
                return length + static_cast<std::size_t>(std::countr_zero(x ^ y)) / 8;
        }
    }
    while (length < limit && a[length] == b[length])
        ++length;
    return length;
}

// Code lengths as a block's header sends them: runs shortened by the
// repeat codes, each entry a code length code and its extra bits' value.
struct CodeLengthRun {
    std::uint8_t code;
    std::uint8_t extra;
};

// Literal and distance lengths form one sequence to the header, so a run may cross from one into
// the other. Eight 5s give 5, then 16 with extra 3 (six repeats), then a plain 5. 150 zeros give
// 18/127 and 18/1. Two zeros stay two plain 0s.
std::vector<CodeLengthRun> runLengthCoded(const std::vector<std::uint8_t>& lengths)
{
    std::vector<CodeLengthRun> runs;
    for (std::size_t at = 0; at < lengths.size();) {
        const std::uint8_t length = lengths[at];
        std::size_t run = 1;
        while (at + run < lengths.size() && lengths[at + run] == length)
            ++run;
        at += run;
        if (length == 0) {
            for (; run >= 11; run -= std::min<std::size_t>(run, 138))
                runs.push_back({RepeatZeroLong, static_cast<std::uint8_t>(std::min<std::size_t>(run, 138) - 11)});
            if (run >= 3) {
                runs.push_back({RepeatZero, static_cast<std::uint8_t>(run - 3)});
                run = 0;
            }
        } else {
            runs.push_back({length, 0});
            --run;
            for (; run >= 3; run -= std::min<std::size_t>(run, 6))
                runs.push_back({RepeatPrevious, static_cast<std::uint8_t>(std::min<std::size_t>(run, 6) - 3)});
        }
        for (; run > 0; --run)
            runs.push_back({length, 0});
    }
    return runs;
}

}  // namespace

void DeflateEncoder::encode(std::span<const std::uint8_t> input, std::size_t start, std::size_t rowBytes, bool last,
                            BitStream& out)
{
    input_ = input.data();
    end_ = input.size();
    // The pixel before, the rows above and their neighbours, nearest first;
    // the order settles which of equally long matches is taken.
    const std::size_t pixel = 3;
    tried_ = {pixel,
              rowBytes,
              rowBytes + pixel,
              rowBytes - pixel,
              2 * rowBytes,
              1,
              2 * rowBytes - pixel,
              2 * rowBytes + 2 * pixel,
              3 * rowBytes,
              rowBytes - 2 * pixel,
              rowBytes + 2 * pixel,
              4 * rowBytes,
              2 * pixel};
    // With chainLimit_ 0, neither table is touched, and insertUpTo returns at once.
    if (chainLimit_ > 0) {
        // Cleared on each call, since `input` may be another buffer than before.
        head_.assign(std::size_t{1} << HashBits, -1);
        previous_.resize(DeflateWindowBytes);
    }
    // Hashing starts one window before `start`, so matches reach into what the decoder already
    // holds: start 40000 begins at 7232.
    inserted_ = start > DeflateWindowBytes ? start - DeflateWindowBytes : 0;
    symbols_.clear();
    literalFrequencies_.fill(0);
    distanceFrequencies_.fill(0);

    std::size_t blockStart = start;
    std::size_t at = start;
    Match current = findMatch(at);
    while (at < end_) {
        Match next;
        // Lazy matching: a match is given up for a literal when the next byte
        // starts a longer one.
        if (search_ == Search::Thorough && current.length >= ShortestMatch && current.length < LongestMatch)
            next = findMatch(at + 1);
        // Ties go to the current match, which takes fewer symbols.
        if (current.length >= ShortestMatch && next.length <= current.length) {
            addMatch(current);
            at += current.length;
            current = findMatch(at);
        } else {
            addLiteral(input_[at]);
            ++at;
            // A match found for at + 1 is reused rather than searched again.
            current = current.length >= ShortestMatch ? next : findMatch(at);
        }
        // Only the block that ends at end_ can be the last; one split exactly at end_ leaves
        // nothing for the flush below.
        if (symbols_.size() >= BlockSymbols) {
            writeBlock(input.subspan(blockStart, at - blockStart), last && at == end_, out);
            blockStart = at;
        }
    }
    // An empty input that is to end the stream still gets one final, empty block.
    if (blockStart < end_ || (last && start == end_))
        writeBlock(input.subspan(blockStart, end_ - blockStart), last, out);
}

void DeflateEncoder::insertUpTo(std::size_t end)
{
    if (chainLimit_ == 0)
        return;
    // Places with fewer than HashedBytes bytes left cannot be hashed and never join a chain.
    const std::size_t hashable = end_ >= HashedBytes ? end_ - HashedBytes + 1 : 0;
    for (const std::size_t stop = std::min(end, hashable); inserted_ < stop; ++inserted_) {
        // Inside a run of one byte the pixel before gives the match; the
        // run's places would only fill the chain.
        if (inserted_ > 0 && std::memcmp(input_ + inserted_, input_ + inserted_ - 1, HashedBytes) == 0)
            continue;
        std::int32_t& head = head_[hashAt(input_ + inserted_)];
        // 0 for none: no place is its own predecessor.
        const std::size_t step = head < 0 ? 0 : inserted_ - static_cast<std::size_t>(head);
        // Steps beyond the window become 0 as well, which ends the chain there; the rest fit 16
        // bits, since they are at most 32768.
        previous_[inserted_ % DeflateWindowBytes] = static_cast<std::uint16_t>(step > DeflateWindowBytes ? 0 : step);
        head = static_cast<std::int32_t>(inserted_);
    }
    // Places past `hashable` are passed over for good, so later calls do not look at them again.
    inserted_ = std::max(inserted_, end);
}

DeflateEncoder::Match DeflateEncoder::findMatch(std::size_t at)
{
    insertUpTo(at);
    Match best;
    if (at >= end_ || end_ - at < ShortestMatch)
        return best;
    const std::size_t limit = std::min(LongestMatch, end_ - at);
    // A match cannot reach before the input or beyond the window.
    const std::size_t reach = std::min(at, DeflateWindowBytes);
    // Starting at 2 makes consider accept only matches of at least ShortestMatch bytes.
    best.length = ShortestMatch - 1;
    const auto consider = [&](std::size_t distance) {
        const std::uint8_t* here = input_ + at;
        const std::uint8_t* there = here - distance;
        // A longer match must agree at best.length, so most candidates that cannot win are dropped
        // after two byte reads.
        if (there[best.length] != here[best.length] || there[0] != here[0])
            return;
        const std::size_t length = commonLength(here, there, limit);
        // Length 3 at distance 300 is refused; length 4 at 300 is taken.
        if (length > best.length && (length > ShortestMatch || distance <= FarthestShortMatch)) {
            best.length = length;
            best.distance = distance;
        }
    };
    const std::size_t distances = search_ == Search::Thorough ? tried_.size() : QuickTried;
    for (const std::size_t distance : std::span(tried_).first(distances)) {
        // Zero entries are skipped, as rowBytes - pixel is when a row holds one pixel, and so are
        // those beyond reach.
        if (distance == 0 || distance > reach)
            continue;
        consider(distance);
        // Nothing can be longer than `limit`.
        if (best.length == limit)
            return best;
    }
    int chain = chainLimit_;
    const bool hashed = chain > 0 && end_ - at >= HashedBytes;
    // insertUpTo(at) hashed only places before `at`, so the latest lies strictly behind it. Hash
    // collisions are possible, but consider compares the bytes.
    const std::int32_t latest = hashed ? head_[hashAt(input_ + at)] : -1;
    for (std::size_t distance = latest < 0 ? 0 : at - static_cast<std::size_t>(latest);
         distance != 0 && distance <= reach && chain-- > 0;) {
        consider(distance);
        if (best.length == limit)
            break;
        // previous_ is a ring of one window, and any place still within reach has kept its entry.
        const std::size_t step = previous_[(at - distance) % DeflateWindowBytes];
        distance = step == 0 ? 0 : distance + step;
    }
    // When nothing beat the starting length of 2, the result is reported as no match.
    if (best.distance == 0)
        best.length = 0;
    return best;
}

void DeflateEncoder::addLiteral(std::uint8_t byte)
{
    symbols_.push_back({byte, 0});
    ++literalFrequencies_[byte];
}

void DeflateEncoder::addMatch(const Match& match)
{
    // The raw length and distance are kept; their codes are looked up again when the block is
    // written.
    symbols_.push_back({static_cast<std::uint16_t>(match.length), static_cast<std::uint16_t>(match.distance)});
    // Length 20, distance 100 count symbol 269 and distance code 13.
    ++literalFrequencies_[FirstLengthSymbol + Codes.lengthCode[match.length]];
    ++distanceFrequencies_[Codes.distanceCode(match.distance)];
}

void DeflateEncoder::writeBlock(std::span<const std::uint8_t> bytes, bool last, BitStream& out)
{
    // The end of block symbol needs a code, although no symbol in the list is one.
    literalFrequencies_[EndOfBlock] = 1;
    const std::vector<std::uint8_t> literalLengths = HuffmanCodeLengths(literalFrequencies_, LongestCode);
    const std::vector<std::uint8_t> distanceLengths = HuffmanCodeLengths(distanceFrequencies_, LongestCode);
    std::size_t literalCodes = literalLengths.size();
    // Trailing unused codes are trimmed, but the header's count cannot go below 257 literal codes,
    // 1 distance code or (below) 4 code length codes.
    while (literalCodes > FirstLengthSymbol && literalLengths[literalCodes - 1] == 0)
        --literalCodes;
    std::size_t distanceCodes = distanceLengths.size();
    while (distanceCodes > 1 && distanceLengths[distanceCodes - 1] == 0)
        --distanceCodes;
    std::vector<std::uint8_t> allLengths(literalLengths.begin(),
                                         literalLengths.begin() + static_cast<std::ptrdiff_t>(literalCodes));
    allLengths.insert(allLengths.end(), distanceLengths.begin(),
                      distanceLengths.begin() + static_cast<std::ptrdiff_t>(distanceCodes));
    const std::vector<CodeLengthRun> runs = runLengthCoded(allLengths);
    std::array<std::uint32_t, 19> runFrequencies{};
    for (const CodeLengthRun& run : runs)
        ++runFrequencies[run.code];
    const std::vector<std::uint8_t> runLengths = HuffmanCodeLengths(runFrequencies, LongestCodeLengthCode);
    std::size_t runCodes = CodeLengthOrder.size();
    while (runCodes > 4 && runLengths[CodeLengthOrder[runCodes - 1]] == 0)
        --runCodes;

    // Header bits: 3 for the block type, 5 + 5 + 4 for the counts, 3 for each code length code's
    // length, then every symbol's code and extra bits.
    std::size_t codedBits = 3 + 5 + 5 + 4 + 3 * runCodes;
    for (std::size_t code = 0; code < runFrequencies.size(); ++code)
        codedBits += runFrequencies[code] * (runLengths[code] + CodeLengthExtraBits[code]);
    for (std::size_t symbol = 0; symbol < literalFrequencies_.size(); ++symbol) {
        const std::size_t extra = symbol >= FirstLengthSymbol ? LengthExtraBits[symbol - FirstLengthSymbol] : 0;
        codedBits += literalFrequencies_[symbol] * (literalLengths[symbol] + extra);
    }
    for (std::size_t code = 0; code < distanceFrequencies_.size(); ++code)
        codedBits += distanceFrequencies_[code] * (distanceLengths[code] + DistanceExtraBits[code]);
    constexpr std::size_t StoredLimit = 65535;
    const std::size_t storedBlocks = std::max<std::size_t>(1, (bytes.size() + StoredLimit - 1) / StoredLimit);
    // Each stored block costs 3 header bits, up to 7 padding bits (counted in full) and 32 for LEN
    // and NLEN. 100000 bytes need two blocks: 84 + 800000 bits.
    const std::size_t storedBits = storedBlocks * (3 + 7 + 32) + 8 * bytes.size();

    if (storedBits < codedBits)
        out.startsOnByte = true;
    BitWriter writer(out);
    if (storedBits < codedBits) {
        // Bytes deflate cannot shrink go as they are.
        std::size_t offset = 0;
        // do-while, so an empty block still writes one empty stored block.
        do {
            const std::size_t length = std::min(StoredLimit, bytes.size() - offset);
            // Only the last piece of a final block sets the final bit.
            writer.put(last && offset + length == bytes.size() ? 1 : 0, 1);
            writer.put(0, 2);
            writer.alignToByte();
            writer.put(static_cast<std::uint32_t>(length), 16);
            // NLEN is LEN's ones' complement in 16 bits.
            writer.put(static_cast<std::uint32_t>(~length & 0xFFFF), 16);
            for (std::size_t i = 0; i < length; ++i)
                writer.put(bytes[offset + i], 8);
            offset += length;
        } while (offset < bytes.size());
    } else {
        const std::vector<std::uint16_t> literalCodesOf = CanonicalCodes(literalLengths);
        const std::vector<std::uint16_t> distanceCodesOf = CanonicalCodes(distanceLengths);
        const std::vector<std::uint16_t> runCodesOf = CanonicalCodes(runLengths);
        writer.put(last ? 1 : 0, 1);
        writer.put(2, 2);  // dynamic codes
        // The three counts are sent minus their least values: 257, 1 and 4.
        writer.put(static_cast<std::uint32_t>(literalCodes - FirstLengthSymbol), 5);
        writer.put(static_cast<std::uint32_t>(distanceCodes - 1), 5);
        writer.put(static_cast<std::uint32_t>(runCodes - 4), 4);
        for (std::size_t i = 0; i < runCodes; ++i)
            writer.put(runLengths[CodeLengthOrder[i]], 3);
        for (const CodeLengthRun& run : runs) {
            writer.put(runCodesOf[run.code], runLengths[run.code]);
            if (CodeLengthExtraBits[run.code] != 0)
                writer.put(run.extra, CodeLengthExtraBits[run.code]);
        }
        for (const Symbol& symbol : symbols_) {
            if (symbol.distance == 0) {
                writer.put(literalCodesOf[symbol.lengthOrLiteral], literalLengths[symbol.lengthOrLiteral]);
                continue;
            }
            const unsigned lengthCode = Codes.lengthCode[symbol.lengthOrLiteral];
            const unsigned lengthSymbol = FirstLengthSymbol + lengthCode;
            writer.put(literalCodesOf[lengthSymbol], literalLengths[lengthSymbol]);
            // Length 20 sends 1 in 2 bits after symbol 269; distance 100 sends 3 in 5 bits after
            // code 13.
            writer.put(symbol.lengthOrLiteral - LengthBase[lengthCode], LengthExtraBits[lengthCode]);
            const unsigned distanceCode = Codes.distanceCode(symbol.distance);
            writer.put(distanceCodesOf[distanceCode], distanceLengths[distanceCode]);
            writer.put(symbol.distance - DistanceBase[distanceCode], DistanceExtraBits[distanceCode]);
        }
        writer.put(literalCodesOf[EndOfBlock], literalLengths[EndOfBlock]);
    }
    // The next block counts its own symbols afresh.
    symbols_.clear();
    literalFrequencies_.fill(0);
    distanceFrequencies_.fill(0);
}

void AppendDeflateBlocks(BitStream& stream, const BitStream& blocks)
{
    // The empty stored block's header pads `stream` to a byte boundary, and LEN 0 with NLEN 0xFFFF
    // adds no data. The padding it holds marks `stream` too.
    if (blocks.startsOnByte && stream.bits % 8 != 0) {
        stream.startsOnByte = true;
        BitWriter writer(stream);
        writer.put(0, 3);  // not the last block; stored
        writer.alignToByte();
        writer.put(0, 16);
        writer.put(0xFFFF, 16);
    }
    AppendBits(stream, blocks);
}
