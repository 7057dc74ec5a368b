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

// Larmore and Hirschberg's package-merge, for when the unlimited code is
// too long: the optimal code within `limit` bits. `weights` sorted
// ascending; returns each one's code length. Packages are nodes over two
// items of the level below; a symbol's length is how often its leaf is
// among the 2n - 2 cheapest items of the last level, packages counted out.
std::vector<std::uint32_t> packageMergeLengths(const std::vector<std::uint32_t>& weights, int limit)
{
    struct Node {
        std::uint64_t weight;
        std::int32_t first;  // a leaf: -1, and `second` is its symbol
        std::int32_t second;
    };
    const std::size_t n = weights.size();
    std::vector<Node> nodes;
    nodes.reserve(n * static_cast<std::size_t>(limit) * 2);
    for (std::size_t i = 0; i < n; ++i)
        nodes.push_back({weights[i], -1, static_cast<std::int32_t>(i)});
    std::vector<std::int32_t> leaves(n);
    std::iota(leaves.begin(), leaves.end(), 0);
    std::vector<std::int32_t> level = leaves;
    for (int depth = 1; depth < limit; ++depth) {
        std::vector<std::int32_t> packages;
        for (std::size_t i = 0; i + 1 < level.size(); i += 2) {
            const auto a = level[i];
            const auto b = level[i + 1];
            const std::uint64_t weight =
                nodes[static_cast<std::size_t>(a)].weight + nodes[static_cast<std::size_t>(b)].weight;
            nodes.push_back({weight, a, b});
            packages.push_back(static_cast<std::int32_t>(nodes.size() - 1));
        }
        // Leaves first among equals, so the result does not depend on the sort.
        std::vector<std::int32_t> merged(n + packages.size());
        std::merge(leaves.begin(), leaves.end(), packages.begin(), packages.end(), merged.begin(),
                   [&](std::int32_t a, std::int32_t b) {
                       return nodes[static_cast<std::size_t>(a)].weight < nodes[static_cast<std::size_t>(b)].weight;
                   });
        level = std::move(merged);
    }
    std::vector<std::uint32_t> lengths(n, 0);
    std::vector<std::int32_t> pending(level.begin(), level.begin() + static_cast<std::ptrdiff_t>(2 * n - 2));
    while (!pending.empty()) {
        const Node& node = nodes[static_cast<std::size_t>(pending.back())];
        pending.pop_back();
        if (node.first < 0) {
            ++lengths[static_cast<std::size_t>(node.second)];
        } else {
            pending.push_back(node.first);
            pending.push_back(node.second);
        }
    }
    return lengths;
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

    std::vector<std::uint32_t> weights(symbols.size());
    std::transform(symbols.begin(), symbols.end(), weights.begin(), weight);
    std::vector<std::uint32_t> depths = weights;
    minimumRedundancyLengths(depths);
    // The rarest symbol, first, has the longest code.
    if (depths.front() > static_cast<std::uint32_t>(limit))
        depths = packageMergeLengths(weights, limit);
    std::vector<std::uint8_t> lengths(frequencies.size(), 0);
    for (std::size_t i = 0; i < symbols.size(); ++i)
        lengths[symbols[i]] = static_cast<std::uint8_t>(depths[i]);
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
