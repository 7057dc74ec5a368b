/*
 * Tests carrying a composition inside a PNG picture and reading it back. Small helpers build and
 * take apart PNG byte streams chunk by chunk, with big-endian lengths and zlib CRCs, so tests can
 * insert, move, corrupt or cut short chunks of the plain PNG. Passing cases check that the
 * composition chunk follows the header and changes no other byte, that files round-trip whatever
 * their name, and that the chunk is found anywhere before the image data. HostileCases pairs each
 * malformed file with the exact refusal text after its path. A forked child with a limit on
 * address space shows that a decompression bomb is refused without being inflated.
 */
#include "files/composition_file.h"
#include "files/picture_file.h"
#include "files/png_composition.h"
#include "render/render_records.h"
#include "support/disk_files.h"
#include "support/test_pictures.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// The first record's name holds non-ASCII UTF-8 bytes, and some of its coordinates lie outside 0
// to 500, so round trips cover both.
const Composition Scenery{0x302010,
                          {{"Sky \xE2\x98\x80", {300, -40, 700, 200, Vertical, 0xFF8000, 0xFFFFFF}},
                           {"Ground", {40, 300, 460, 500, Diamond1, 0x004000, 0x00C000}}}};

// 8 bytes of signature, then IHDR's 4-byte length, 4-byte type, 13 bytes of data and 4-byte CRC
// give 33, the offset of the first chunk after the header.
constexpr qsizetype AfterHeader = 33;  // signature 8, IHDR 8 + 13 + 4

// The bytes of a literal, zero bytes in it included.
template<std::size_t Size>
QByteArray fromLiteral(const char (&literal)[Size])
{
    // Size counts the terminating zero the literal adds, and Size - 1 drops it. Building from a
    // pointer and a length keeps embedded zero bytes that a C-string constructor would stop at.
    return QByteArray(literal, Size - 1);
}

// PNG stores lengths and CRCs most significant byte first; for example, 13 becomes 00 00 00 0D.
QByteArray bigEndian(quint32 value)
{
    QByteArray bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(static_cast<char>((value >> shift) & 0xFF));
    return bytes;
}

