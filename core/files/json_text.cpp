/*
 * Writes and interprets JSON text for its callers. JsonQuoted escapes a string for output.
 * WholeNumberOf judges a number by its digits and exponent, without any floating point.
 * ShownInMessage and ShownKey shorten text for fault messages.
 */
#include "files/json_text.h"

#include "files/utf8_text.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

// 2^31, the magnitude of the lowest int32: the loops stop once past it, and +2147483648 gets
// through them only to fail the final range check.
constexpr std::int64_t Above32Bits = std::int64_t{1} << 31;

// The exponent as written, held far beyond any length a file may have, so
// that "1e99999999999999999999" cannot overflow the arithmetic.
std::int64_t exponentOf(std::string_view digits)
{
    const bool negative = digits.starts_with('-');
    if (negative || digits.starts_with('+'))
        digits.remove_prefix(1);
    constexpr std::int64_t Ceiling = 1'000'000'000;
    std::int64_t exponent = 0;
    for (const char digit : digits)
        exponent = std::min(exponent * 10 + (digit - '0'), Ceiling);
    return negative ? -exponent : exponent;
}

}  // namespace

std::string JsonQuoted(std::string_view utf8)
{
    std::string quoted = "\"";
    for (const char c : utf8) {
        switch (c) {
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        case '\t': quoted += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                quoted += escape;
            } else {
                quoted += c;
            }
        }
    }
    return quoted + '"';
}

// Splits off the sign, the exponent and the point, then reads the whole part from the joined
// digits. For 25000e-2 the digits are 25000 and wholeDigits is 5 - 2 = 3, giving 250, and the
// trailing 00 must be zeros. For 2.5e2 the digits are 25 and wholeDigits is 3, so the second loop
// appends one zero.
std::optional<std::int32_t> WholeNumberOf(std::string_view number)
{
    const bool negative = number.starts_with('-');
    if (negative)
        number.remove_prefix(1);
    const std::size_t exponentAt = std::min(number.find_first_of("eE"), number.size());
    const std::string_view mantissa = number.substr(0, exponentAt);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    std::string digits(mantissa.substr(0, point));
    if (point < mantissa.size())
        digits += mantissa.substr(point + 1);
    const std::int64_t exponent = exponentAt < number.size() ? exponentOf(number.substr(exponentAt + 1)) : 0;
    // The digits before this index make the whole part; the rest must be zeros.
    const std::int64_t wholeDigits = static_cast<std::int64_t>(point) + exponent;

    std::int64_t magnitude = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const int digit = digits[i] - '0';
        if (static_cast<std::int64_t>(i) >= wholeDigits) {
            if (digit != 0)
                return std::nullopt;
            continue;
        }
        magnitude = magnitude * 10 + digit;
        if (magnitude > Above32Bits)
            return std::nullopt;
    }
    // Zeros that the exponent puts after the digits.
    for (auto i = static_cast<std::int64_t>(digits.size()); i < wholeDigits && magnitude != 0; ++i) {
        magnitude *= 10;
        if (magnitude > Above32Bits)
            return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::string ShownInMessage(std::string_view utf8)
{
    constexpr std::size_t Shown = 40;  // characters
    const std::string_view first = FirstCodePoints(utf8, Shown);
    // Appends "..." only when FirstCodePoints returned less than the whole text.
    return first.size() < utf8.size() ? std::string(first) + "..." : std::string(utf8);
}

std::string ShownKey(std::string_view utf8)
{
    return utf8.empty() ? std::string("\"\"") : ShownInMessage(utf8);
}
