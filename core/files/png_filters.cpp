#include "files/png_filters.h"

#include <algorithm>

namespace {

constexpr int BytesPerPixel = 3;

// PNG's numbers for the filters, the first byte of each filtered row.
enum FilterType : std::uint8_t { Sub = 1, Up = 2, Paeth = 4 };

// 0xFFRRGGBB words to red, green, blue bytes.
void toRgb(const Pixel* pixels, int width, std::uint8_t* rgb)
{
    for (int x = 0; x < width; ++x) {
        const Pixel pixel = pixels[x];
        rgb[0] = static_cast<std::uint8_t>(pixel >> 16);
        rgb[1] = static_cast<std::uint8_t>(pixel >> 8);
        rgb[2] = static_cast<std::uint8_t>(pixel);
        rgb += BytesPerPixel;
    }
}

// The byte among left, above and above-left nearest to left + above -
// aboveLeft, ties going in that order. Without branches, so that the
// compiler can work on many bytes at once.
inline std::uint8_t paethPredictor(int left, int above, int aboveLeft)
{
    const auto magnitude = [](int value) { return value < 0 ? -value : value; };
    const int toLeft = magnitude(above - aboveLeft);
    const int toAbove = magnitude(left - aboveLeft);
    const int toAboveLeft = magnitude(left + above - 2 * aboveLeft);
    const int notLeft = toAbove <= toAboveLeft ? above : aboveLeft;
    return static_cast<std::uint8_t>(toLeft <= toAbove && toLeft <= toAboveLeft ? left : notLeft);
}

// `above` is a row of zeros for the first row, as decoders take it. The
// first pixel has no left neighbour (a decoder takes zeros), so it is done
// apart and the rest of the row without a test per byte.
void filterRow(FilterType type, const std::uint8_t* row, const std::uint8_t* above, std::size_t size, std::uint8_t* out)
{
    out[0] = type;
    ++out;
    const std::size_t first = std::min<std::size_t>(BytesPerPixel, size);
    switch (type) {
    case Sub:
        std::copy(row, row + first, out);
        for (std::size_t i = first; i < size; ++i)
            out[i] = static_cast<std::uint8_t>(row[i] - row[i - BytesPerPixel]);
        return;
    case Up:
        for (std::size_t i = 0; i < size; ++i)
            out[i] = static_cast<std::uint8_t>(row[i] - above[i]);
        return;
    case Paeth:
        for (std::size_t i = 0; i < first; ++i)
            out[i] = static_cast<std::uint8_t>(row[i] - above[i]);
        for (std::size_t i = first; i < size; ++i)
            out[i] = static_cast<std::uint8_t>(
                row[i] - paethPredictor(row[i - BytesPerPixel], above[i], above[i - BytesPerPixel]));
        return;
    }
}

FilterType filterType(RowFiltering filtering)
{
    switch (filtering) {
    case RowFiltering::Sub:
        return Sub;
    case RowFiltering::Up:
        return Up;
    case RowFiltering::Paeth:
        break;
    }
    return Paeth;
}

}  // namespace

std::size_t FilteredRowSize(int width)
{
    return 1 + BytesPerPixel * static_cast<std::size_t>(width);
}

void AppendFilteredRows(const Picture& picture, int firstRow, int endRow, RowFiltering filtering,
                        std::vector<std::uint8_t>& out)
{
    const int width = picture.width();
    const std::size_t rgbSize = FilteredRowSize(width) - 1;
    const FilterType type = filterType(filtering);
    std::vector<std::uint8_t> above(rgbSize, 0);
    std::vector<std::uint8_t> row(rgbSize);
    if (firstRow > 0)
        toRgb(picture.row(firstRow - 1), width, above.data());
    out.reserve(out.size() + static_cast<std::size_t>(endRow - firstRow) * (rgbSize + 1));
    for (int y = firstRow; y < endRow; ++y) {
        toRgb(picture.row(y), width, row.data());
        const std::size_t at = out.size();
        out.resize(at + rgbSize + 1);
        filterRow(type, row.data(), above.data(), rgbSize, out.data() + at);
        row.swap(above);
    }
}