quint32 crcOf(QByteArrayView bytes)
{
    // zlib's crc32 started from 0, which is the CRC PNG uses; callers pass the type and the data,
    // never the length.
    return static_cast<quint32>(::crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// One chunk of a PNG as the test takes them apart and puts them together.
struct Chunk {
    QByteArray type;
    QByteArray data;
    // When empty, bytesOf computes the correct CRC; a case sets a value here to write a wrong one.
    std::optional<quint32> crc;  // the right one when not given
};

QByteArray bytesOf(const Chunk& chunk)
{
    // Length of the data only, then type, data and CRC over type plus data.
    return bigEndian(static_cast<quint32>(chunk.data.size())) + chunk.type + chunk.data +
           bigEndian(chunk.crc.value_or(crcOf(chunk.type + chunk.data)));
}

QByteArray pngOf(const std::vector<Chunk>& chunks)
{
    // The fixed 8-byte PNG signature that every file starts with.
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    for (const Chunk& chunk : chunks)
        png += bytesOf(chunk);
    return png;
}

std::vector<Chunk> chunksOf(const QByteArray& png)
{
    std::vector<Chunk> chunks;
    for (qsizetype at = 8; at < png.size();) {
        // Walks the well-formed PNGs the tests produce, reading each chunk's big-endian length.
        // The CRC is left empty, so reassembling recomputes it unless a case sets one.
        const qsizetype length = static_cast<qsizetype>(
            (quint32(quint8(png[at])) << 24) | (quint32(quint8(png[at + 1])) << 16) |
            (quint32(quint8(png[at + 2])) << 8) | quint32(quint8(png[at + 3])));
        chunks.push_back({png.mid(at + 4, 4), png.mid(at + 8, length), std::nullopt});
        // 12 counts the length, type and CRC fields around the data.
        at += 12 + length;
    }
    return chunks;
}

QByteArray deflated(QByteArrayView text)
{
    // compressBound gives zlib's worst-case size; after compressing at level 9, the array is
    // shrunk to what compress2 reported.
    uLongf size = ::compressBound(static_cast<uLong>(text.size()));
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    EXPECT_EQ(::compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                          static_cast<uLong>(text.size()), 9),
              Z_OK);
    out.resize(static_cast<qsizetype>(size));
    return out;
}

// A zlib stream that inflates to `megabytes` MiB of spaces in about a
// thousandth of that: one fully flushed mebibyte, whose compressed form
// depends on nothing before it, repeated. No end: a reader that keeps
// to its limit stops long before one would be needed.
QByteArray deflateBomb(int megabytes)
{
    z_stream stream{};
    EXPECT_EQ(::deflateInit(&stream, 9), Z_OK);
    const QByteArray spaces(1024 * 1024, ' ');
    QByteArray out(64 * 1024, Qt::Uninitialized);
    // Deflates one mebibyte of spaces into `out` and returns only the bytes produced. The 64 KiB
    // buffer holds a piece because one piece compresses to about a thousandth of its size.
    const auto deflatePiece = [&](int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(spaces.constData()));
        stream.avail_in = static_cast<uInt>(spaces.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        EXPECT_EQ(::deflate(&stream, flush), Z_OK);
        return out.left(out.size() - static_cast<qsizetype>(stream.avail_out));
    };
    // The first piece also carries the zlib header, so it differs from the later ones; after a
    // full flush, each further mebibyte compresses to the same bytes, which may then be appended
    // again and again.
    QByteArray bomb = deflatePiece(Z_FULL_FLUSH);     // the zlib header and the first mebibyte
    const QByteArray repeated = deflatePiece(Z_FULL_FLUSH);
    ::deflateEnd(&stream);
    // Each pass adds one more mebibyte that the stream inflates to, for the price of one copy of
    // `repeated`.
    for (int i = 2; i < megabytes; ++i)
        bomb += repeated;
    return bomb;
}

// The data of a composition chunk: keyword, flag, method, no language tag,
// no translated keyword, then the stream.
QByteArray chunkData(QByteArrayView stream, char flag = 1, char method = 0)
{
    // The iTXt layout: keyword and its zero, compression flag, method, an empty language tag and
    // an empty translated keyword (each just a zero), then the stream. Flag 1 with method 0 means
    // zlib-compressed in PNG.
    QByteArray data(PngCompositionKeyword);
    data.append('\0').append(flag).append(method).append('\0').append('\0');
    return data.append(stream);
}

Chunk compositionChunk(QByteArrayView text)
{
    // A well-formed composition chunk whose stream deflates `text`; its CRC is computed when the
    // bytes are built.
    return {"iTXt", chunkData(deflated(text)), std::nullopt};
}

QByteArray plainPng()
{
    return pngWithoutComposition(Scenery);
}

QByteArray sceneryPng()
{
    return pngCarrying(Scenery);
}

// The plain PNG's chunks with `inserted` placed before chunk `at`.
QByteArray withChunksAt(std::size_t at, const std::vector<Chunk>& inserted)
{
    // Position 1 is right after IHDR, and a larger position places the chunks further along, still
    // inside the plain PNG's own chunk order.
    std::vector<Chunk> chunks = chunksOf(plainPng());
    chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(at), inserted.begin(), inserted.end());
    return pngOf(chunks);
}

QByteArray withCompositionText(QByteArrayView text)
{
    return withChunksAt(1, {compositionChunk(text)});
}

class PngFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }

    // The reader's refusal after "<path>: ", or what it read.
    std::string refusalOf(const QByteArray& bytes)
    {
        // Writes the bytes to a file and reads it. The message must start with the file's path,
        // and the rest is returned. "<read>" means nothing was refused, so comparing it with an
        // expected refusal fails visibly.
        const QString file = path("hostile.png");
        writeFile(file, bytes);
        try {
            ReadCompositionFile(file);
        } catch (const CompositionFileError& error) {
            const std::string message = error.what();
            const std::string prefix = file.toStdString();
            EXPECT_EQ(message.substr(0, prefix.size()), prefix);
            return message.substr(prefix.size());
        }
        return "<read>";
    }

    QTemporaryDir folder;
};

