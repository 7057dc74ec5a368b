// The PNG encoder: its files decode to the picture's own pixels, and its
// bytes are the same whatever the number of threads.
#include "files/composition_file.h"
#include "files/png_deflate.h"
#include "files/png_file.h"
#include "render/render_records.h"
#include "support/picture_compare.h"
#include "support/test_names.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

const std::vector<int> ThreadCounts = {1, 2, 3, 8};

struct PictureCase {
    std::string name;
    Picture picture;
};

// Noise that deflate cannot shrink, with stretches of one colour and of a
// gradient that it can: both filterings win somewhere.
Picture randomPicture(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    Picture picture(width, height);
    for (int y = 0; y < height; ++y) {
        Pixel* row = picture.row(y);
        const unsigned kind = random() % 3;
        for (int x = 0; x < width; ++x) {
            const Pixel noise = static_cast<Pixel>(random());
            const Pixel ramp = static_cast<Pixel>((x * 7 + y * 3) & 0xFF) * 0x010101u;
            row[x] = 0xFF000000u | (kind == 0 ? noise : kind == 1 ? ramp : 0x336699u);
        }
    }
    return picture;
}

Picture compositionPicture(const char* path)
{
    return RenderComposition(ReadCompositionFile(QStringLiteral(VELTRANE_SOURCE_DIR "/") + QString::fromUtf8(path)));
}

std::vector<PictureCase> pictureCases()
{
    std::vector<PictureCase> cases;
    for (const char* path : {"examples/clipped.veltrane", "examples/many.veltrane", "examples/sunset.veltrane",
                             "examples/test-card.veltrane", "tests/data/render_matches_window/edges.veltrane",
                             "tests/data/render_matches_window/many.veltrane",
                             "tests/data/render_matches_window/styles.veltrane"})
        cases.push_back({path, compositionPicture(path)});
    // One pixel; fewer rows than a range; a last range of one row; ranges of
    // a single row longer than deflate's window; thousands of short rows.
    const int narrowRows = RowsPerRange(5);
    const std::vector<std::pair<int, int>> sizes = {
        {1, 1}, {7, 3}, {500, 500}, {333, RowsPerRange(333) * 4 + 1}, {16384, 5}, {5, narrowRows * 3 + 7}};
    for (const auto& [width, height] : sizes)
        cases.push_back({"random " + std::to_string(width) + " x " + std::to_string(height),
                         randomPicture(width, height, static_cast<unsigned>(width * 31 + height))});
    return cases;
}

// The IDAT chunks' data joined: the one zlib stream of the filtered rows.
QByteArray imageData(const QByteArray& png)
{
    QByteArray data;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const auto byte = [&](qsizetype i) { return static_cast<qsizetype>(static_cast<unsigned char>(png[at + i])); };
        const qsizetype length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        if (png.mid(at + 4, 4) == "IDAT")
            data += png.mid(at + 8, length);
        at += 12 + length;
    }
    return data;
}

TEST(PngEncoder, DecodesToThePixelsWithTheSameBytesOnAnyNumberOfThreads)
{
    for (const PictureCase& c : pictureCases()) {
        SCOPED_TRACE(c.name);
        const QByteArray oneThread = EncodePng(c.picture, PngOptions{1});
        const std::optional<Picture> decoded = DecodePng(oneThread);
        ASSERT_TRUE(decoded);
        EXPECT_TRUE(PicturesEqual(c.picture, *decoded, "png-" + testNameOf(c.name)));
        for (const int threads : ThreadCounts)
            EXPECT_EQ(EncodePng(c.picture, PngOptions{threads}), oneThread) << threads << " threads";
    }
}

// zlib's own inflate checks the stream's end and its Adler-32, which a
// decoder may leave unchecked.
TEST(PngEncoder, TheImageDataIsOneZlibStreamWithItsChecksum)
{
    for (const PictureCase& c : pictureCases()) {
        SCOPED_TRACE(c.name);
        const QByteArray data = imageData(EncodePng(c.picture, PngOptions{3}));
        const std::size_t rowsSize = (1 + 3 * static_cast<std::size_t>(c.picture.width())) * c.picture.height();
        std::vector<Bytef> rows(rowsSize + 1);
        uLongf inflated = static_cast<uLongf>(rows.size());
        EXPECT_EQ(uncompress(rows.data(), &inflated, reinterpret_cast<const Bytef*>(data.constData()),
                             static_cast<uLong>(data.size())),
                  Z_OK);
        EXPECT_EQ(inflated, rowsSize);
    }
}

TEST(PngEncoder, RefusesAPictureWithoutPixels)
{
    EXPECT_THROW(EncodePng(Picture(0, 10)), std::invalid_argument);
}

}  // namespace
