#pragma once

#include "graphics/raster_surface.h"

#include <QFont>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// The glyph pixels of one text in one font, placed relative to the top-left
// corner of the text's line box. Only the rows and columns that hold ink are
// stored, one byte per pixel, non-zero where a glyph covers the pixel.
struct TextMask {
    int cellWidth = 0;   // advance width of the whole text
    int cellHeight = 0;  // line height: ascent plus descent
    int left = 0;        // position of the stored ink relative to the line box
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> ink;

    const std::uint8_t* inkRow(int row) const { return ink.data() + static_cast<std::size_t>(row) * width; }
};

// Points to pixels at 96 dots per inch, rounded to nearest: 8 -> 11, 10 -> 13, 12 -> 16.
// Sizes that round below one pixel give one pixel; the result is at most 4096.
int fontPixelSize(int points);

// The installed family for a classic face name the window and overlay use:
// "Courier" and "Courier New" become Liberation Mono, "MS Sans Serif" Liberation
// Sans (both metric-compatible, so text keeps its pixel sizes); any other name
// is used as it is.
QString fontFamilyFor(std::string_view faceName);

// The Qt font for a surface font, with antialiasing off so that every glyph
// pixel is either fully painted or not at all. Needs a QGuiApplication.
QFont qtFontFor(const SurfaceFont& font);

// The mask of `text` (UTF-8) in `font`, from a small cache of recent texts so
// that redrawing the same labels costs only the stamping. Needs a QGuiApplication.
std::shared_ptr<const TextMask> rasterizeText(const SurfaceFont& font, std::string_view text);