TEST(PngComposition, ChunkComesRightAfterTheHeaderAndLeavesEveryOtherByteAsItWas)
{
    const QByteArray plain = plainPng();
    const QByteArray png = sceneryPng();
    const std::vector<Chunk> chunks = chunksOf(png);
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(chunks[1].type, "iTXt");
    // chunkData of an empty stream is exactly the chunk's fixed head, so the stream starts right
    // after it.
    const QByteArray expectedHead = chunkData(QByteArray());
    ASSERT_TRUE(chunks[1].data.startsWith(expectedHead));
    // The chunk carries the text Save Composition writes, deflated.
    const QByteArray stream = chunks[1].data.mid(expectedHead.size());
    // The 64 KiB buffer leaves uncompress too little room if the text is larger, which makes the
    // assertion fail rather than cutting the text.
    uLongf size = 64 * 1024;
    QByteArray text(static_cast<qsizetype>(size), Qt::Uninitialized);
    ASSERT_EQ(::uncompress(reinterpret_cast<Bytef*>(text.data()), &size, reinterpret_cast<const Bytef*>(stream.data()),
                           static_cast<uLong>(stream.size())),
              Z_OK);
    text.resize(static_cast<qsizetype>(size));
    EXPECT_EQ(text, FormatComposition(Scenery));
    // Without the chunk, the bytes are the PNG without a composition.
    const qsizetype chunkSize = 12 + chunks[1].data.size();
    EXPECT_EQ(png.left(AfterHeader) + png.mid(AfterHeader + chunkSize), plain);
    QImage withChunk;
    QImage without;
    // Qt decodes both files to equal images, so the added chunk leaves the picture unchanged.
    ASSERT_TRUE(withChunk.loadFromData(png, "PNG"));
    ASSERT_TRUE(without.loadFromData(plain, "PNG"));
    EXPECT_EQ(withChunk, without);
}

TEST(PngComposition, BitmapsCarryNone)
{
    const Picture picture = RenderComposition(Scenery);
    QByteArray bitmap;
    // BMP output ignores the composition: the bytes equal the plain BMP encoding.
    EncodeCompositionPicture(picture, PictureFormat::Bmp, Scenery, bitmap);
    EXPECT_EQ(bitmap, EncodePicture(picture, PictureFormat::Bmp));
}

TEST(PngComposition, InsertingRefusesBytesThatAreNoPngWithItsHeader)
{
    // Three inputs: bytes that start like a bitmap, the plain PNG cut one byte short of its
    // header, and a PNG whose first chunk is not IHDR. Each must throw and leave the array
    // unchanged.
    for (const QByteArray& bytes : {QByteArray("BM....."), plainPng().left(AfterHeader - 1),
                                    pngOf({{"sRGB", QByteArray(1, '\0'), std::nullopt}, {"IHDR", QByteArray(13, '\0'), std::nullopt}})}) {
        QByteArray png = bytes;
        EXPECT_THROW(InsertCompositionChunk(png, "{}"), std::invalid_argument);
        EXPECT_EQ(png, bytes);
    }
}

