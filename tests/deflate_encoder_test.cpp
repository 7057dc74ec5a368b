// The raw deflate encoder against zlib's inflate: every stream, alone, with
// what the decoder already holds, or joined from separately encoded ranges,
// gives back exactly its bytes.
#include "files/bit_stream.h"
#include "files/deflate_encoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t Window = 32 * 1024;

// Inflates a whole raw deflate stream, with `dictionary` as the bytes before
// it. Empty when zlib refuses the stream, when it ends before its last block
// or when bytes are left after it.
std::optional<Bytes> inflateRaw(const BitStream& stream, std::span<const std::uint8_t> dictionary = {})
{
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK)
        return std::nullopt;
    if (!dictionary.empty() &&
        inflateSetDictionary(&z, dictionary.data(), static_cast<uInt>(dictionary.size())) != Z_OK) {
        inflateEnd(&z);
        return std::nullopt;
    }
    Bytes input = stream.bytes;
    z.next_in = input.data();
    z.avail_in = static_cast<uInt>(input.size());
    Bytes output;
    Bytes chunk(64 * 1024);
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = chunk.data();
        z.avail_out = static_cast<uInt>(chunk.size());
        result = inflate(&z, Z_NO_FLUSH);
        output.insert(output.end(), chunk.data(), z.next_out);
        if (result == Z_BUF_ERROR && z.avail_in == 0)
            break;  // the stream ended before a last block
    }
    const bool whole = result == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    if (!whole)
        return std::nullopt;
    return output;
}

BitStream encoded(std::span<const std::uint8_t> input, std::size_t start, std::size_t rowBytes, bool last,
                  int chainLimit)
{
    DeflateEncoder encoder(chainLimit);
    BitStream out;
    encoder.encode(input, start, rowBytes, last, out);
    return out;
}

Bytes randomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes bytes(count);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return bytes;
}

// Rows each a copy of the one above moved by `shift` bytes (a rotation), the
// first one random.
Bytes shiftedRows(std::size_t rowBytes, std::size_t rows, std::ptrdiff_t shift, unsigned seed)
{
    Bytes bytes = randomBytes(rowBytes, seed);
    for (std::size_t row = 1; row < rows; ++row)
        for (std::size_t x = 0; x < rowBytes; ++x) {
            const auto from = static_cast<std::size_t>(
                (static_cast<std::ptrdiff_t>(x) + shift + static_cast<std::ptrdiff_t>(rowBytes)) %
                static_cast<std::ptrdiff_t>(rowBytes));
            bytes.push_back(bytes[(row - 1) * rowBytes + from]);
        }
    return bytes;
}

// Filtered picture rows: a filter byte, then small differences, mostly zero.
Bytes filteredRows(std::size_t rowBytes, std::size_t rows, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes bytes;
    for (std::size_t row = 0; row < rows; ++row) {
        bytes.push_back(static_cast<std::uint8_t>(random() % 5));
        for (std::size_t x = 1; x < rowBytes; ++x)
            bytes.push_back(random() % 4 == 0 ? static_cast<std::uint8_t>(random() % 7 - 3) : 0);
    }
    return bytes;
}

// Words from a small vocabulary: matches at every distance in the window,
// found only by the hash chains.
Bytes words(std::size_t count, unsigned seed)
{
    static const std::vector<std::string> vocabulary = {
        "rectangle ", "gradient ", "colour ", "record ", "picture ", "window ", "saved ", "the ", "a ", "of ",
        "composition ", "blend ", "undo ", "redo ", "\n", "0123 ", "4567 ", "overlay ", "drawn ", "filled "};
    std::mt19937 random(seed);
    Bytes bytes;
    while (bytes.size() < count) {
        const std::string& word = vocabulary[random() % vocabulary.size()];
        bytes.insert(bytes.end(), word.begin(), word.end());
    }
    bytes.resize(count);
    return bytes;
}

