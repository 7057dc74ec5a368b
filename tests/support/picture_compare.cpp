/*
 * Compares two pictures pixel by pixel for gtest and, on a mismatch, saves both as PNGs with a map
 * of where they differ. PicturesEqual checks the sizes first, then counts the differing pixels and
 * keeps the first one. It calls writeDiffPictures before it builds the failure message. DecodePng
 * works the other way, turning PNG bytes into a Picture through QImage.
 */
#include "support/picture_compare.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <cstring>

namespace {

QImage toImage(const Picture& picture)
{
    // Each pixel value is written as the QRgb of an RGB32 image, one setPixel call per pixel.
    QImage image(picture.width(), picture.height(), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            image.setPixel(x, y, picture.row(y)[x]);
    return image;
}

void writeDiffPictures(const Picture& expected, const Picture& actual, const std::string& name)
{
    const QString folder = QStringLiteral(VELTRANE_TEST_OUTPUT_DIR);
    QDir().mkpath(folder);
    const QString base = folder + '/' + QString::fromStdString(name);
    toImage(expected).save(base + "-expected.png");
    toImage(actual).save(base + "-actual.png");
    // When the sizes differ the pixels do not pair up, so only the expected and actual pictures
    // are written and no diff.
    if (expected.width() != actual.width() || expected.height() != actual.height())
        return;
    QImage diff(actual.width(), actual.height(), QImage::Format_RGB32);
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            diff.setPixel(x, y, expected.row(y)[x] == actual.row(y)[x] ? 0xFF000000u : 0xFFFF0000u);
    diff.save(base + "-diff.png");
}

}  // namespace

::testing::AssertionResult PicturesEqual(const Picture& expected, const Picture& actual, const std::string& name)
{
    if (expected.width() != actual.width() || expected.height() != actual.height()) {
        writeDiffPictures(expected, actual, name);
        return ::testing::AssertionFailure() << name << ": size " << actual.width() << "x" << actual.height()
                                             << ", expected " << expected.width() << "x" << expected.height();
    }
    int differing = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            if (expected.row(y)[x] != actual.row(y)[x]) {
                // The post-increment is 0 only at the first difference, so firstX and firstY keep
                // the first one in row-major order. With differences at (5,0) and (2,1), the first
                // is (5,0).
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
    }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    writeDiffPictures(expected, actual, name);
    // std::hex covers both colours; std::dec puts the stream back before the folder text.
    return ::testing::AssertionFailure()
           << name << ": " << differing << " pixels differ; first at (" << firstX << ", " << firstY << "): 0x"
           << std::hex << actual.pixelColor(firstX, firstY) << " instead of 0x"
           << expected.pixelColor(firstX, firstY) << std::dec << ". Pictures in " VELTRANE_TEST_OUTPUT_DIR;
}

std::optional<Picture> DecodePng(const QByteArray& png)
{
    QImage decoded;
    // Bytes that Qt cannot read as PNG give nothing instead of a picture.
    if (!decoded.loadFromData(png, "PNG"))
        return std::nullopt;
    // The image is converted to RGB32 so that each scan line can be copied whole into the
    // picture's row, sizeof(Pixel) times the width bytes.
    decoded = decoded.convertToFormat(QImage::Format_RGB32);
    Picture picture(decoded.width(), decoded.height());
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(picture.row(y), decoded.constScanLine(y), sizeof(Pixel) * static_cast<std::size_t>(picture.width()));
    return picture;
}
