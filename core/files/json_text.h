#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// `utf8` as a JSON string literal, quotes included: quotes, backslashes and
// control characters escaped, everything else as it is.
std::string JsonQuoted(std::string_view utf8);

// The value of a well-formed JSON number when it is a whole number from
// -2147483648 to 2147483647, however it is written (250, 250.0, 2.5e2,
// 25000e-2), or nothing. Decided on the digits as written, so that 50.5,
// 1e-400 and 50.00000000000000001 are not whole although a double would
// round the last two to one.
std::optional<std::int32_t> WholeNumberOf(std::string_view number);

// `utf8` shortened for a message: a long string or number is cut after its
// first characters, so that one message stays one readable line.
std::string ShownInMessage(std::string_view utf8);

// A key as a message's path shows it ("rectangles[0].name"): shortened as
// ShownInMessage does, and the empty key as "" so that it is seen.
std::string ShownKey(std::string_view utf8);
