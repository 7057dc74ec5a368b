// Length-limited Huffman codes: complete, within the limit, optimal when the
// limit does not bind, and close to the best length-limited code when it does;
// canonical codes as deflate sends them.
#include "files/huffman_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <queue>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

struct FrequencyCase {
    std::string name;
    std::vector<std::uint32_t> frequencies;
    int limit;
};

std::vector<std::uint32_t> fibonacci(std::size_t count)
{
    std::vector<std::uint32_t> frequencies;
    std::uint32_t a = 1;
    std::uint32_t b = 1;
    for (std::size_t i = 0; i < count; ++i) {
        frequencies.push_back(a);
        b = a + b;
        a = b - a;
    }
    return frequencies;
}

std::vector<std::uint32_t> randomFrequencies(std::size_t count, unsigned seed, unsigned zeroInFour)
{
    std::mt19937 random(seed);
    std::vector<std::uint32_t> frequencies(count);
    for (std::uint32_t& frequency : frequencies)
        frequency = random() % 4 < zeroInFour ? 0 : 1 + random() % 5000;
    return frequencies;
}

std::vector<FrequencyCase> frequencyCases()
{
    std::vector<FrequencyCase> cases;
    cases.push_back({"uniform_8", std::vector<std::uint32_t>(8, 10), 15});
    cases.push_back({"uniform_286", std::vector<std::uint32_t>(286, 1), 15});
    cases.push_back({"uniform_256_at_limit_8", std::vector<std::uint32_t>(256, 7), 8});
    cases.push_back({"fibonacci_30_limit_15", fibonacci(30), 15});
    cases.push_back({"fibonacci_40_limit_15", fibonacci(40), 15});
    cases.push_back({"fibonacci_16_at_limit_4", fibonacci(16), 4});
    std::vector<std::uint32_t> geometric;
    for (int i = 0; i < 24; ++i)
        geometric.push_back(std::uint32_t{1} << i);
    cases.push_back({"geometric_24_limit_15", geometric, 15});
    std::vector<std::uint32_t> one(286, 0);
    one[65] = 1000;
    cases.push_back({"one_symbol", one, 15});
    std::vector<std::uint32_t> firstOnly(30, 0);
    firstOnly[0] = 3;
    cases.push_back({"only_symbol_0", firstOnly, 15});
    cases.push_back({"none", std::vector<std::uint32_t>(30, 0), 15});
    std::vector<std::uint32_t> two(286, 0);
    two[0] = 1;
    two[285] = 100000;
    cases.push_back({"two_symbols", two, 15});
    cases.push_back({"random_286", randomFrequencies(286, 1, 0), 15});
    cases.push_back({"random_286_sparse", randomFrequencies(286, 2, 3), 15});
    // A block's literals: a few very common bytes over a long tail of rare
    // ones, which needs codes longer than 15 bits without the limit.
    std::vector<std::uint32_t> literals(286, 1);
    literals[0] = 60000;
    for (std::size_t i = 1; i < 20; ++i)
        literals[i] = 60000u >> i;
    cases.push_back({"skewed_literals_limit_15", literals, 15});
    // The code length alphabet, whose codes are at most 7 bits.
    cases.push_back({"code_lengths_fibonacci_limit_7", fibonacci(19), 7});
    cases.push_back({"code_lengths_typical_limit_7",
                     {3, 0, 1, 5, 40, 60, 80, 30, 12, 4, 2, 0, 0, 0, 0, 1, 9, 14, 6}, 7});
    cases.push_back({"code_lengths_random_limit_7", randomFrequencies(19, 3, 1), 7});
    return cases;
}

std::uint64_t cost(const std::vector<std::uint32_t>& frequencies, const std::vector<std::uint8_t>& lengths)
{
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < frequencies.size(); ++i)
        total += std::uint64_t{frequencies[i]} * lengths[i];
    return total;
}

struct Reference {
    std::uint64_t cost = 0;
    int longest = 0;
};

// The optimal cost with no limit: every merge of the two lightest adds their
// weight once more. The longest code is tracked alongside.
Reference huffmanReference(const std::vector<std::uint32_t>& frequencies)
{
    struct Node {
        std::uint64_t weight;
        int depth;
        bool operator>(const Node& other) const { return weight > other.weight; }
    };
    std::priority_queue<Node, std::vector<Node>, std::greater<>> queue;
    for (const std::uint32_t frequency : frequencies)
        if (frequency != 0)
            queue.push({frequency, 0});
    Reference reference;
    if (queue.size() == 1)
        return {queue.top().weight, 1};
    while (queue.size() > 1) {
        const Node a = queue.top();
        queue.pop();
        const Node b = queue.top();
        queue.pop();
        reference.cost += a.weight + b.weight;
        queue.push({a.weight + b.weight, std::max(a.depth, b.depth) + 1});
    }
    if (!queue.empty())
        reference.longest = queue.top().depth;
    return reference;
}

