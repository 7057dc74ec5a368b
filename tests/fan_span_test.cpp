// A diamond fan's row span: each pixel takes the colour of the last line
// that reaches it, found as a quotient. The span is painted run of colours by
// run, one product for where each run begins; here it is held to plain
// integer division, pixel by pixel, with runs of one line and of many.

#include "render/fan_rows.h"
#include "render/fan_span.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct SpanCase {
    std::int64_t first;
    std::int64_t step;
    std::int64_t divisor;
    std::int64_t count;
    std::int64_t low;
    std::int64_t high;
    int direction;
    int sign;
    std::int64_t runLength = 1;  // lines per run of one colour
};

std::string describe(const SpanCase& c)
{
    return "first " + std::to_string(c.first) + " step " + std::to_string(c.step) + " divisor " +
           std::to_string(c.divisor) + " count " + std::to_string(c.count) + " low " + std::to_string(c.low) +
           " high " + std::to_string(c.high) + " direction " + std::to_string(c.direction) + " sign " +
           std::to_string(c.sign) + " run " + std::to_string(c.runLength);
}

constexpr std::int64_t Margin = 8;  // untouched pixels on either side

// Colours 0x10000 + index / runLength, so that every pixel names the run it
// was taken from, and the runs ColorRuns describes for them.
struct RunTable {
    std::vector<Pixel> colors;
    std::vector<std::int16_t> starts;
    std::vector<std::int16_t> runOf;

    RunTable(std::int64_t size, std::int64_t runLength)
    {
        for (std::int64_t index = 0; index < size; ++index) {
            if (index % runLength == 0)
                starts.push_back(static_cast<std::int16_t>(index));
            colors.push_back(static_cast<Pixel>(0x10000 + index / runLength));
            runOf.push_back(static_cast<std::int16_t>(index / runLength));
        }
        starts.push_back(static_cast<std::int16_t>(size));
    }

    ColorRuns runs() const { return {colors.data(), starts.data(), runOf.data()}; }
};

std::vector<Pixel> painted(const SpanCase& c, const RunTable& table, std::int64_t offset)
{
    std::vector<Pixel> row(static_cast<std::size_t>(c.count + 2 * Margin), 0xFFFFFFFF);
    Pixel* const out = row.data() + (c.direction > 0 ? Margin : Margin + c.count - 1);
    const Reciprocal divisor(c.divisor);
    const Reciprocal stepDivisor(c.step);
    const Quotients quotients(c.first, c.step, divisor, stepDivisor);
    paintFanSpan({out, c.direction, c.count, table.runs(), offset, c.sign, c.low, c.high}, quotients);
    return row;
}

std::vector<Pixel> expected(const SpanCase& c, const RunTable& table, std::int64_t offset)
{
    std::vector<Pixel> row(static_cast<std::size_t>(c.count + 2 * Margin), 0xFFFFFFFF);
    for (std::int64_t i = 0; i < c.count; ++i) {
        const std::int64_t u = std::clamp((c.first + i * c.step) / c.divisor, c.low, c.high);
        const std::int64_t position = c.direction > 0 ? Margin + i : Margin + c.count - 1 - i;
        row[static_cast<std::size_t>(position)] = table.colors[static_cast<std::size_t>(offset + c.sign * u)];
    }
    return row;
}

void expectRunsMatchDivision(const SpanCase& c)
{
    const RunTable table(2 * c.high + 1, c.runLength);
    const std::int64_t offset = c.sign > 0 ? 0 : 2 * c.high;
    ASSERT_EQ(painted(c, table, offset), expected(c, table, offset)) << describe(c);
}

