#include "files/png_deflate.h"

#include "files/deflate_encoder.h"
#include "files/png_filters.h"
#include "files/png_threads.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>

namespace {

// Measured on the examples' pictures (README): smaller ranges lose more to
// their cuts, larger ones leave cores idle on a 500 x 500 picture (twelve
// ranges of 64 KiB). A range is always longer than the 32 KiB deflate
// reaches back, so a range's dictionary lies in the range before it alone.
constexpr std::size_t RangeBytes = 64 * 1024;
// The trials that choose a range's filtering search quickly and only a few
// steps down the hash chains: on the examples they choose as well as the
// final search would, in a fraction of its time. Measured in the README.
constexpr int TrialChainLimit = 4;
constexpr int FinalChainLimit = 64;
constexpr std::array<RowFiltering, 3> Filterings = {RowFiltering::Paeth, RowFiltering::Sub, RowFiltering::Up};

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
    RowRange range(std::size_t index) const
    {
        const int first = static_cast<int>(index) * rowsPerRange_;
        return {first, std::min(height_, first + rowsPerRange_)};
    }

private:
    int rowsPerRange_;
    int height_;
};

// Each range's rows filtered every way, and the way that deflated smallest
// once all its trials are done; the others are dropped then. The chosen
// rows are dropped once their range and the next (which they prime) are
// deflated, so a large picture does not hold all its filtered rows at once.
class FilteredRanges {
public:
    explicit FilteredRanges(std::size_t ranges)
        : trials_(Filterings.size() * ranges)
        , chosen_(ranges)
        , trialsLeft_(ranges)
        , ready_(ranges)
        , usesLeft_(ranges)
    {
        for (auto& left : trialsLeft_)
            left = static_cast<int>(Filterings.size());
        for (std::size_t range = 0; range < ranges; ++range)
            usesLeft_[range] = range + 1 < ranges ? 2 : 1;
    }

    // Also for a trial that failed, so that no one waits for it for ever
    // (the failure ends the encoding).
    void trialDone(std::size_t range, std::size_t trial, std::vector<std::uint8_t> rows, std::size_t deflatedBits)
    {
        trials_[Filterings.size() * range + trial] = {std::move(rows), deflatedBits};
        if (--trialsLeft_[range] != 0)
            return;
        Trial* const first = &trials_[Filterings.size() * range];
        // Paeth, the first, wins ties.
        Trial* const best = std::min_element(first, first + Filterings.size(), [](const Trial& a, const Trial& b) {
            return a.deflatedBits < b.deflatedBits;
        });
        chosen_[range] = std::move(best->rows);
        for (Trial* trial = first; trial != first + Filterings.size(); ++trial)
            *trial = {};
        ready_[range] = true;
        ready_[range].notify_all();
    }

    // Waits for the range's trials, which threads have already taken.
    const std::vector<std::uint8_t>& rows(std::size_t range) const
    {
        ready_[range].wait(false);
        return chosen_[range];
    }

    // A range or the next one has been deflated.
    void used(std::size_t range)
    {
        if (--usesLeft_[range] == 0)
            std::vector<std::uint8_t>().swap(chosen_[range]);
    }

private:
    struct Trial {
        std::vector<std::uint8_t> rows;
        std::size_t deflatedBits = 0;
    };
    std::vector<Trial> trials_;
    std::vector<std::vector<std::uint8_t>> chosen_;
    std::vector<std::atomic<int>> trialsLeft_;
    std::vector<std::atomic<bool>> ready_;
    std::vector<std::atomic<int>> usesLeft_;
};

// One thread's work: range by range, the range's trials, each range's final
// deflating coming after the next range's trials. Tasks are taken in
// order, so the trials a range's deflating waits for (its own and the range
// before's) are all under way by then, and none of them waits; they have
// mostly finished by then, so few threads wait at all; and only the ranges
// in hand hold filtered rows.
class RangeEncoder {
public:
    RangeEncoder(const Picture& picture, const RangeCut& cut, FilteredRanges& filtered, std::vector<BitStream>& ranges,
                 std::vector<uLong>& checksums)
        : picture_(picture)
        , cut_(cut)
        , filtered_(filtered)
        , ranges_(ranges)
        , checksums_(checksums)
    {
    }

