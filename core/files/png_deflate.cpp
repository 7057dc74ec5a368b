#include "files/png_deflate.h"

#include "files/png_filters.h"
#include "files/png_threads.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>

namespace {

// Measured on the examples' pictures (README): smaller ranges lose more to
// their cuts, larger ones leave cores idle on a 500 x 500 picture (twelve
// ranges of 64 KiB).
constexpr std::size_t RangeBytes = 64 * 1024;
// What deflate can reach back to, so all a range's dictionary can hold.
constexpr std::size_t WindowBytes = 32 * 1024;
// Choosing between the filterings at level 6 picks what level 9 would
// prefer on the examples, in a fifth of its time.
constexpr int TrialLevel = 6;
constexpr int FinalLevel = 9;

// zlib's deflate state for raw streams (no header of their own), reset for
// each range.
class RawDeflater {
public:
    explicit RawDeflater(int level)
    {
        const int status = deflateInit2(&stream_, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        if (status == Z_MEM_ERROR)
            throw std::bad_alloc();
        if (status != Z_OK)
            throw std::runtime_error("zlib could not start deflating");
    }
    ~RawDeflater() { deflateEnd(&stream_); }
    RawDeflater(const RawDeflater&) = delete;
    RawDeflater& operator=(const RawDeflater&) = delete;

    // Deflates `input` after `dictionary`; `last` ends the stream, else it
    // ends on a byte boundary so the next range's data can follow it.
    void deflate(std::span<const std::uint8_t> dictionary, std::span<const std::uint8_t> input, bool last,
                 std::vector<std::uint8_t>& out)
    {
        deflateReset(&stream_);
        if (!dictionary.empty())
            deflateSetDictionary(&stream_, dictionary.data(), static_cast<uInt>(dictionary.size()));
        out.resize(deflateBound(&stream_, static_cast<uLong>(input.size())) + 16);
        stream_.next_in = const_cast<Bytef*>(input.data());
        stream_.avail_in = static_cast<uInt>(input.size());
        std::size_t written = 0;
        const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
        for (;;) {
            stream_.next_out = out.data() + written;
            stream_.avail_out = static_cast<uInt>(out.size() - written);
            const int status = ::deflate(&stream_, flush);
            written = out.size() - stream_.avail_out;
            if (status == Z_STREAM_ERROR)
                throw std::runtime_error("zlib could not deflate the picture");
            const bool done = last ? status == Z_STREAM_END : stream_.avail_in == 0 && stream_.avail_out > 0;
            if (done)
                break;
            out.resize(out.size() * 2);
        }
        out.resize(written);
    }

private:
    z_stream stream_{};
};

struct RowRange {
    int first;
    int end;
};

class RangeCut {
public:
    explicit RangeCut(const Picture& picture)
        : rowsPerRange_(RowsPerRange(picture.width()))
        , height_(picture.height())
    {
    }

    std::size_t count() const { return (static_cast<std::size_t>(height_) + rowsPerRange_ - 1) / rowsPerRange_; }
    std::size_t rangeOf(int row) const { return static_cast<std::size_t>(row / rowsPerRange_); }
    RowRange range(std::size_t index) const
    {
        const int first = static_cast<int>(index) * rowsPerRange_;
        return {first, std::min(height_, first + rowsPerRange_)};
    }

private:
    int rowsPerRange_;
    int height_;
};

// Each thread's own deflate states and buffers, kept from range to range.
struct TrialWorker {
    RawDeflater deflater{TrialLevel};
    std::vector<std::uint8_t> filtered;
    std::vector<std::uint8_t> deflated;

    std::size_t deflatedSize(const Picture& picture, RowRange rows, RowFiltering filtering)
    {
        filtered.clear();
        AppendFilteredRows(picture, rows.first, rows.end, filtering, filtered);
        deflater.deflate({}, filtered, true, deflated);
        return deflated.size();
    }
};

// Both trials of every range are tasks of their own, so that more threads
// than ranges still shorten the choice.
std::vector<RowFiltering> chooseFilterings(const Picture& picture, const RangeCut& cut, int threads)
{
    constexpr RowFiltering Tried[] = {RowFiltering::Paeth, RowFiltering::SmallestSum};
    std::vector<std::size_t> sizes(2 * cut.count());
    ForEachOnThreads(sizes.size(), threads, [&] {
        return [&, worker = std::make_shared<TrialWorker>()](std::size_t task) {
            sizes[task] = worker->deflatedSize(picture, cut.range(task / 2), Tried[task % 2]);
        };
    });
    std::vector<RowFiltering> chosen(cut.count());
    for (std::size_t index = 0; index < chosen.size(); ++index)
        chosen[index] = sizes[2 * index + 1] < sizes[2 * index] ? RowFiltering::SmallestSum : RowFiltering::Paeth;
    return chosen;
}

}  // namespace

int RowsPerRange(int width)
{
    return static_cast<int>(std::max<std::size_t>(1, RangeBytes / FilteredRowSize(width)));
}

std::size_t DeflatedRows::size() const
{
    std::size_t total = header.size() + trailer.size();
    for (const auto& range : ranges)
        total += range.size();
    return total;
}

DeflatedRows DeflatePictureRows(const Picture& picture, int threads)
{
    const RangeCut cut(picture);
    const std::vector<RowFiltering> filterings = chooseFilterings(picture, cut, threads);
    const std::size_t rowSize = FilteredRowSize(picture.width());
    const int dictionaryRows = static_cast<int>((WindowBytes + rowSize - 1) / rowSize);

    DeflatedRows result;
    result.ranges.resize(cut.count());
    std::vector<uLong> checksums(cut.count());
    ForEachOnThreads(cut.count(), threads, [&] {
        return [&, deflater = std::make_shared<RawDeflater>(FinalLevel),
                filtered = std::make_shared<std::vector<std::uint8_t>>()](std::size_t index) {
            const RowRange rows = cut.range(index);
            // The rows before the range as the decoder will have them, each
            // filtered the way its own range was.
            filtered->clear();
            for (int row = std::max(0, rows.first - dictionaryRows); row < rows.first;) {
                const std::size_t owner = cut.rangeOf(row);
                const int end = std::min(rows.first, cut.range(owner).end);
                AppendFilteredRows(picture, row, end, filterings[owner], *filtered);
                row = end;
            }
            const std::size_t before = filtered->size();
            AppendFilteredRows(picture, rows.first, rows.end, filterings[index], *filtered);
            const std::span<const std::uint8_t> all(*filtered);
            const std::size_t dictionary = std::min(before, WindowBytes);
            const std::span<const std::uint8_t> own = all.subspan(before);
            deflater->deflate(all.subspan(before - dictionary, dictionary), own, index + 1 == cut.count(),
                              result.ranges[index]);
            checksums[index] = adler32(adler32(0, nullptr, 0), own.data(), static_cast<uInt>(own.size()));
        };
    });

    // Window of 32 KiB, deflate, the strongest level; the check bits make the
    // two bytes a multiple of 31.
    result.header = {0x78, 0xDA};
    uLong checksum = adler32(0, nullptr, 0);
    for (std::size_t index = 0; index < cut.count(); ++index) {
        const RowRange rows = cut.range(index);
        const auto length = static_cast<z_off_t>(rowSize * static_cast<std::size_t>(rows.end - rows.first));
        checksum = adler32_combine(checksum, checksums[index], length);
    }
    result.trailer = {static_cast<std::uint8_t>(checksum >> 24), static_cast<std::uint8_t>(checksum >> 16),
                      static_cast<std::uint8_t>(checksum >> 8), static_cast<std::uint8_t>(checksum)};
    return result;
}
