// Saves a composition the way "Save" does, and as veltrane-render writes a
// PNG (carrying the composition), and writes the same picture as a plain PPM,
// so that other programs' decoding of both files can be compared:
// viewer_sample <picture.bmp> <expected.ppm> [picture.png]
#include "files/atomic_file.h"
#include "files/picture_file.h"
#include "files/png_composition.h"
#include "render/back_color.h"
#include "render/fills.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Every style, overlapping, reaching past the right and bottom edges, and
// placed off-centre so that a picture read upside down or mirrored differs.
const std::vector<GradientRect> Records = {
    {10, 20, 210, 120, Horizontal, 0x0000FF, 0xFF0000},
    {300, 0, 480, 260, Vertical, 0x00FF00, 0xFF00FF},
    {40, 150, 240, 330, Diamond1, 0x00FFFF, 0x400000},
    {180, 260, 420, 420, Diamond2, 0xFFFFFF, 0x0080FF},
    {20, 360, 200, 490, Diagonal1, 0xFF8000, 0x00FF80},
    {380, 330, 700, 800, Diagonal2, 0x8000FF, 0xFFFF00},
};

bool writePpm(const Picture& picture, const char* path)
{
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << picture.width() << ' ' << picture.height() << "\n255\n";
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const ColorChannels c = SplitColor(picture.pixelColor(x, y));
            const char rgb[3] = {static_cast<char>(c.Red), static_cast<char>(c.Green), static_cast<char>(c.Blue)};
            file.write(rgb, 3);
        }
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: viewer_sample <picture.bmp> <expected.ppm> [picture.png]\n");
        return 2;
    }
    Picture picture(500, 500);
    RasterSurface display(picture);
    FillWithBackColor(display, 0x202020);
    for (const GradientRect& record : Records)
        RenderRect(display, record);
    Composition composition{0x202020, {}};
    for (const GradientRect& record : Records)
        composition.rectangles.push_back({"Rect#" + std::to_string(composition.rectangles.size()), record});
    try {
        SavePictureFile(picture, QString::fromLocal8Bit(argv[1]));
        if (argc == 4)
            SaveCompositionPicture(picture, QString::fromLocal8Bit(argv[3]), PictureFormat::Png, composition, PngOptions{4});
    } catch (const FileWriteError& error) {
        std::fprintf(stderr, "viewer_sample: %s\n", error.what());
        return 1;
    }
    if (!writePpm(picture, argv[2])) {
        std::fprintf(stderr, "viewer_sample: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
