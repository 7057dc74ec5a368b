#pragma once

#include "model/gradient_rect.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <string_view>

// How record values are spelled in composition files, shared by reading and
// writing so that both agree.

// The file's names of the styles 0..5, in style order.
inline constexpr std::array<std::string_view, GradientStyleCount> StyleFileNames = {
    "horizontal", "vertical", "diamond1", "diamond2", "diagonal1", "diagonal2",
};

// A list entry is one line of a narrow list: its name must be visible, fit on
// one line and stay short enough to read.
inline constexpr std::size_t MaxRectNameLength = 255;  // characters

// "#RRGGBB", red first, upper-case; only for colours below 0x1000000.
QString ColorFileText(TColor color);
// Reads "#RRGGBB" with hexadecimal digits in either case.
std::optional<TColor> ParseColorFileText(QStringView text);
// Colours in the files have 24 bits; a higher byte would be lost on writing.
constexpr bool FitsColorFileText(TColor color)
{
    return color <= 0xFFFFFF;
}

// Why a record name cannot be kept in a file, or nothing when it can: it must
// be well-formed UTF-8 of 1 to MaxRectNameLength characters and contain no
// control characters (U+0000..U+001F, U+007F..U+009F) and no line or
// paragraph separator (U+2028, U+2029), which would show it on two lines.
std::optional<QString> RectNameProblem(std::string_view utf8);

// "rectangles[3]": the path of a record in messages.
QString RectPath(std::size_t index);