Bytes concatenated(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct InputCase {
    std::string name;
    Bytes input;
    std::size_t rowBytes;
    // Whether deflate must shrink these bytes to under a tenth.
    bool compressible;
};

std::vector<InputCase> inputCases()
{
    return {
        {"empty", {}, 1501, false},
        {"one_byte", {0x42}, 1501, false},
        {"short", {'d', 'e', 'f', 'l', 'a', 't', 'e', 'd', ' ', 'd', 'e', 'f', 'l'}, 1501, false},
        {"random_100k", randomBytes(100 * 1024, 1), 1501, false},
        {"runs_of_one_byte", concatenated({Bytes(50000, 'a'), Bytes(30000, 0), Bytes(259, 0xFF), Bytes(3, 7)}), 1501,
         true},
        {"rows_repeated", shiftedRows(1501, 60, 0, 2), 1501, true},
        {"rows_shifted_by_3", shiftedRows(1501, 60, 3, 3), 1501, true},
        {"rows_shifted_back_by_3", shiftedRows(1501, 60, -3, 4), 1501, true},
        {"filtered_rows", filteredRows(1501, 100, 5), 1501, false},
        {"words_200k", words(200 * 1024, 6), 1501, false},
        {"row_of_1", shiftedRows(1, 5000, 0, 7), 1, true},
        {"rows_of_3", filteredRows(3, 9000, 8), 3, false},
        {"rows_of_4", shiftedRows(4, 9000, 1, 9), 4, true},
        {"rows_longer_than_input", filteredRows(5000, 1, 10), 1 << 20, false},
        {"random_then_repeated", concatenated({randomBytes(40000, 11), shiftedRows(700, 30, 0, 12)}), 700, false},
    };
}

struct EncodeCase {
    InputCase input;
    int chainLimit;
};

std::vector<EncodeCase> encodeCases()
{
    std::vector<EncodeCase> cases;
    for (const InputCase& input : inputCases())
        for (const int chainLimit : {0, 64})
            cases.push_back({input, chainLimit});
    return cases;
}

// Failures name the case rather than dump its bytes.
void PrintTo(const EncodeCase& c, std::ostream* os)
{
    *os << c.input.name + " chain " + std::to_string(c.chainLimit);
}

class DeflateEncoderTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(DeflateEncoderTest, InflatesToTheInput)
{
    const EncodeCase& c = GetParam();
    const Bytes& input = c.input.input;
    const BitStream stream = encoded(input, 0, c.input.rowBytes, true, c.chainLimit);
    EXPECT_EQ(stream.bytes.size(), (stream.bits + 7) / 8);
    const std::optional<Bytes> output = inflateRaw(stream);
    ASSERT_TRUE(output.has_value()) << "zlib refuses the stream";
    EXPECT_TRUE(*output == input) << "inflated " << output->size() << " bytes of " << input.size();
    // Bytes deflate cannot shrink go stored: they grow by their blocks'
    // headers only.
    EXPECT_LE(stream.bytes.size(), input.size() + input.size() / 1000 + 16);
    if (c.input.compressible) {
        EXPECT_LT(stream.bytes.size(), input.size() / 10);
    }
}

TEST_P(DeflateEncoderTest, InflatesWhatFollowsTheBytesTheDecoderHolds)
{
    const EncodeCase& c = GetParam();
    const Bytes& input = c.input.input;
    for (const std::size_t start :
         {std::size_t{0}, input.size() / 3, std::min(input.size(), input.size() / 2 + 1), input.size()}) {
        const BitStream stream = encoded(input, start, c.input.rowBytes, true, c.chainLimit);
        const std::span<const std::uint8_t> before(input.data(), start);
        const std::optional<Bytes> output = inflateRaw(stream, before.last(std::min(start, Window)));
        ASSERT_TRUE(output.has_value()) << "zlib refuses the stream from " << start;
        EXPECT_TRUE(std::equal(output->begin(), output->end(), input.begin() + static_cast<std::ptrdiff_t>(start),
                               input.end()))
            << "from " << start;
        EXPECT_EQ(output->size(), input.size() - start);
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, DeflateEncoderTest, ::testing::ValuesIn(encodeCases()),
                         [](const ::testing::TestParamInfo<EncodeCase>& info) {
                             return info.param.input.name + "_chain_" + std::to_string(info.param.chainLimit);
                         });

TEST(DeflateEncoderWindowTest, ReachesBackExactlyTheWindow)
{
    // The same 4 KiB again at exactly 32 KiB: the decoder holds only the
    // window, so the stream inflates with only that and is small.
    const Bytes repeated = randomBytes(4096, 20);
    const Bytes input = concatenated({randomBytes(50000, 21), repeated, randomBytes(Window - repeated.size(), 22),
                                      repeated});
    const std::size_t start = input.size() - repeated.size();
    const BitStream stream = encoded(input, start, 1501, true, 64);
    const std::span<const std::uint8_t> window = std::span<const std::uint8_t>(input).first(start).last(Window);
    const std::optional<Bytes> output = inflateRaw(stream, window);
    ASSERT_TRUE(output.has_value());
    EXPECT_TRUE(*output == repeated);
    EXPECT_LT(stream.bytes.size(), repeated.size() / 10);
}

TEST(DeflateEncoderWindowTest, ReachesNoFurtherBackThanTheWindow)
{
    // The same bytes one row (and one hash chain step) further back than the
    // window: a match there would be refused by the decoder.
    const std::size_t rowBytes = Window + 1;
    const Bytes row = randomBytes(rowBytes, 23);
    const Bytes input = concatenated({randomBytes(1000, 24), row, row});
    const std::size_t start = 1000 + rowBytes;
    for (const int chainLimit : {0, 64}) {
        const BitStream stream = encoded(input, start, rowBytes, true, chainLimit);
        const std::span<const std::uint8_t> window = std::span<const std::uint8_t>(input).first(start).last(Window);
        const std::optional<Bytes> output = inflateRaw(stream, window);
        ASSERT_TRUE(output.has_value()) << "chain " << chainLimit;
        EXPECT_TRUE(*output == row) << "chain " << chainLimit;
    }
}

TEST(DeflateEncoderTest, EncodesTheSameWhenUsedAgain)
{
    // The PNG encoder keeps its encoders from range to range: nothing of an
    // earlier input, longer or shorter, may change the next one's stream.
    for (const int chainLimit : {0, 64}) {
        DeflateEncoder reused(chainLimit);
        for (const InputCase& c : inputCases()) {
            for (const std::size_t start : {std::size_t{0}, c.input.size() / 2}) {
                BitStream again;
                reused.encode(c.input, start, c.rowBytes, true, again);
                const BitStream fresh = encoded(c.input, start, c.rowBytes, true, chainLimit);
                EXPECT_EQ(again.bits, fresh.bits) << c.name << " from " << start << ", chain " << chainLimit;
                EXPECT_EQ(again.bytes, fresh.bytes) << c.name << " from " << start << ", chain " << chainLimit;
            }
        }
    }
}

TEST(DeflateEncoderTest, WritesNothingForNoBytesBeforeTheLastBlock)
{
    const Bytes input = randomBytes(100, 25);
    const BitStream stream = encoded(input, input.size(), 10, false, 64);
    EXPECT_EQ(stream.bits, 0u);
    EXPECT_TRUE(stream.bytes.empty());
}

// A part of a joined stream, encoded on its own, with whether it must end up
// in stored blocks.
struct Part {
    std::string name;
    Bytes bytes;
    bool stored;
};

// Parts that deflate stores, and compressible ones whose streams end at
// several different bits into a byte, so that joins land anywhere in a byte.
std::vector<Part> joinParts()
{
    std::vector<Part> parts = {{"random_70000", randomBytes(70000, 30), true},
                               {"random_300", randomBytes(300, 31), true}};
    std::vector<std::size_t> endings;
    for (std::size_t length = 200; parts.size() < 5 && length < 400; ++length) {
        const Bytes bytes = words(length, 32);
        const std::size_t ending = encoded(bytes, 0, 1501, false, 64).bits % 8;
        if (ending == 0 || std::find(endings.begin(), endings.end(), ending) != endings.end())
            continue;
        endings.push_back(ending);
        parts.push_back({"words_" + std::to_string(length), bytes, false});
    }
    return parts;
}

Bytes joinedBytes(const std::vector<Part>& parts, const std::vector<std::size_t>& order)
{
    Bytes all;
    for (const std::size_t index : order)
        all.insert(all.end(), parts[index].bytes.begin(), parts[index].bytes.end());
    return all;
}

TEST(AppendDeflateBlocksTest, JoinsStoredAndCodedStreamsInEveryOrder)
{
    const std::vector<Part> parts = joinParts();
    ASSERT_EQ(parts.size(), 5u) << "too few coded parts end off a byte";
    for (const Part& part : parts) {
        const BitStream alone = encoded(part.bytes, 0, 1501, false, 64);
        ASSERT_EQ(alone.startsOnByte, part.stored) << part.name;
    }
    std::vector<std::size_t> order(parts.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    do {
        BitStream joined;
        std::string names;
        for (std::size_t i = 0; i < order.size(); ++i) {
            const Part& part = parts[order[i]];
            AppendDeflateBlocks(joined, encoded(part.bytes, 0, 1501, i + 1 == order.size(), 64));
            names += part.name + " ";
        }
        const std::optional<Bytes> output = inflateRaw(joined);
        ASSERT_TRUE(output.has_value()) << "zlib refuses " << names;
        ASSERT_TRUE(*output == joinedBytes(parts, order)) << names;
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(AppendDeflateBlocksTest, JoinsRangesEachPrimedWithTheBytesBefore)
{
    // As the PNG encoder cuts its rows: each range reaches back into the ones
    // before it, stored and coded ranges alike.
    const std::size_t rowBytes = 1501;
    const Bytes input = concatenated({shiftedRows(rowBytes, 20, 3, 40), randomBytes(30000, 41),
                                      filteredRows(rowBytes, 30, 42), randomBytes(5000, 43),
                                      shiftedRows(rowBytes, 20, 0, 44)});
    const std::vector<std::vector<std::size_t>> cutSets = {
        {},
        {rowBytes * 20},
        {1, 2, 3, 5, 8, 13, 21},
        {rowBytes * 3, rowBytes * 20 + 7, rowBytes * 20 + 30000, rowBytes * 40 + 30003, input.size() - 2},
        {10000, 20000, 30000, 40000, 50000, 60000, 70000, 80000, 90000, 100000}};
    for (const int chainLimit : {0, 64}) {
        for (const std::vector<std::size_t>& cuts : cutSets) {
            std::vector<std::size_t> bounds = {0};
            bounds.insert(bounds.end(), cuts.begin(), cuts.end());
            bounds.push_back(input.size());
            BitStream joined;
            for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
                const std::span<const std::uint8_t> upToEnd = std::span<const std::uint8_t>(input).first(bounds[i + 1]);
                AppendDeflateBlocks(joined, encoded(upToEnd, bounds[i], rowBytes, i + 2 == bounds.size(), chainLimit));
            }
            const std::optional<Bytes> output = inflateRaw(joined);
            ASSERT_TRUE(output.has_value()) << "chain " << chainLimit << ", " << cuts.size() << " cuts";
            EXPECT_TRUE(*output == input) << "chain " << chainLimit << ", " << cuts.size() << " cuts";
        }
    }
}

TEST(AppendDeflateBlocksTest, JoinsStreamsThatAreThemselvesJoined)
{
    // Coded parts, then a stored one: the joined stream holds a stored block,
    // so it must in turn be brought to a byte when it follows a stream that
    // ends off one, wherever its own parts ended.
    const std::vector<Part> parts = joinParts();
    ASSERT_EQ(parts.size(), 5u);
    std::vector<std::size_t> coded;
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (!parts[i].stored)
            coded.push_back(i);
    for (const std::size_t lead : coded) {
        for (const std::size_t a : coded) {
            for (const std::size_t b : coded) {
                if (a == b)
                    continue;
                BitStream inner;
                AppendDeflateBlocks(inner, encoded(parts[a].bytes, 0, 1501, false, 64));
                AppendDeflateBlocks(inner, encoded(parts[b].bytes, 0, 1501, false, 64));
                AppendDeflateBlocks(inner, encoded(parts[1].bytes, 0, 1501, true, 64));
                BitStream joined = encoded(parts[lead].bytes, 0, 1501, false, 64);
                AppendDeflateBlocks(joined, inner);
                const std::string names = parts[lead].name + " + (" + parts[a].name + " + " + parts[b].name + " + " +
                                          parts[1].name + ")";
                const std::optional<Bytes> output = inflateRaw(joined);
                EXPECT_TRUE(output.has_value() && *output == joinedBytes(parts, {lead, a, b, 1}))
                    << "zlib refuses or changes " << names;
            }
        }
    }
}

// A stream of `count` bits from `random`, written in pieces of varied size.
BitStream randomBits(std::size_t count, std::mt19937& random, std::vector<bool>& bits)
{
    BitStream stream;
    BitWriter writer(stream);
    for (std::size_t written = 0; written < count;) {
        const int piece = static_cast<int>(std::min<std::size_t>(count - written, 1 + random() % 32));
        const std::uint32_t value = piece == 32 ? random() : random() & ((1u << piece) - 1);
        writer.put(value, piece);
        for (int bit = 0; bit < piece; ++bit)
            bits.push_back((value >> bit & 1) != 0);
        written += static_cast<std::size_t>(piece);
    }
    return stream;
}

BitStream writtenAtOnce(const std::vector<bool>& bits)
{
    BitStream stream;
    BitWriter writer(stream);
    for (const bool bit : bits)
        writer.put(bit ? 1 : 0, 1);
    return stream;
}

TEST(AppendBitsTest, EqualsWritingTheBitsInOneGoAtEveryShift)
{
    std::mt19937 random(50);
    for (std::size_t shift = 0; shift < 8; ++shift) {
        for (const std::size_t toBits : {shift, shift + 8, shift + 40}) {
            for (const std::size_t fromBits : {0, 1, 7, 8, 9, 23, 64, 69, 1000}) {
                std::vector<bool> bits;
                BitStream to = randomBits(toBits, random, bits);
                const BitStream from = randomBits(fromBits, random, bits);
                AppendBits(to, from);
                const BitStream expected = writtenAtOnce(bits);
                EXPECT_EQ(to.bits, expected.bits) << toBits << " + " << fromBits;
                EXPECT_EQ(to.bytes, expected.bytes) << toBits << " + " << fromBits;
            }
        }
    }
}

TEST(AppendBitsTest, KeepsThatTheStreamMustStartOnAByte)
{
    // "`to` then starts on a byte if either did", whichever of them it was.
    const std::vector<bool> byte = {true, false, true, true, false, false, true, false};
    for (const bool toOnByte : {false, true}) {
        for (const bool fromOnByte : {false, true}) {
            for (const bool toEmpty : {false, true}) {
                BitStream to = toEmpty ? BitStream{} : writtenAtOnce(byte);
                to.startsOnByte = toOnByte;
                BitStream from = writtenAtOnce(byte);
                from.startsOnByte = fromOnByte;
                AppendBits(to, from);
                EXPECT_EQ(to.startsOnByte, toOnByte || fromOnByte)
                    << "to " << (toEmpty ? "empty" : "8 bits") << ", on a byte: " << toOnByte << " and " << fromOnByte;
            }
        }
    }
}

}  // namespace
