#include "files/huffman_code.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <numeric>

namespace {

constexpr int LongestCode = 15;

// Moffat and Katajainen's in-place method: `weights` sorted ascending
// becomes the code length of each of them, so the longest come first.
void minimumRedundancyLengths(std::vector<std::uint32_t>& weights)
{
    const int n = static_cast<int>(weights.size());
    auto& a = weights;
    // Combine, left to right: a[i] becomes an internal node's weight and
    // then the index of its parent.
    a[0] += a[1];
    int root = 0;
    int leaf = 2;
    for (int next = 1; next < n - 1; ++next) {
        if (leaf >= n || a[root] < a[leaf]) {
            a[next] = a[root];
            a[root++] = static_cast<std::uint32_t>(next);
        } else {
            a[next] = a[leaf++];
        }
        if (leaf >= n || (root < next && a[root] < a[leaf])) {
            a[next] += a[root];
            a[root++] = static_cast<std::uint32_t>(next);
        } else {
            a[next] += a[leaf++];
        }
    }
    // Internal nodes' depths, right to left.
    a[n - 2] = 0;
    for (int next = n - 3; next >= 0; --next)
        a[next] = a[a[next]] + 1;
    // Leaves' depths, right to left.
    int available = 1;
    int used = 0;
    std::uint32_t depth = 0;
    root = n - 2;
    int next = n - 1;
    while (available > 0) {
        while (root >= 0 && a[root] == depth) {
            ++used;
            --root;
        }
        while (available > used) {
            a[next--] = depth;
            --available;
        }
        available = 2 * used;
        ++depth;
        used = 0;
    }
}

// Moves codes that are too long up to the limit and lengthens shorter ones
// until the lengths again make a complete code (Kraft's sum exactly 1).
void limitLengths(std::array<int, 64>& counts, int limit)
{
    for (std::size_t length = static_cast<std::size_t>(limit) + 1; length < counts.size(); ++length) {
        counts[static_cast<std::size_t>(limit)] += counts[length];
        counts[length] = 0;
    }
    std::uint64_t kraft = 0;
    for (int length = 1; length <= limit; ++length)
        kraft += static_cast<std::uint64_t>(counts[static_cast<std::size_t>(length)]) << (limit - length);
    while (kraft > (std::uint64_t{1} << limit)) {
        --counts[static_cast<std::size_t>(limit)];
        for (int length = limit - 1; length > 0; --length) {
            if (counts[static_cast<std::size_t>(length)] > 0) {
                --counts[static_cast<std::size_t>(length)];
                counts[static_cast<std::size_t>(length) + 1] += 2;
                break;
            }
        }
        --kraft;
    }
}

}  // namespace

std::vector<std::uint8_t> HuffmanCodeLengths(std::span<const std::uint32_t> frequencies, int limit)
{
    assert(frequencies.size() >= 2 && limit <= LongestCode && (std::size_t{1} << limit) >= frequencies.size());
    std::vector<std::uint16_t> symbols;
    for (std::size_t symbol = 0; symbol < frequencies.size(); ++symbol)
        if (frequencies[symbol] != 0)
            symbols.push_back(static_cast<std::uint16_t>(symbol));
    // A lone symbol (or none) is given a partner of its own, never used.
    for (std::uint16_t filler = 0; symbols.size() < 2; ++filler)
        if (std::find(symbols.begin(), symbols.end(), filler) == symbols.end())
            symbols.push_back(filler);
    const auto weight = [&](std::uint16_t symbol) { return std::max<std::uint32_t>(frequencies[symbol], 1); };
    std::stable_sort(symbols.begin(), symbols.end(),
                     [&](std::uint16_t a, std::uint16_t b) { return weight(a) < weight(b); });

    std::vector<std::uint32_t> depths(symbols.size());
    std::transform(symbols.begin(), symbols.end(), depths.begin(), weight);
    minimumRedundancyLengths(depths);
    std::array<int, 64> counts{};
    for (const std::uint32_t depth : depths)
        ++counts[std::min<std::size_t>(depth, counts.size() - 1)];
    limitLengths(counts, limit);

    // The longest codes to the rarest symbols.
    std::vector<std::uint8_t> lengths(frequencies.size(), 0);
    std::size_t next = 0;
    for (int length = limit; length > 0; --length)
        for (int i = 0; i < counts[static_cast<std::size_t>(length)]; ++i)
            lengths[symbols[next++]] = static_cast<std::uint8_t>(length);
    return lengths;
}

std::vector<std::uint16_t> CanonicalCodes(std::span<const std::uint8_t> lengths)
{
    std::array<std::uint16_t, LongestCode + 2> nextCode{};
    std::array<std::uint16_t, LongestCode + 1> counts{};
    for (const std::uint8_t length : lengths)
        ++counts[length];
    counts[0] = 0;
    for (int length = 1; length <= LongestCode; ++length)
        nextCode[static_cast<std::size_t>(length) + 1] = static_cast<std::uint16_t>(
            (nextCode[static_cast<std::size_t>(length)] + counts[static_cast<std::size_t>(length)]) << 1);
    std::vector<std::uint16_t> codes(lengths.size(), 0);
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
        const int length = lengths[symbol];
        if (length == 0)
            continue;
        unsigned code = nextCode[static_cast<std::size_t>(length)]++;
        unsigned reversed = 0;
        for (int bit = 0; bit < length; ++bit, code >>= 1)
            reversed = (reversed << 1) | (code & 1);
        codes[symbol] = static_cast<std::uint16_t>(reversed);
    }
    return codes;
}
