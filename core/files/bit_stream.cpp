/*
 * Joins bit streams at any bit offset, shifting the second stream's bytes into the first stream's
 * partly filled last byte.
 */
#include "files/bit_stream.h"

void AppendBits(BitStream& to, const BitStream& from)
{
    const unsigned shift = to.bits % 8;
    const std::size_t fromBytes = (from.bits + 7) / 8;
    if (shift == 0) {
        const auto end = from.bytes.begin() + static_cast<std::ptrdiff_t>(fromBytes);
        to.bytes.insert(to.bytes.end(), from.bytes.begin(), end);
    } else {
        to.bytes.reserve(to.bytes.size() + fromBytes);
        for (std::size_t i = 0; i < fromBytes; ++i) {
            const unsigned byte = from.bytes[i];
            // With shift 3, a byte's low five bits fill bits 3 to 7 of the last byte and its top
            // three start a new byte; the final resize drops that byte if no bit of it is used.
            to.bytes.back() = static_cast<std::uint8_t>(to.bytes.back() | (byte << shift));
            to.bytes.push_back(static_cast<std::uint8_t>(byte >> (8 - shift)));
        }
    }
    to.startsOnByte = to.startsOnByte || from.startsOnByte;
    to.bits += from.bits;
    to.bytes.resize((to.bits + 7) / 8);
}