// The optimal cost with codes of at most `limit` bits (package-merge): the
// cheapest 2n - 2 items of the merged lists, each item counting once per
// symbol it holds.
std::uint64_t packageMergeCost(const std::vector<std::uint32_t>& frequencies, int limit)
{
    std::vector<std::uint64_t> leaves;
    for (const std::uint32_t frequency : frequencies)
        if (frequency != 0)
            leaves.push_back(frequency);
    if (leaves.size() < 2)
        return leaves.empty() ? 0 : leaves[0];
    std::sort(leaves.begin(), leaves.end());
    // An item's weight is what its symbols add to the cost at this level.
    std::vector<std::uint64_t> items = leaves;
    for (int level = 1; level < limit; ++level) {
        std::vector<std::uint64_t> packages;
        for (std::size_t i = 0; i + 1 < items.size(); i += 2)
            packages.push_back(items[i] + items[i + 1]);
        items.clear();
        std::merge(leaves.begin(), leaves.end(), packages.begin(), packages.end(), std::back_inserter(items));
    }
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < 2 * leaves.size() - 2; ++i)
        total += items[i];
    return total;
}

// Failures name the case rather than dump its bytes.
void PrintTo(const FrequencyCase& c, std::ostream* os)
{
    *os << c.name;
}

class HuffmanCodeLengthsTest : public ::testing::TestWithParam<FrequencyCase> {};

TEST_P(HuffmanCodeLengthsTest, MakesACompleteCodeWithinTheLimit)
{
    const FrequencyCase& c = GetParam();
    const std::vector<std::uint8_t> lengths = HuffmanCodeLengths(c.frequencies, c.limit);
    ASSERT_EQ(lengths.size(), c.frequencies.size());

    const auto occurring = static_cast<std::size_t>(
        std::count_if(c.frequencies.begin(), c.frequencies.end(), [](std::uint32_t f) { return f != 0; }));
    std::uint64_t kraft = 0;  // in units of 2^-limit
    std::size_t coded = 0;
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
        EXPECT_LE(lengths[symbol], c.limit) << "symbol " << symbol;
        if (c.frequencies[symbol] != 0) {
            EXPECT_GT(lengths[symbol], 0) << "symbol " << symbol << " occurs but has no code";
        } else if (occurring >= 2) {
            EXPECT_EQ(lengths[symbol], 0) << "symbol " << symbol << " never occurs but has a code";
        }
        if (lengths[symbol] != 0 && lengths[symbol] <= c.limit) {
            kraft += std::uint64_t{1} << (c.limit - lengths[symbol]);
            ++coded;
        }
    }
    EXPECT_EQ(kraft, std::uint64_t{1} << c.limit) << "the code is not complete";
    EXPECT_EQ(coded, std::max<std::size_t>(occurring, 2));
}

TEST_P(HuffmanCodeLengthsTest, GivesNoCommonerSymbolALongerCode)
{
    const FrequencyCase& c = GetParam();
    const std::vector<std::uint8_t> lengths = HuffmanCodeLengths(c.frequencies, c.limit);
    ASSERT_EQ(lengths.size(), c.frequencies.size());
    for (std::size_t a = 0; a < lengths.size(); ++a) {
        for (std::size_t b = 0; b < lengths.size(); ++b) {
            if (c.frequencies[a] > c.frequencies[b] && c.frequencies[b] != 0) {
                ASSERT_LE(lengths[a], lengths[b]) << "symbols " << a << " and " << b;
            }
        }
    }
}

