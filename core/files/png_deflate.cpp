#include "files/png_deflate.h"

#include "files/png_filters.h"
#include "files/png_threads.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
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

// Each range's filtering, known once both its trials have deflated it.
class FilteringChoices {
public:
    explicit FilteringChoices(std::size_t ranges)
        : sizes_(2 * ranges)
        , trialsLeft_(ranges)
    {
        for (auto& left : trialsLeft_)
            left = 2;
    }

    // Trial 0 is Paeth and 1 the smallest sum. Also for a trial that failed,
    // so that no one waits for it for ever (the failure ends the encoding).
    void trialDone(std::size_t range, int trial, std::size_t size)
    {
        sizes_[2 * range + static_cast<std::size_t>(trial)] = size;
        if (--trialsLeft_[range] == 0)
            trialsLeft_[range].notify_all();
    }

    // Waits for the range's trials, which threads have already taken.
    RowFiltering filtering(std::size_t range) const
    {
        for (int left = trialsLeft_[range]; left != 0; left = trialsLeft_[range])
            trialsLeft_[range].wait(left);
        return sizes_[2 * range + 1] < sizes_[2 * range] ? RowFiltering::SmallestSum : RowFiltering::Paeth;
    }

private:
    std::vector<std::size_t> sizes_;
    std::vector<std::atomic<int>> trialsLeft_;
};

// One thread's work: its tasks are first the two trials of every range, then
// every range's final deflating. Tasks are taken in order, so the trials a
// range's deflating waits for are all under way by then, and none of them waits.
class RangeEncoder {
public:
    RangeEncoder(const Picture& picture, const RangeCut& cut, FilteringChoices& choices, DeflatedRows& result,
                 std::vector<uLong>& checksums)
        : picture_(picture)
        , cut_(cut)
        , choices_(choices)
        , result_(result)
        , checksums_(checksums)
    {
    }

    static std::size_t taskCount(const RangeCut& cut) { return 3 * cut.count(); }

    void operator()(std::size_t task)
    {
        if (task < 2 * cut_.count())
            trial(task / 2, static_cast<int>(task % 2));
        else
            deflateRange(task - 2 * cut_.count());
    }

private:
    void trial(std::size_t range, int trial)
    {
        std::size_t size = 0;
        try {
            if (!trialDeflater_)
                trialDeflater_ = std::make_unique<RawDeflater>(TrialLevel);
            const RowRange rows = cut_.range(range);
            filtered_.clear();
            AppendFilteredRows(picture_, rows.first, rows.end, trial == 0 ? RowFiltering::Paeth : RowFiltering::SmallestSum,
                               filtered_);
            trialDeflater_->deflate({}, filtered_, true, deflated_);
            size = deflated_.size();
        } catch (...) {
            choices_.trialDone(range, trial, size);
            throw;
        }
        choices_.trialDone(range, trial, size);
    }

    void deflateRange(std::size_t index)
    {
        if (!finalDeflater_)
            finalDeflater_ = std::make_unique<RawDeflater>(FinalLevel);
        const RowRange rows = cut_.range(index);
        const std::size_t rowSize = FilteredRowSize(picture_.width());
        const int dictionaryRows = static_cast<int>((WindowBytes + rowSize - 1) / rowSize);
        // The rows before the range as the decoder will have them, each
        // filtered the way its own range was.
        filtered_.clear();
        for (int row = std::max(0, rows.first - dictionaryRows); row < rows.first;) {
            const std::size_t owner = cut_.rangeOf(row);
            const int end = std::min(rows.first, cut_.range(owner).end);
            AppendFilteredRows(picture_, row, end, choices_.filtering(owner), filtered_);
            row = end;
        }
        const std::size_t before = filtered_.size();
        AppendFilteredRows(picture_, rows.first, rows.end, choices_.filtering(index), filtered_);
        const std::span<const std::uint8_t> all(filtered_);
        const std::size_t dictionary = std::min(before, WindowBytes);
        const std::span<const std::uint8_t> own = all.subspan(before);
        finalDeflater_->deflate(all.subspan(before - dictionary, dictionary), own, index + 1 == cut_.count(),
                                result_.ranges[index]);
        checksums_[index] = adler32(adler32(0, nullptr, 0), own.data(), static_cast<uInt>(own.size()));
    }

    const Picture& picture_;
    const RangeCut& cut_;
    FilteringChoices& choices_;
    DeflatedRows& result_;
    std::vector<uLong>& checksums_;
    // Made when the thread first needs them, kept from task to task.
    std::unique_ptr<RawDeflater> trialDeflater_;
    std::unique_ptr<RawDeflater> finalDeflater_;
    std::vector<std::uint8_t> filtered_;
    std::vector<std::uint8_t> deflated_;
};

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
    FilteringChoices choices(cut.count());
    DeflatedRows result;
    result.ranges.resize(cut.count());
    std::vector<uLong> checksums(cut.count());
    ForEachOnThreads(RangeEncoder::taskCount(cut), threads,
                     [&] { return RangeEncoder(picture, cut, choices, result, checksums); });

    // Window of 32 KiB, deflate, the strongest level; the check bits make the
    // two bytes a multiple of 31.
    result.header = {0x78, 0xDA};
    const std::size_t rowSize = FilteredRowSize(picture.width());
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
