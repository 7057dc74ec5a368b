#pragma once

#include "graphics/color.h"

#include <array>
#include <cstdint>
#include <string_view>

enum GradientStyle : std::uint8_t {
    Horizontal = 0,
    Vertical = 1,
    Diamond1 = 2,
    Diamond2 = 3,
    Diagonal1 = 4,
    Diagonal2 = 5,
};

inline constexpr int GradientStyleCount = 6;

// One rectangle of the composition. Right = Left + width, Bottom = Top + height.
// Any byte is a legal Style; values outside 0..5 draw nothing.
struct GradientRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    std::uint8_t Style = Horizontal;
    TColor FromColor = 0;
    TColor ToColor = 0;

    friend bool operator==(const GradientRect&, const GradientRect&) = default;
};

// A record field is the 32-bit sum a 32-bit machine add gives: the boxes take
// any 32-bit value, and Right = Left + width wraps around instead of overflowing.
constexpr std::int32_t AddWrapping(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::int64_t{a} + std::int64_t{b}));
}

constexpr std::int32_t SubtractWrapping(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::int64_t{a} - std::int64_t{b}));
}

// The record "New" adds: a 50 x 50 black-to-white Horizontal square at (0, 0).
constexpr GradientRect DefaultRect()
{
    return GradientRect{0, 0, 50, 50, Horizontal, 0x000000, 0xFFFFFF};
}

inline constexpr std::array<std::string_view, GradientStyleCount> StyleItemTexts = {
    "Horizontal", "Vertical", "Diamond 1 (\\)", "Diamond 2 (/)", "Diagonal 1 (\\)", "Diagonal 2 (/)",
};

inline constexpr std::array<std::string_view, GradientStyleCount> StyleMarkers = {
    " O=|", " O=-", " O=\\/", " O=/\\", " O=\\", " O=/",
};

// The marker the outline label carries; nothing for a style outside 0..5.
constexpr std::string_view StyleMarker(std::uint8_t style)
{
    return style < GradientStyleCount ? StyleMarkers[style] : std::string_view{};
}