TEST_P(HuffmanCodeLengthsTest, CostsTheOptimumWithinTheLimit)
{
    // "As short as can be with no code longer than `limit` bits": plain
    // Huffman's cost where that needs no longer codes, else the best
    // length-limited code's.
    const FrequencyCase& c = GetParam();
    const std::vector<std::uint8_t> lengths = HuffmanCodeLengths(c.frequencies, c.limit);
    ASSERT_EQ(lengths.size(), c.frequencies.size());
    const std::uint64_t actual = cost(c.frequencies, lengths);
    const Reference unlimited = huffmanReference(c.frequencies);
    const std::uint64_t best = packageMergeCost(c.frequencies, c.limit);
    const std::uint64_t total = std::accumulate(c.frequencies.begin(), c.frequencies.end(), std::uint64_t{0});
    // Never worse than the same number of bits for every symbol.
    EXPECT_LE(actual, total * static_cast<std::uint64_t>(c.limit));
    if (unlimited.longest <= c.limit) {
        EXPECT_EQ(actual, unlimited.cost);
        EXPECT_EQ(best, unlimited.cost) << "the two references disagree";
    } else {
        EXPECT_GT(best, unlimited.cost);
        EXPECT_EQ(actual, best) << "the code costs " << 100.0 * (double(actual) / double(best) - 1)
                                << " % more than the best length-limited one";
    }
}

INSTANTIATE_TEST_SUITE_P(Frequencies, HuffmanCodeLengthsTest, ::testing::ValuesIn(frequencyCases()),
                         [](const ::testing::TestParamInfo<FrequencyCase>& info) { return info.param.name; });

// Code `code` of `length` bits as sent (first bit lowest) is a prefix of
// `other`'s.
bool isPrefix(std::uint16_t code, int length, std::uint16_t other, int otherLength)
{
    return length <= otherLength && (other & ((1u << length) - 1)) == code;
}

TEST(CanonicalCodesTest, GivesTheCodesOfDeflatesOwnExample)
{
    // Symbols A to H with lengths (3, 3, 3, 3, 3, 2, 4, 4) have the codes
    // 010, 011, 100, 101, 110, 00, 1110, 1111 written first bit first.
    const std::vector<std::uint8_t> lengths = {3, 3, 3, 3, 3, 2, 4, 4};
    const std::vector<std::string> expected = {"010", "011", "100", "101", "110", "00", "1110", "1111"};
    const std::vector<std::uint16_t> codes = CanonicalCodes(lengths);
    ASSERT_EQ(codes.size(), lengths.size());
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
        std::string sent;
        for (int bit = 0; bit < lengths[symbol]; ++bit)
            sent += (codes[symbol] >> bit & 1) != 0 ? '1' : '0';
        EXPECT_EQ(sent, expected[symbol]) << "symbol " << symbol;
        EXPECT_LT(codes[symbol], 1u << lengths[symbol]);
    }
}

TEST(CanonicalCodesTest, GivesNoCodeThatStartsAnother)
{
    for (const FrequencyCase& c : frequencyCases()) {
        const std::vector<std::uint8_t> lengths = HuffmanCodeLengths(c.frequencies, c.limit);
        const std::vector<std::uint16_t> codes = CanonicalCodes(lengths);
        ASSERT_EQ(codes.size(), lengths.size()) << c.name;
        for (std::size_t a = 0; a < codes.size(); ++a) {
            if (lengths[a] == 0)
                continue;
            EXPECT_LT(codes[a], 1u << lengths[a]) << c.name << " symbol " << a;
            for (std::size_t b = 0; b < codes.size(); ++b) {
                if (b != a && lengths[b] != 0) {
                    ASSERT_FALSE(isPrefix(codes[a], lengths[a], codes[b], lengths[b]))
                        << c.name << ": the code of " << a << " starts that of " << b;
                }
            }
        }
    }
}

TEST(CanonicalCodesTest, GivesEqualLengthsConsecutiveCodesInSymbolOrder)
{
    // A decoder rebuilds the codes from the lengths alone: the codes of one
    // length count up with the symbol, and each length's codes follow on from
    // the shorter ones' last, doubled.
    const std::vector<std::uint8_t> lengths = HuffmanCodeLengths(randomFrequencies(286, 4, 1), 15);
    const std::vector<std::uint16_t> codes = CanonicalCodes(lengths);
    ASSERT_EQ(codes.size(), lengths.size());
    const auto unreversed = [&](std::size_t symbol) {
        unsigned code = 0;
        for (int bit = 0; bit < lengths[symbol]; ++bit)
            code = code << 1 | (codes[symbol] >> bit & 1);
        return code;
    };
    std::vector<std::size_t> order;
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol)
        if (lengths[symbol] != 0)
            order.push_back(symbol);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return lengths[a] < lengths[b]; });
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(unreversed(order[0]), 0u);
    for (std::size_t i = 1; i < order.size(); ++i) {
        const unsigned previous = unreversed(order[i - 1]) + 1;
        const int grow = lengths[order[i]] - lengths[order[i - 1]];
        EXPECT_EQ(unreversed(order[i]), previous << grow) << "symbol " << order[i];
    }
}

}  // namespace