    static std::size_t taskCount(const RangeCut& cut) { return (Filterings.size() + 1) * cut.count(); }

    // Tasks: the first range's trials, then for each further range its own
    // trials and the deflating of the one before, then the last range's
    // deflating.
    void operator()(std::size_t task)
    {
        if (task < Filterings.size()) {
            trial(0, task);
            return;
        }
        const std::size_t range = 1 + (task - Filterings.size()) / (Filterings.size() + 1);
        const std::size_t step = (task - Filterings.size()) % (Filterings.size() + 1);
        if (range == cut_.count() || step == Filterings.size())
            deflateRange(range - 1);
        else
            trial(range, step);
    }

private:
    void trial(std::size_t range, std::size_t trial)
    {
        std::vector<std::uint8_t> rows;
        try {
            const RowRange cut = cut_.range(range);
            AppendFilteredRows(picture_, cut.first, cut.end, Filterings[trial], rows);
            deflated_.clear();
            trialEncoder_.encode(rows, 0, FilteredRowSize(picture_.width()), true, deflated_);
        } catch (...) {
            filtered_.trialDone(range, trial, {}, 0);
            throw;
        }
        filtered_.trialDone(range, trial, std::move(rows), deflated_.bits);
    }

    // The range after the end of the one before as the decoder holds it.
    void deflateRange(std::size_t index)
    {
        const std::vector<std::uint8_t>& own = filtered_.rows(index);
        input_.clear();
        if (index > 0) {
            const std::vector<std::uint8_t>& before = filtered_.rows(index - 1);
            const auto tail = static_cast<std::ptrdiff_t>(std::min(before.size(), DeflateWindowBytes));
            input_.assign(before.end() - tail, before.end());
        }
        const std::size_t start = input_.size();
        input_.insert(input_.end(), own.begin(), own.end());
        const bool last = index + 1 == cut_.count();
        finalEncoder_.encode(input_, start, FilteredRowSize(picture_.width()), last, ranges_[index]);
        checksums_[index] = adler32_z(adler32(0, nullptr, 0), own.data(), own.size());
        filtered_.used(index);
        if (index > 0)
            filtered_.used(index - 1);
    }

    const Picture& picture_;
    const RangeCut& cut_;
    FilteredRanges& filtered_;
    std::vector<BitStream>& ranges_;
    std::vector<uLong>& checksums_;
    // Kept from task to task, with their buffers.
    DeflateEncoder trialEncoder_{TrialChainLimit, DeflateEncoder::Search::Quick};
    DeflateEncoder finalEncoder_{FinalChainLimit};
    BitStream deflated_;
    std::vector<std::uint8_t> input_;
};

}  // namespace

int RowsPerRange(int width)
{
    return static_cast<int>(std::max<std::size_t>(1, RangeBytes / FilteredRowSize(width)));
}

std::size_t DeflatedRows::size() const
{
    return header.size() + deflated.size() + trailer.size();
}

DeflatedRows DeflatePictureRows(const Picture& picture, int threads)
{
    const RangeCut cut(picture);
    FilteredRanges filtered(cut.count());
    std::vector<BitStream> ranges(cut.count());
    std::vector<uLong> checksums(cut.count());
    ForEachOnThreads(RangeEncoder::taskCount(cut), threads,
                     [&] { return RangeEncoder(picture, cut, filtered, ranges, checksums); });

    DeflatedRows result;
    BitStream joined;
    for (const BitStream& range : ranges)
        AppendDeflateBlocks(joined, range);
    result.deflated = std::move(joined.bytes);
    // Window of 32 KiB, deflate, the strongest compression; the check bits
    // make the two bytes a multiple of 31.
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
