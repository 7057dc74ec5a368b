#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The code length of each symbol in a prefix code for these frequencies
// that is as short as can be with no code longer than `limit` bits; 0 for
// a symbol that never occurs. At least two symbols always get a code, as
// deflate's decoders want a complete code. `limit` is at least
// log2(frequencies.size()), so the limit can always be met.
std::vector<std::uint8_t> HuffmanCodeLengths(std::span<const std::uint32_t> frequencies, int limit);

// The canonical codes for those lengths (the ones a decoder builds from the
// lengths alone), bit-reversed, as deflate sends a code's first bit first.
std::vector<std::uint16_t> CanonicalCodes(std::span<const std::uint8_t> lengths);
