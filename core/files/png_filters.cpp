#include "files/png_filters.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

constexpr int BytesPerPixel = 3;

enum FilterType : std::uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };
constexpr int FilterTypes = 5;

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

std::uint8_t paethPredictor(int left, int above, int aboveLeft)
{
    const int toLeft = std::abs(above - aboveLeft);
    const int toAbove = std::abs(left - aboveLeft);
    const int toAboveLeft = std::abs(left + above - 2 * aboveLeft);
    if (toLeft <= toAbove && toLeft <= toAboveLeft)
        return static_cast<std::uint8_t>(left);
    return static_cast<std::uint8_t>(toAbove <= toAboveLeft ? above : aboveLeft);
}

// `above` is a row of zeros for the first row, as decoders take it.
void filterRow(FilterType type, const std::uint8_t* row, const std::uint8_t* above, std::size_t size, std::uint8_t* out)
{
    out[0] = type;
    ++out;
    switch (type) {
    case None:
        std::copy(row, row + size, out);
        return;
    case Sub:
        for (std::size_t i = 0; i < size; ++i)
            out[i] = static_cast<std::uint8_t>(row[i] - (i >= BytesPerPixel ? row[i - BytesPerPixel] : 0));
        return;
    case Up:
        for (std::size_t i = 0; i < size; ++i)
            out[i] = static_cast<std::uint8_t>(row[i] - above[i]);
        return;
    case Average:
        for (std::size_t i = 0; i < size; ++i) {
            const int left = i >= BytesPerPixel ? row[i - BytesPerPixel] : 0;
            out[i] = static_cast<std::uint8_t>(row[i] - ((left + above[i]) >> 1));
        }
        return;
    case Paeth:
        for (std::size_t i = 0; i < BytesPerPixel && i < size; ++i)
            out[i] = static_cast<std::uint8_t>(row[i] - above[i]);
        for (std::size_t i = BytesPerPixel; i < size; ++i)
            out[i] = static_cast<std::uint8_t>(
                row[i] - paethPredictor(row[i - BytesPerPixel], above[i], above[i - BytesPerPixel]));
        return;
    }
}

// The bytes as signed values: small differences either way count as small.
std::uint64_t signedSum(const std::uint8_t* bytes, std::size_t size)
{
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < size; ++i)
        sum += static_cast<std::uint64_t>(std::abs(static_cast<int>(static_cast<std::int8_t>(bytes[i]))));
    return sum;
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
    std::vector<std::uint8_t> above(rgbSize, 0);
    std::vector<std::uint8_t> row(rgbSize);
    if (firstRow > 0)
        toRgb(picture.row(firstRow - 1), width, above.data());
    std::array<std::vector<std::uint8_t>, FilterTypes> trials;
    if (filtering == RowFiltering::SmallestSum)
        for (auto& trial : trials)
            trial.resize(rgbSize + 1);

    for (int y = firstRow; y < endRow; ++y) {
        toRgb(picture.row(y), width, row.data());
        const std::size_t at = out.size();
        out.resize(at + rgbSize + 1);
        if (filtering == RowFiltering::Paeth) {
            filterRow(Paeth, row.data(), above.data(), rgbSize, out.data() + at);
        } else {
            int best = 0;
            std::uint64_t bestSum = 0;
            for (int type = 0; type < FilterTypes; ++type) {
                filterRow(static_cast<FilterType>(type), row.data(), above.data(), rgbSize, trials[type].data());
                const std::uint64_t sum = signedSum(trials[type].data() + 1, rgbSize);
                if (type == 0 || sum < bestSum) {
                    best = type;
                    bestSum = sum;
                }
            }
            std::copy(trials[best].begin(), trials[best].end(), out.begin() + static_cast<std::ptrdiff_t>(at));
        }
        row.swap(above);
    }
}