TEST_F(PngFiles, ReadBackAsTheCompositionTheyShowWhateverTheirName)
{
    // Fills every one of RectSlotCount slots, with styles cycling through 0 to 5, so the largest
    // composition also round-trips.
    const Composition full = [] {
        Composition composition{0xABCDEF, {}};
        for (int slot = 0; slot < RectSlotCount; ++slot)
            composition.rectangles.push_back(
                {"Rect#" + std::to_string(slot), {slot, -slot, 500 - slot, slot + 10, std::uint8_t(slot % 6), 0x123456, 0x654321}});
        return composition;
    }();
    for (const Composition& composition : {Scenery, Composition{}, full}) {
        for (const char* name : {"picture.png", "picture.veltrane", "picture"}) {
            writeFile(path(name), pngCarrying(composition));
            FileVersion version;
            // `source` is set to the other value beforehand, so the check proves that the reader
            // assigned it.
            CompositionSource source = CompositionSource::CompositionFile;
            EXPECT_EQ(ReadCompositionFile(path(name), version, source), composition) << name;
            EXPECT_EQ(source, CompositionSource::PngPicture);
        }
    }
    // And a composition file under a PNG's name is a composition file.
    WriteCompositionFile(Scenery, path("text.png"));
    FileVersion version;
    CompositionSource source = CompositionSource::PngPicture;
    EXPECT_EQ(ReadCompositionFile(path("text.png"), version, source), Scenery);
    EXPECT_EQ(source, CompositionSource::CompositionFile);
}

// Other programs may add chunks of their own before the image data.
TEST_F(PngFiles, TakeTheChunkAnywhereBeforeTheImageData)
{
    const QByteArray text = FormatComposition(Scenery);
    // An iTXt with its own keyword and uncompressed text, which the reader must pass over.
    const Chunk otherText{"iTXt", fromLiteral("Comment\0\0\0\0\0a comment"), std::nullopt};
    // An iTXt with a different keyword that carries a deflated stream; the reader must skip it
    // rather than parse it as the composition.
    const Chunk otherKeyword{"iTXt", fromLiteral("Veltrane compositions\0\1\0\0\0") + deflated("[]"), std::nullopt};
    for (const QByteArray& png : {withChunksAt(2, {compositionChunk(text)}), withChunksAt(1, {otherText, compositionChunk(text)}),
                                  withChunksAt(3, {otherKeyword, compositionChunk(text)})}) {
        writeFile(path("other.png"), png);
        EXPECT_EQ(ReadCompositionFile(path("other.png")), Scenery);
    }
}

TEST_F(PngFiles, TakeACompositionOfExactlyTheLimit)
{
    QByteArray text = FormatComposition(Scenery);
    // Padding with spaces brings the text to exactly MaxCompositionFileSize, which is still
    // accepted; the table has the same text one byte longer, which is refused.
    text += QByteArray(MaxCompositionFileSize - text.size(), ' ');
    writeFile(path("limit.png"), withCompositionText(text));
    EXPECT_EQ(ReadCompositionFile(path("limit.png")), Scenery);
}

struct HostilePng {
    // Both are functions, so the bytes and the expected text are built only when the case runs.
    const char* what;
    std::function<QByteArray()> bytes;
    std::function<std::string()> refusal;  // after "<path>"
};

void PrintTo(const HostilePng& c, std::ostream* out)
{
    *out << c.what;
}

// What the reader of composition files says of `text` under `path`.
std::string parserRefusal(const QByteArray& text)
{
    try {
        // "X" is a one-character path, so dropping the first character leaves the text that
        // follows the path, in the same form refusalOf returns.
        ParseComposition(text, QStringLiteral("X"));
    } catch (const CompositionFileError& error) {
        return std::string(error.what()).substr(1);
    }
    return "<read>";
}

qsizetype compositionChunkSize()
{
    // The composition chunk's full size in the file: the data plus 12 bytes of framing.
    return 12 + compositionChunk(FormatComposition(Scenery)).data.size();
}

