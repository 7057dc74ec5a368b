/*
 * Checks BMP output against the 24-bit layout: the 54-byte header field by field, rows stored
 * bottom-up as blue, green, red bytes, zero padding to four-byte rows, and a round trip through
 * Qt's BMP reader. readLittleEndian reads header fields back so expected values can be written as
 * plain numbers.
 */
#include "graphics/bitmap_file.h"
#include "support/test_pictures.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Builds the number from the highest byte down, so `offset` holds the lowest byte: 0x36 0x00 0x00
// 0x00 read as four bytes gives 54.
std::uint32_t readLittleEndian(const std::vector<std::uint8_t>& bytes, std::size_t offset, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | bytes[offset + i];
    return value;
}

TEST(EncodeBitmap, HeaderOfTheDisplayPictureIsExact)
{
    // 500 × 3 = 1500 bytes per row is already a multiple of four, so there is no padding: 54 + 500
    // × 1500 = 750054.
    const std::vector<std::uint8_t> file = EncodeBitmap(Picture(500, 500));
    ASSERT_EQ(file.size(), 750054u);
    struct Field {
        std::size_t offset;
        int size;
        std::uint32_t value;
    };
    // In BMP order: file size, two reserved words, pixel offset 54, info header size 40, width,
    // height, one plane, 24 bits per pixel, no compression, image size 750000, then resolution and
    // palette counts left at zero.
    const Field fields[] = {
        {2, 4, 750054}, {6, 2, 0}, {8, 2, 0},  {10, 4, 54},      {14, 4, 40}, {18, 4, 500}, {22, 4, 500},
        {26, 2, 1},     {28, 2, 24}, {30, 4, 0}, {34, 4, 750000}, {38, 4, 0},  {42, 4, 0},   {46, 4, 0},
        {50, 4, 0},
    };
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    for (const Field& f : fields)
        EXPECT_EQ(readLittleEndian(file, f.offset, f.size), f.value) << "offset " << f.offset;
}

TEST(EncodeBitmap, RowsRunBottomUpWithBlueGreenRedBytes)
{
    Picture picture(500, 500);
    picture.fill(0xFFFFFF);
    picture.row(0)[0] = PixelFromColor(0x0000FF);    // pure red, top left
    picture.row(499)[0] = PixelFromColor(0xFF0000);  // pure blue, bottom left
    picture.row(499)[499] = PixelFromColor(0x123456);
    const std::vector<std::uint8_t> file = EncodeBitmap(picture);

    // Picture row 499 is the bottom, so it is the first row in the file, right after the header.
    const std::size_t bottomLeft = 54;
    EXPECT_EQ(file[bottomLeft], 0xFF);  // blue
    EXPECT_EQ(file[bottomLeft + 1], 0x00);
    EXPECT_EQ(file[bottomLeft + 2], 0x00);
    const std::size_t bottomRight = 54 + 499 * 3;
    EXPECT_EQ(file[bottomRight], 0x12);      // blue
    EXPECT_EQ(file[bottomRight + 1], 0x34);  // green
    EXPECT_EQ(file[bottomRight + 2], 0x56);  // red
    // The top row comes last, after 499 rows of 1500 bytes.
    const std::size_t topLeft = 54 + 499 * 1500;
    EXPECT_EQ(file[topLeft], 0x00);
    EXPECT_EQ(file[topLeft + 1], 0x00);
    EXPECT_EQ(file[topLeft + 2], 0xFF);  // red
}

TEST(EncodeBitmap, RowsArePaddedToFourBytes)
{
    // Width 1 pads 3 bytes to 4, width 5 pads 15 to 16, width 7 pads 21 to 24, over three rows
    // plus the header.
    for (const int width : {1, 2, 3, 4, 5, 7})
        EXPECT_EQ(EncodeBitmap(Picture(width, 3)).size(), 54u + 3u * ((width * 3 + 3) / 4 * 4)) << width;
}

// Every width up to two groups of four pixels and a remainder, each pixel
// written as its own three bytes, into a buffer holding other bytes before.
TEST(WriteBitmap, EveryWidthGivesEachPixelsBytesAndZeroPadding)
{
    for (int width = 1; width <= 11; ++width) {
        const Picture picture = patternedPicture(width, 3, static_cast<TColor>(0x10203 * width));
        const std::size_t rowSize = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
        std::vector<std::uint8_t> expected(rowSize * 3, 0);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x) {
                // File row y holds picture row 2 - y, each pixel written as its three lowest
                // bytes, lowest first.
                const Pixel pixel = picture.row(2 - y)[x];
                std::uint8_t* at = expected.data() + static_cast<std::size_t>(y) * rowSize + 3 * static_cast<std::size_t>(x);
                at[0] = static_cast<std::uint8_t>(pixel);
                at[1] = static_cast<std::uint8_t>(pixel >> 8);
                at[2] = static_cast<std::uint8_t>(pixel >> 16);
            }
        // Prefilled with 0xAB, so any padding byte WriteBitmap leaves unwritten stays non-zero and
        // fails against the zeroed expected rows.
        std::vector<std::uint8_t> file(BitmapFileSize(picture), 0xAB);
        WriteBitmap(picture, file);
        EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 54, file.end()), expected) << "width " << width;
    }
}

TEST(EncodeBitmap, QtsReaderDecodesTheSamePixels)
{
    for (const auto& [width, height] : {std::pair{500, 500}, std::pair{7, 3}, std::pair{1, 1}}) {
        const Picture picture = patternedPicture(width, height);
        const std::vector<std::uint8_t> file = EncodeBitmap(picture);
        QImage decoded;
        // The decoded value of each pixel must equal the Picture's own Pixel value, not just the
        // size.
        ASSERT_TRUE(decoded.loadFromData(file.data(), static_cast<int>(file.size()), "BMP"));
        ASSERT_EQ(decoded.width(), width);
        ASSERT_EQ(decoded.height(), height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(decoded.pixel(x, y), picture.row(y)[x]) << x << "," << y;
    }
}

}  // namespace