// Numerators, steps and divisors of every size a diamond of the window or a
// typed record brings, counts from 0 to a whole row, the clamped ends, runs
// of one line to runs wider than the blocks a short run is written in.
TEST(FanSpan, RandomSpansMatchIntegerDivision)
{
    std::mt19937_64 random(31337);
    const auto in = [&](std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    for (int i = 0; i < 4000; ++i) {
        SpanCase c;
        c.divisor = in(2, i % 4 == 0 ? 40 : 1 << 15);
        c.step = in(2, i % 3 == 0 ? 8 : 1 << 15);
        c.count = i % 5 == 0 ? in(0, 20) : in(0, 600);
        c.first = in(0, i % 2 == 0 ? c.divisor * 4 : std::int64_t{1} << 30);
        const std::int64_t lastQuotient = (c.first + std::max<std::int64_t>(c.count - 1, 0) * c.step) / c.divisor;
        c.high = std::min<std::int64_t>(in(0, lastQuotient + 3), 4000);
        c.low = in(0, c.high);
        c.direction = i % 2 == 0 ? 1 : -1;
        c.sign = (i / 2) % 2 == 0 ? 1 : -1;
        c.runLength = i % 7 == 0 ? 1 : in(1, i % 3 == 0 ? 40 : 12);
        expectRunsMatchDivision(c);
        if (HasFatalFailure())
            return;
    }
}

// Numerators that are whole multiples of the divisor, where a quotient
// rounded the wrong way would show: every pixel lands on one, the quotients
// run through 1..2048, so every run begins exactly on a pixel, for every
// divisor up to 3,000 and some larger ones.
TEST(FanSpan, WholeQuotientsAreNotRoundedDown)
{
    std::vector<std::int64_t> divisors;
    for (std::int64_t divisor = 2; divisor <= 3000; ++divisor)
        divisors.push_back(divisor);
    for (const std::int64_t divisor : {4095, 4096, 4097, 9999, 32767, 32768})
        divisors.push_back(divisor);
    for (const std::int64_t divisor : divisors) {
        const SpanCase c{divisor, divisor, divisor, 2048, 0, 2048, 1, 1, 1 + divisor % 11};
        expectRunsMatchDivision(c);
        if (HasFatalFailure())
            return;
    }
}

// A fan of lines built row by row from the row above, held to the lines
// drawn one after another on each row, the last one on a pixel staying.
struct FanCase {
    std::int64_t left, width, height;  // lines as a diamond's up to 45 degrees
    std::int64_t firstRow;
    std::int64_t endRow;  // the rows firstRow..endRow - 1 are drawn
    std::int64_t pictureWidth;
    bool mirrored;
    std::int64_t runLength;  // lines per run of one colour; 0: a random length each run
};

std::string describe(const FanCase& c)
{
    return "left " + std::to_string(c.left) + " width " + std::to_string(c.width) + " height " +
           std::to_string(c.height) + " rows " + std::to_string(c.firstRow) + " to " + std::to_string(c.endRow) +
           " picture " + std::to_string(c.pictureWidth) + (c.mirrored ? " mirrored" : "") + " run " +
           std::to_string(c.runLength);
}

// Diamond1's lines x = Right down to Left - min(W, 2H), coloured in runs of
// one colour, a colour coming back after other ones too.
std::vector<FanLine> fanLines(const FanCase& c, std::mt19937_64& random)
{
    std::vector<FanLine> lines;
    const std::int64_t right = c.left + c.width;
    Pixel color = 0;
    std::int64_t left = 0;
    for (std::int64_t x = right; x >= c.left - std::min(c.width, 2 * c.height); --x) {
        if (left == 0) {
            color = 0x10000 + static_cast<Pixel>(random() % 5);
            left = c.runLength > 0 ? c.runLength : 1 + static_cast<std::int64_t>(random() % 9);
        }
        --left;
        const std::int64_t start = std::max(x, c.left);
        lines.push_back({start, std::min(x + c.height, right) - start, color});
    }
    return lines;
}

// Each row's pixels, with a margin either side that must stay untouched.
std::vector<Pixel> fanRowsPainted(const FanCase& c, const std::vector<FanLine>& lines)
{
    auto fan = std::make_unique<FanRows>(lines, c.height, c.firstRow, c.endRow, c.pictureWidth, c.mirrored);
    std::vector<Pixel> rows;
    for (std::int64_t t = c.firstRow; t < c.endRow; ++t) {
        if (t > c.firstRow)
            fan->advance();
        std::vector<Pixel> row(static_cast<std::size_t>(c.pictureWidth + 2 * Margin), 0xFFFFFFFF);
        fan->copyRow(row.data() + Margin);
        rows.insert(rows.end(), row.begin(), row.end());
    }
    return rows;
}

std::vector<Pixel> linesDrawnOneByOne(const FanCase& c, const std::vector<FanLine>& lines)
{
    std::vector<Pixel> rows;
    for (std::int64_t t = c.firstRow; t < c.endRow; ++t) {
        std::vector<Pixel> row(static_cast<std::size_t>(c.pictureWidth + 2 * Margin), 0xFFFFFFFF);
        for (const FanLine& line : lines) {
            const std::int64_t size = std::abs(line.run);
            const std::int64_t offset = (2 * t * size + c.height) / (2 * c.height);
            const std::int64_t column = line.start + (line.run < 0 ? -offset : offset);
            const std::int64_t x = c.mirrored ? -column : column;
            if (x >= 0 && x < c.pictureWidth)
                row[static_cast<std::size_t>(x + Margin)] = line.color;
        }
        rows.insert(rows.end(), row.begin(), row.end());
    }
    return rows;
}

// Fans of every kind of diamond (taller, square, up to twice and more than
// twice as wide), from their first or a later row to their last or an
// earlier one, mirrored or not, cut by the picture on either side (where the
// bounds that never show are left out), with runs of one line, where bounds
// meet on nearly every row, to long runs.
TEST(FanRows, RowsBuiltFromTheRowAboveMatchTheLinesDrawnOneByOne)
{
    std::mt19937_64 random(2718);
    const auto in = [&](std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    std::vector<FanCase> cases = {
        {0, 1, 1, 0, 1, 8, false, 1},     {0, 1, 1, 0, 1, 8, true, 1},       {3, 1, 40, 0, 40, 8, false, 1},
        {3, 40, 40, 0, 40, 90, false, 1},  {-40, 40, 40, 0, 40, 90, true, 1},  {5, 80, 40, 0, 40, 130, false, 3},
        {5, 80, 39, 0, 39, 130, false, 1}, {5, 81, 40, 0, 40, 130, false, 2},  {5, 300, 40, 10, 40, 400, false, 7},
        {5, 12, 200, 0, 200, 30, false, 1}, {-20, 60, 30, 5, 30, 30, false, 1}, {-60, 60, 30, 5, 30, 30, true, 1},
    };
    for (int i = 0; i < 300; ++i) {
        FanCase c;
        c.height = in(1, i % 3 == 0 ? 12 : 300);
        c.width = in(1, i % 4 == 0 ? c.height : 3 * c.height + 2);
        c.width = std::min<std::int64_t>(c.width, 1023);
        c.mirrored = i % 2 == 1;
        c.left = c.mirrored ? in(-c.width - 60, 0) - c.width : in(-60, 60);
        c.firstRow = i % 5 == 0 ? in(0, c.height - 1) : 0;
        c.endRow = i % 3 == 1 ? in(c.firstRow + 1, c.height) : c.height;
        c.pictureWidth = in(1, 400);
        c.runLength = in(0, 12);
        cases.push_back(c);
    }
    for (const FanCase& c : cases) {
        const std::vector<FanLine> lines = fanLines(c, random);
        ASSERT_EQ(fanRowsPainted(c, lines), linesDrawnOneByOne(c, lines)) << describe(c);
    }
}

}  // namespace