const std::vector<HostilePng> HostileCases = {
    {"a PNG without the chunk", plainPng, [] { return std::string(": is a PNG picture without a Veltrane composition"); }},
    {"the chunk after the image data",
     [] {
         std::vector<Chunk> chunks = chunksOf(plainPng());
         // end() - 1 inserts before the final chunk, after the image data; the reader looks no
         // further than the image data, so the chunk counts as absent.
         chunks.insert(chunks.end() - 1, compositionChunk(FormatComposition(Scenery)));
         return pngOf(chunks);
     },
     [] { return std::string(": is a PNG picture without a Veltrane composition"); }},
    {"two chunks",
     [] { return withChunksAt(1, {compositionChunk(FormatComposition(Scenery)), compositionChunk("{}")}); },
     [] {
         // The second chunk starts right after the header and the first composition chunk.
         return ": chunk \"iTXt\" at byte " + std::to_string(AfterHeader + compositionChunkSize()) +
                ": expected one chunk \"Veltrane composition\", got a second";
     }},
    {"a wrong CRC on the chunk",
     [] {
         Chunk chunk = compositionChunk(FormatComposition(Scenery));
         // Flipping the lowest bit gives a CRC that is wrong by exactly one bit, and the message
         // shows both values.
         chunk.crc = crcOf(chunk.type + chunk.data) ^ 1;
         return withChunksAt(1, {chunk});
     },
     [] {
         const quint32 crc = crcOf("iTXt" + compositionChunk(FormatComposition(Scenery)).data);
         char expected[64];
         std::snprintf(expected, sizeof expected, "expected the CRC 0x%08x, got 0x%08x", crc, crc ^ 1);
         return ": chunk \"iTXt\" at byte 33: " + std::string(expected);
     }},
    {"a wrong CRC on a chunk before it",
     [] {
         std::vector<Chunk> chunks = chunksOf(sceneryPng());
         // A bad CRC on IHDR must be reported before the composition chunk is reached.
         chunks[0].crc = 0;
         return pngOf(chunks);
     },
     [] { return std::string(": chunk \"IHDR\" at byte 8: expected the CRC 0x44b448dd, got 0x00000000"); }},
    {"cut short inside the header", [] { return sceneryPng().left(20); },
     [] { return std::string(": chunk \"IHDR\" at byte 8: expected 17 bytes of data and CRC, got the end of the file after 4"); }},
    {"cut short before the chunk", [] { return sceneryPng().left(AfterHeader); },
     [] { return std::string(": expected a chunk at byte 33 before the image data, got the end of the file"); }},
    {"cut short inside the chunk", [] { return sceneryPng().left(AfterHeader + 30); },
     [] {
         // 30 bytes past offset 33, minus the 8 of length and type, leaves 22 bytes of the chunk's
         // data; the expected count is data plus CRC, the chunk size minus 8.
         return ": chunk \"iTXt\" at byte 33: expected " + std::to_string(compositionChunkSize() - 8) +
                " bytes of data and CRC, got the end of the file after 22";
     }},
    {"cut short before the chunk's CRC", [] { return sceneryPng().left(AfterHeader + compositionChunkSize() - 2); },
     [] {
         // Cutting 2 bytes before the chunk's end leaves the chunk size minus 10 of its data and
         // CRC.
         return ": chunk \"iTXt\" at byte 33: expected " + std::to_string(compositionChunkSize() - 8) +
                " bytes of data and CRC, got the end of the file after " + std::to_string(compositionChunkSize() - 10);
     }},
    {"cut short before the image data",
     [] { return sceneryPng().left(AfterHeader + compositionChunkSize()); },
     [] {
         return ": expected a chunk at byte " + std::to_string(AfterHeader + compositionChunkSize()) +
                " before the image data, got the end of the file";
     }},
    {"text that is no UTF-8", [] { return withCompositionText("{\"a\xFF\": 1}"); },
     [] { return std::string(":1:4: expected UTF-8 text, got the byte 0xff"); }},
    {"text the composition reader refuses", [] { return withCompositionText("{\"format\": \"veltrane-composition\",}"); },
     [] { return parserRefusal("{\"format\": \"veltrane-composition\",}"); }},
    {"a deflate bomb", [] { return withChunksAt(1, {{"iTXt", chunkData(deflateBomb(64)), std::nullopt}}); },
     [] { return std::string(": chunk \"iTXt\" at byte 33: expected a composition of at most 1048576 bytes, got a larger one"); }},
    {"text one byte over the limit",
     [] {
         QByteArray text = FormatComposition(Scenery);
         return withCompositionText(text + QByteArray(MaxCompositionFileSize + 1 - text.size(), ' '));
     },
     [] { return std::string(": chunk \"iTXt\" at byte 33: expected a composition of at most 1048576 bytes, got a larger one"); }},
    {"a chunk longer than any composition's",
     [] { return withChunksAt(1, {{"iTXt", chunkData(QByteArray(2 * MaxCompositionFileSize, ' ')), std::nullopt}}); },
     [] { return std::string(": chunk \"iTXt\" at byte 33: expected a composition of at most 1048576 bytes, got a larger one"); }},
    {"the text uncompressed",
     [] { return withChunksAt(1, {{"iTXt", chunkData(FormatComposition(Scenery), 0, 0), std::nullopt}}); },
     [] {
         return std::string(": chunk \"iTXt\" at byte 33: expected compressed text (compression flag 1, method 0), got flag 0, "
                     "method 0");
     }},
    {"another compression method",
     [] { return withChunksAt(1, {{"iTXt", chunkData(deflated(FormatComposition(Scenery)), 1, 8), std::nullopt}}); },
     [] {
         return std::string(": chunk \"iTXt\" at byte 33: expected compressed text (compression flag 1, method 0), got flag 1, "
                     "method 8");
     }},
    {"a damaged stream",
     [] { return withChunksAt(1, {{"iTXt", chunkData(fromLiteral("\x78\x00garbage")), std::nullopt}}); },
     [] { return std::string(": chunk \"iTXt\" at byte 33: expected zlib-compressed text, got a damaged stream (incorrect header check)"); }},
    {"a stream cut short",
     [] { return withChunksAt(1, {{"iTXt", chunkData(deflated(FormatComposition(Scenery)).chopped(10)), std::nullopt}}); },
     [] { return std::string(": chunk \"iTXt\" at byte 33: expected zlib-compressed text, got a stream cut short"); }},
    {"bytes after the stream",
     [] { return withChunksAt(1, {{"iTXt", chunkData(deflated(FormatComposition(Scenery)) + "abc"), std::nullopt}}); },
     [] { return std::string(": chunk \"iTXt\" at byte 33: expected the chunk's end after the compressed text, got 3 more bytes"); }},
    {"no end of the language tag",
     [] { return withChunksAt(1, {{"iTXt", QByteArray(PngCompositionKeyword) + fromLiteral("\0\1\0en"), std::nullopt}}); },
     [] { return std::string(": chunk \"iTXt\" at byte 33: expected a language tag ended by a zero byte, got the chunk's end"); }},
    {"no flag and method",
     [] { return withChunksAt(1, {{"iTXt", QByteArray(PngCompositionKeyword) + fromLiteral("\0\1"), std::nullopt}}); },
     [] { return std::string(": chunk \"iTXt\" at byte 33: expected a compression flag and method, got the chunk's end"); }},
    {"no header chunk first",
     [] {
         std::vector<Chunk> chunks = chunksOf(sceneryPng());
         // Swapping the first two chunks puts the composition chunk first, at byte 8.
         std::swap(chunks[0], chunks[1]);
         return pngOf(chunks);
     },
     [] { return std::string(": chunk \"iTXt\" at byte 8: expected the chunk \"IHDR\" first"); }},
    {"a header chunk of another length",
     [] { return pngOf({{"IHDR", QByteArray(12, '\1'), std::nullopt}}); },
     [] { return std::string(": chunk \"IHDR\" at byte 8: expected a length of 13 bytes, got 12"); }},
    {"chunks that keep the image data beyond 64 MiB",
     [] {
         // Two chunks of 32 MiB each: the first still ends inside 64 MiB, and the second, at 33 +
         // 12 + 32 MiB, would push the image data past it.
         return withChunksAt(1, {{"tEXt", QByteArray(32 * 1024 * 1024, 'a'), std::nullopt},
                                 {"tEXt", QByteArray(32 * 1024 * 1024, 'b'), std::nullopt}});
     },
     [] {
         return ": chunk \"tEXt\" at byte " + std::to_string(AfterHeader + 12 + 32 * 1024 * 1024) +
                ": expected the image data within the first 67108864 bytes, got this chunk of 33554432 bytes in their "
                "way";
     }},
    {"a chunk longer than PNG allows",
     [] { return sceneryPng().left(AfterHeader) + bigEndian(0x80000000u) + "tEXt"; },
     [] { return std::string(": chunk \"tEXt\" at byte 33: expected a length of at most 2147483647 bytes, got 2147483648"); }},
    {"a chunk type that is no letters",
     [] { return sceneryPng().left(AfterHeader) + bigEndian(0) + fromLiteral("\0\1\2\3"); },
     [] { return std::string(": expected a chunk type of four letters at byte 37, got 0x00010203"); }},
};

