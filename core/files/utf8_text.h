#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <string_view>

// The offset of the first byte that does not start a well-formed UTF-8
// sequence (overlong forms, surrogates and values above U+10FFFF included),
// or nothing when all of `text` is well-formed.
std::optional<std::size_t> FindInvalidUtf8(std::string_view text);

// The number of characters (code points) in well-formed UTF-8.
std::size_t CountCodePoints(std::string_view utf8);

// The first `count` characters of well-formed UTF-8, or all of it when shorter.
std::string_view FirstCodePoints(std::string_view utf8, std::size_t count);

// Where a byte offset lies for a reader of the text: both counted from 1, the
// column in characters as an editor shows it.
struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 1;
};

TextPosition PositionOf(std::string_view utf8, std::size_t offset);

// Well-formed UTF-8 as text with every character kept, a byte order mark at
// the start too, which QString::fromUtf8 drops: a message must show it.
QString TextFromUtf8(std::string_view utf8);
