// Writes one small PNG per fill style for the user guide:
// docs_pictures <folder>  ->  <folder>/horizontal.png ... <folder>/diagonal2.png
#include "render/fills.h"

#include <QDir>
#include <QImage>

#include <array>
#include <cstdio>

namespace {

constexpr int Width = 120;
constexpr int Height = 80;
// Dark blue to gold (TColor reads blue, green, red): the direction of each
// gradient is easy to see.
constexpr TColor From = 0x8B0000;
constexpr TColor To = 0x00D7FF;

constexpr std::array<const char*, GradientStyleCount> FileNames = {
    "horizontal", "vertical", "diamond1", "diamond2", "diagonal1", "diagonal2",
};

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: docs_pictures <output folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "docs_pictures: cannot make %s\n", argv[1]);
        return 1;
    }
    for (int style = 0; style < GradientStyleCount; ++style) {
        Picture picture(Width, Height);
        RasterSurface surface(picture);
        RenderRect(surface, GradientRect{0, 0, Width, Height, static_cast<std::uint8_t>(style), From, To});
        // The pixels are in QImage's RGB32 layout already.
        const QImage image(reinterpret_cast<const uchar*>(picture.bits()), Width, Height,
                           static_cast<qsizetype>(Width * sizeof(Pixel)), QImage::Format_RGB32);
        const QString path = folder.filePath(QString::fromLatin1(FileNames[style]) + QStringLiteral(".png"));
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "docs_pictures: cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