class HostilePngs : public PngFiles, public ::testing::WithParamInterface<HostilePng> {};

TEST_P(HostilePngs, AreRefusedWithTheirFault)
{
    EXPECT_EQ(refusalOf(GetParam().bytes()), GetParam().refusal());
}

INSTANTIATE_TEST_SUITE_P(Cases, HostilePngs, ::testing::ValuesIn(HostileCases),
                         [](const ::testing::TestParamInfo<HostilePng>& info) {
                             // gtest allows only letters, digits and underscores in names, so
                             // every other character becomes '_'.
                             std::string name;
                             for (const char c : std::string(info.param.what))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// The bomb's text is at most the limit in memory, whatever the stream would
// inflate to: a reader allowed a few mebibytes more than it holds before
// reading still refuses the gigabyte bomb with its message, where one that
// inflated it whole would run out of memory.
TEST_F(PngFiles, ABombTakesNoMoreMemoryThanTheLimit)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves address space of its own";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
    GTEST_SKIP() << "the sanitizer reserves address space of its own";
#endif
#endif
    const QString file = path("bomb.png");
    // deflateBomb(1024) inflates to about a gibibyte.
    writeFile(file, withChunksAt(1, {{"iTXt", chunkData(deflateBomb(1024)), std::nullopt}}));
    // The limit on address space is set only in the forked child, so the test process keeps its
    // normal memory.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The first field of /proc/self/statm is the child's total program size in pages. The
        // limit is that size plus 48 MiB, which is room for the limit's worth of text but not for
        // the inflated bomb.
        long pages = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        const rlim_t allowed = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + 48 * 1024 * 1024;
        const rlimit limit{allowed, allowed};
        // Without a reading or a limit, exit code 3 reports that the test could not be arranged.
        if (pages == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(3);
        try {
            ReadCompositionFile(file);
        } catch (const CompositionFileError& error) {
            ::_exit(std::string(error.what()).ends_with("expected a composition of at most 1048576 bytes, got a larger one") ? 0 : 1);
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must end by _exit, not by a signal, so that its code can be read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another message, 2: out of memory, 3: no limit could be set";
}

// Standard input delivers a picture in pieces, as a pipe does.
TEST(PngComposition, IsReadFromAPipeInPieces)
{
    EXPECT_EQ(compositionFromPipe(sceneryPng(), 7, std::chrono::milliseconds(0)), Scenery);
}

TEST_F(PngFiles, AreToldByTheirFirstBytesWithoutWaitingOnAPipe)
{
    // A PNG under a .dat name is recognised, a text file under a .png name is not, and 7 bytes are
    // too few to hold the 8-byte signature.
    writeFile(path("picture.dat"), sceneryPng());
    writeFile(path("text.png"), FormatComposition(Scenery));
    writeFile(path("short.png"), sceneryPng().left(7));
    ASSERT_EQ(::mkfifo(path("pipe.png").toLocal8Bit().constData(), 0600), 0);
    EXPECT_TRUE(IsPngFile(path("picture.dat")));
    EXPECT_FALSE(IsPngFile(path("text.png")));
    EXPECT_FALSE(IsPngFile(path("short.png")));
    // A FIFO, a missing file and a directory all give false, and the FIFO must not block the call.
    EXPECT_FALSE(IsPngFile(path("pipe.png")));
    EXPECT_FALSE(IsPngFile(path("missing.png")));
    EXPECT_FALSE(IsPngFile(folder.path()));
}

}  // namespace
