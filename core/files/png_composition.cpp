/*
 * Writes and reads a composition's file text inside PNG files as one deflated iTXt chunk placed
 * directly after IHDR. On the writing side, EncodeCompositionPicture encodes the picture.
 * InsertCompositionChunk then checks that the bytes start with the signature and a 13-byte IHDR,
 * and splices in the chunk built by compositionChunk at the fixed offset AfterHeaderChunk. On the
 * reading side, ReadPngCompositionText pulls chunks from a caller's byte source through
 * ChunkReader, checking types, lengths and CRCs until IDAT or IEND, and hands the matching chunk
 * to inflatedText, which inflates it in bounded pieces. Problems in the format surface as a
 * PngCompositionFault naming the chunk and its byte offset.
 */
#include "files/png_composition.h"

#include "files/atomic_file.h"
#include "files/composition_file.h"
#include "files/file_descriptor.h"

#include <QFile>

#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <span>
#include <string_view>

namespace {

constexpr std::string_view Signature("\x89PNG\r\n\x1A\n", PngSignatureSize);
// Built from the array, the view stops at the array's terminating zero, so Keyword.size() excludes
// it; the writer appends that zero itself, and the reader looks for it at offset Keyword.size().
constexpr std::string_view Keyword(PngCompositionKeyword);
// Length and type before a chunk's data, its CRC after it.
constexpr qint64 ChunkHeaderSize = 8;
constexpr qint64 ChunkCrcSize = 4;
// IHDR data is always 13 bytes, so AfterHeaderChunk is 8 + 8 + 13 + 4 = 33.
constexpr qint64 HeaderChunkDataSize = 13;
// Where IHDR ends in every PNG, and the composition chunk starts.
constexpr qsizetype AfterHeaderChunk = PngSignatureSize + ChunkHeaderSize + HeaderChunkDataSize + ChunkCrcSize;
// What PNG allows for one chunk's length.
constexpr quint32 MaxChunkLength = 0x7FFFFFFF;
// A keyword has at most 79 bytes and ends with a zero byte: this much of an
// iTXt chunk tells whether it is the composition's.
constexpr qint64 KeywordFieldSize = 80;
// Deflate never grows text by more than a few bytes per 16 KiB; the
// composition chunk of a text within the limit holds far less than this more.
constexpr qint64 CompressionSlack = 64 * 1024;
// Far beyond any real picture's metadata, so that a hostile stream of chunks
// that never reaches the image data cannot keep a reader busy for ever.
constexpr qint64 MaxBytesBeforeImageData = 64 * 1024 * 1024;
// Both the step in which other chunks' data is skipped and the size of the buffer each inflate
// call fills.
constexpr qint64 PieceSize = 64 * 1024;

// Casting to unsigned char first keeps a byte of 0x80 or more from sign-extending into the upper
// bits.
quint32 readBigEndian(const char* bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

// Most significant byte first, as PNG stores lengths and CRCs: 0x1A gives 00 00 00 1A.
void appendBigEndian(QByteArray& bytes, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(static_cast<char>((value >> shift) & 0xFF));
}

// zlib takes a null buffer, as an empty array may have, as a request for
// the initial value.
quint32 crcOf(quint32 crc, QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return crc;
    return static_cast<quint32>(
        ::crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Zero-padded to eight digits, so 0x1A prints as 0x0000001a.
QString hex(quint32 value)
{
    return QStringLiteral("0x%1").arg(value, 8, 16, QLatin1Char('0'));
}

// A byte outside A–Z and a–z means the bytes at this offset are not a chunk header.
bool isChunkType(QByteArrayView type)
{
    return std::all_of(type.begin(), type.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// The chunk's data: the keyword, a compression flag of 1 and method 0
// (deflate), no language tag and no translated keyword, then the text.
QByteArray compositionChunk(QByteArrayView text)
{
    QByteArray data(Keyword.data(), static_cast<qsizetype>(Keyword.size()));
    data.append('\0').append('\1').append('\0').append('\0').append('\0');
    // compressBound is the largest output compress2 can produce, so the buffer is sized up front
    // and trimmed afterwards to the size compress2 writes back into `size`.
    uLongf size = ::compressBound(static_cast<uLong>(text.size()));
    const qsizetype start = data.size();
    data.resize(start + static_cast<qsizetype>(size));
    // Any result other than Z_OK is reported as std::bad_alloc.
    if (::compress2(reinterpret_cast<Bytef*>(data.data() + start), &size, reinterpret_cast<const Bytef*>(text.data()),
                    static_cast<uLong>(text.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::bad_alloc();
    data.resize(start + static_cast<qsizetype>(size));

    QByteArray chunk;
    chunk.reserve(data.size() + ChunkHeaderSize + ChunkCrcSize);
    appendBigEndian(chunk, static_cast<quint32>(data.size()));
    chunk.append("iTXt").append(data);
    // The CRC covers the type and the data but not the length, so it starts from the CRC of "iTXt"
    // and continues over the data.
    appendBigEndian(chunk, crcOf(crcOf(0, "iTXt"), data));
    return chunk;
}

// zlib's inflate state, ended however the reading ends.
class Inflater {
public:
    // If initialisation fails, the constructor throws and the destructor never runs, so inflateEnd
    // only ever sees an initialised stream.
    Inflater()
    {
        if (::inflateInit(&stream_) != Z_OK)
            throw std::bad_alloc();
    }
    ~Inflater() { ::inflateEnd(&stream_); }
    // A copy would end the same zlib stream twice.
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    z_stream& stream() { return stream_; }

private:
    z_stream stream_{};
};

// The text of the composition chunk's data, inflated a piece at a time so
// that a small stream that inflates to gigabytes takes no more than `limit`.
QByteArray inflatedText(QByteArrayView data, const QString& where, qint64 limit)
{
    // The caller only passes data whose keyword is followed by a zero byte, so reading starts just
    // past that zero.
    qsizetype at = static_cast<qsizetype>(Keyword.size()) + 1;
    if (data.size() < at + 2)
        throw PngCompositionFault(where, QStringLiteral("expected a compression flag and method, got the chunk's end"));
    const int flag = static_cast<unsigned char>(data[at]);
    const int method = static_cast<unsigned char>(data[at + 1]);
    if (flag != 1 || method != 0)
        throw PngCompositionFault(
            where, QStringLiteral("expected compressed text (compression flag 1, method 0), got flag %1, method %2")
                       .arg(flag)
                       .arg(method));
    at += 2;
    // Both fields may be empty but must be zero-terminated; for chunks made by compositionChunk
    // each is a single zero byte, which leaves `at` at Keyword.size() + 5.
    for (const char* field : {"a language tag", "a translated keyword"}) {
        const qsizetype end = data.indexOf('\0', at);
        if (end < 0)
            throw PngCompositionFault(
                where, QStringLiteral("expected %1 ended by a zero byte, got the chunk's end").arg(QLatin1String(field)));
        at = end + 1;
    }

    Inflater inflater;
    z_stream& stream = inflater.stream();
    const QByteArrayView compressed = data.sliced(at);
    // next_in is declared non-const in zlib, but inflate only reads from it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    QByteArray text;
    char piece[PieceSize];
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(piece);
        stream.avail_out = sizeof piece;
        const int result = ::inflate(&stream, Z_NO_FLUSH);
        const qint64 produced = static_cast<qint64>(sizeof piece - stream.avail_out);
        // The limit is checked before anything is appended, so the text never exceeds it. Growth
        // doubles the capacity but caps it at the limit: with a limit of 100000, a capacity of
        // 65536 and 70000 bytes needed, it reserves 100000 rather than 131072.
        if (text.size() + produced > limit)
            throw PngCompositionFault(
                where, QStringLiteral("expected a composition of at most %1 bytes, got a larger one").arg(limit));
        // Grown by hand: the text's memory never passes the limit.
        if (text.capacity() < text.size() + produced)
            text.reserve(static_cast<qsizetype>(std::min(limit, std::max(text.size() + produced, 2 * text.capacity()))));
        text.append(piece, static_cast<qsizetype>(produced));
        // Checked after appending, because the call that ends the stream may also produce output.
        if (result == Z_STREAM_END)
            break;
        // Z_NEED_DICT asks for a preset dictionary, which the chunk has no way to carry.
        if (result == Z_DATA_ERROR || result == Z_NEED_DICT)
            throw PngCompositionFault(where, QStringLiteral("expected zlib-compressed text, got a damaged stream (%1)")
                                                 .arg(QString::fromLatin1(stream.msg ? stream.msg : "no reason given")));
        if (result == Z_MEM_ERROR)
            throw std::bad_alloc();
        // No progress with all the input taken: the stream ends too soon.
        if (result == Z_BUF_ERROR || (stream.avail_in == 0 && produced == 0))
            throw PngCompositionFault(where, QStringLiteral("expected zlib-compressed text, got a stream cut short"));
    }
    // Input left over after the stream's end means the chunk carries bytes beyond the compressed
    // text.
    if (stream.avail_in != 0)
        throw PngCompositionFault(
            where, QStringLiteral("expected the chunk's end after the compressed text, got %1 more bytes").arg(stream.avail_in));
    return text;
}

// Takes the chunks from the source one after the other, counting the bytes
// for the messages.
class ChunkReader {
public:
    explicit ChunkReader(const PngByteSource& source) : source_(source) {}

    qint64 offset() const { return offset_; }

    // The offset and bodyRead advance by the bytes actually received, even on a short read, so the
    // message tells how far into the chunk's data and CRC the file ended; bodyRead is the caller's
    // running count for the current chunk.
    QByteArray take(qint64 count, const QString& where, qint64 bodySize, qint64& bodyRead)
    {
        QByteArray bytes = source_(count);
        offset_ += bytes.size();
        bodyRead += bytes.size();
        if (bytes.size() < count)
            throw PngCompositionFault(where, QStringLiteral("expected %1 bytes of data and CRC, got the end of the file after %2")
                                                 .arg(bodySize)
                                                 .arg(bodyRead));
        return bytes;
    }

    // The start is recorded before reading, so the message names where the missing chunk should
    // have begun; `where` is empty because no chunk type is known yet.
    QByteArray header()
    {
        const qint64 start = offset_;
        QByteArray bytes = source_(ChunkHeaderSize);
        offset_ += bytes.size();
        if (bytes.size() < ChunkHeaderSize)
            throw PngCompositionFault(
                QString(), QStringLiteral("expected a chunk at byte %1 before the image data, got the end of the file").arg(start));
        return bytes;
    }

private:
    const PngByteSource& source_;
    // Starts past the signature, which the caller has already taken from the source.
    qint64 offset_ = PngSignatureSize;
};

}  // namespace

// When `where` is empty, what() is the fault alone; otherwise it is both, joined by ": ".
PngCompositionFault::PngCompositionFault(const QString& where, const QString& fault)
    : std::runtime_error((where.isEmpty() ? fault : where + QStringLiteral(": ") + fault).toStdString())
    , where_(where)
    , fault_(fault)
{
}

bool HasPngSignature(QByteArrayView bytes)
{
    return bytes.size() >= PngSignatureSize && std::string_view(bytes.data(), PngSignatureSize) == Signature;
}

bool IsPngFile(const QString& path)
{
    // O_NONBLOCK makes opening a FIFO with no writer return at once instead of waiting, and fstat
    // then turns away anything that is not a regular file before any read.
    const FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!file.isOpen() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    char start[PngSignatureSize];
    // A short read or an error's -1 both differ from 8 and give false.
    return ::pread(file.get(), start, sizeof start, 0) == PngSignatureSize && HasPngSignature(QByteArrayView(start, PngSignatureSize));
}

void InsertCompositionChunk(QByteArray& png, QByteArrayView compositionText)
{
    // At least 33 bytes, the signature, an IHDR length of 13 and the type "IHDR" at bytes 12–15
    // together place offset 33 right after IHDR's CRC.
    if (png.size() < AfterHeaderChunk || !HasPngSignature(png) ||
        readBigEndian(png.constData() + PngSignatureSize) != HeaderChunkDataSize ||
        QByteArrayView(png).sliced(PngSignatureSize + 4, 4) != "IHDR")
        throw std::invalid_argument("not a PNG file that starts with its header chunk");
    png.insert(AfterHeaderChunk, compositionChunk(compositionText));
}

void EncodeCompositionPicture(const Picture& picture, PictureFormat format, const Composition& composition,
                              QByteArray& file, PngOptions png)
{
    // Other formats come back exactly as EncodePicture made them, with no composition.
    EncodePicture(picture, format, file, png);
    if (format == PictureFormat::Png)
        InsertCompositionChunk(file, FormatComposition(composition));
}

void SaveCompositionPicture(const Picture& picture, const QString& path, PictureFormat format,
                            const Composition& composition, PngOptions png)
{
    QByteArray file;
    EncodeCompositionPicture(picture, format, composition, file, png);
    WriteFileAtomically(path, std::span<const char>(file.constData(), static_cast<std::size_t>(file.size())));
}

std::optional<QByteArray> ReadPngCompositionText(const PngByteSource& source, qint64 limit)
{
    ChunkReader reader(source);
    std::optional<QByteArray> text;
    // `first` holds only on the first pass, which must find a 13-byte IHDR.
    for (bool first = true;; first = false) {
        const qint64 start = reader.offset();
        const QByteArray header = reader.header();
        const QByteArrayView type = QByteArrayView(header).sliced(4);
        if (!isChunkType(type))
            throw PngCompositionFault(QString(), QStringLiteral("expected a chunk type of four letters at byte %1, got %2")
                                                     .arg(start + 4)
                                                     .arg(hex(readBigEndian(type.data()))));
        const QString where = QStringLiteral("chunk \"%1\" at byte %2").arg(QLatin1String(type)).arg(start);
        if (first && type != "IHDR")
            throw PngCompositionFault(where, QStringLiteral("expected the chunk \"IHDR\" first"));
        const quint32 length = readBigEndian(header.constData());
        if (first && length != HeaderChunkDataSize)
            throw PngCompositionFault(
                where, QStringLiteral("expected a length of %1 bytes, got %2").arg(HeaderChunkDataSize).arg(length));
        if (length > MaxChunkLength)
            throw PngCompositionFault(
                where, QStringLiteral("expected a length of at most %1 bytes, got %2").arg(MaxChunkLength).arg(length));
        // Returns before reading the data or CRC of IDAT or IEND; with no composition chunk before
        // them, the optional is empty.
        if (type == "IDAT" || type == "IEND")
            return text;
        // The offset already includes this chunk's header, so this bounds everything read up to
        // the end of its CRC.
        if (reader.offset() + qint64(length) + ChunkCrcSize > MaxBytesBeforeImageData)
            throw PngCompositionFault(where, QStringLiteral("expected the image data within the first %1 bytes, got "
                                                            "this chunk of %2 bytes in their way")
                                                 .arg(MaxBytesBeforeImageData)
                                                 .arg(length));

        const qint64 bodySize = qint64(length) + ChunkCrcSize;
        qint64 bodyRead = 0;
        quint32 crc = crcOf(0, type);
        // Only an iTXt chunk has its first bytes, at most 80, read up front to compare the
        // keyword. The zero must sit exactly at Keyword.size(), so a longer keyword that merely
        // starts with this one does not match.
        QByteArray data = reader.take(type == "iTXt" ? std::min<qint64>(length, KeywordFieldSize) : 0, where, bodySize, bodyRead);
        const bool carriesComposition = data.indexOf('\0') == qsizetype(Keyword.size()) && data.startsWith(Keyword);
        if (carriesComposition) {
            if (text)
                throw PngCompositionFault(where, QStringLiteral("expected one chunk \"%1\", got a second")
                                                     .arg(QLatin1String(PngCompositionKeyword)));
            // Bounds the compressed size before the whole chunk is read into memory.
            if (length > limit + CompressionSlack)
                throw PngCompositionFault(
                    where, QStringLiteral("expected a composition of at most %1 bytes, got a larger one").arg(limit));
            // The whole chunk is kept, because inflatedText needs it once the CRC has matched.
            data += reader.take(length - data.size(), where, bodySize, bodyRead);
            crc = crcOf(crc, data);
        } else {
            crc = crcOf(crc, data);
            // Any other chunk is read in 64 KiB pieces that only feed the CRC, so memory use does
            // not grow with the chunk's length.
            for (qint64 left = length - data.size(); left > 0;) {
                const QByteArray piece = reader.take(std::min(left, PieceSize), where, bodySize, bodyRead);
                crc = crcOf(crc, piece);
                left -= piece.size();
            }
        }
        const quint32 stored = readBigEndian(reader.take(ChunkCrcSize, where, bodySize, bodyRead).constData());
        if (stored != crc)
            throw PngCompositionFault(where, QStringLiteral("expected the CRC %1, got %2").arg(hex(crc), hex(stored)));
        // Inflated only after the CRC matches, so a damaged chunk is reported as a CRC mismatch
        // rather than as a damaged stream.
        if (carriesComposition)
            text = inflatedText(data, where, limit);
    }
}
