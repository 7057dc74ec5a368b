/*
 * Tests the colour helpers on worked numbers: TColor keeps red in its lowest byte, green next and
 * blue in the third; SplitColor and MakeColor convert each way; InvertColor flips channels and
 * keeps the top byte; BlendColors cuts the step toward the first colour, with ten listed steps one
 * short; LinePercent truncates a percentage with its own one-short cases. channelsOf and colorOf
 * read and build TColor values by their own arithmetic, so expectations do not rest on the
 * functions tested.
 */
#include "graphics/color.h"
#include "support/test_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

namespace {

struct Rgb {
    int red;
    int green;
    int blue;
};

// Red from the lowest byte, blue from the third; the top byte is ignored.
Rgb channelsOf(TColor color)
{
    return {static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
            static_cast<int>((color >> 16) & 0xFF)};
}

TColor colorOf(Rgb rgb)
{
    // Channels from 0 to 255 give top byte 0: {18, 52, 86} gives 0x563412.
    return static_cast<TColor>(rgb.blue * 65536 + rgb.green * 256 + rgb.red);
}

::testing::AssertionResult hasChannels(TColor color, Rgb expected)
{
    // Passes only with top byte 0 and all three channels equal, so a blend that leaks a top byte
    // fails too.
    const Rgb actual = channelsOf(color);
    if (color >> 24 == 0 && actual.red == expected.red && actual.green == expected.green
        && actual.blue == expected.blue)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got 0x" << std::hex << color << std::dec << ", expected red "
                                         << expected.red << " green " << expected.green << " blue "
                                         << expected.blue << " with top byte 0";
}

struct SplitCase {
    TColor color;
    Rgb channels;
};

// Read both ways: splitting gives the channels, and MakeColor of them gives the colour with its
// top byte cleared, so 0xAB563412 comes back as 0x563412.
const SplitCase SplitCases[] = {
    {0x000000, {0, 0, 0}},
    {0xFFFFFF, {255, 255, 255}},
    {0x0000FF, {255, 0, 0}},
    {0x00FF00, {0, 255, 0}},
    {0xFF0000, {0, 0, 255}},
    {0x563412, {0x12, 0x34, 0x56}},
    {0xAB563412, {0x12, 0x34, 0x56}},  // the top byte is dropped
    {0xFF000000, {0, 0, 0}},
};

TEST(ColorChannelsTest, SplitColorTakesRedFromTheLowestByte)
{
    for (const SplitCase& c : SplitCases) {
        const ColorChannels channels = SplitColor(c.color);
        EXPECT_EQ(channels.Red, c.channels.red) << std::hex << c.color;
        EXPECT_EQ(channels.Green, c.channels.green) << std::hex << c.color;
        EXPECT_EQ(channels.Blue, c.channels.blue) << std::hex << c.color;
    }
}

TEST(ColorChannelsTest, MakeColorIsBlueGreenRedWithTopByteZero)
{
    for (const SplitCase& c : SplitCases) {
        const ColorChannels channels{static_cast<std::uint8_t>(c.channels.red),
                                     static_cast<std::uint8_t>(c.channels.green),
                                     static_cast<std::uint8_t>(c.channels.blue)};
        EXPECT_EQ(MakeColor(channels), c.color & 0xFFFFFF) << std::hex << c.color;
    }
}

TEST(InvertColorTest, ExamplesAndTopByte)
{
    // Each channel becomes 255 minus itself, 128 giving 127; checking both directions shows
    // inversion undoes itself.
    const struct {
        TColor color;
        TColor inverted;
    } cases[] = {
        {0x000000, 0xFFFFFF},
        {0xFFFFFF, 0x000000},
        {grey(128), grey(127)},
        {colorOf({18, 52, 86}), colorOf({237, 203, 169})},
        {0x0000FF, 0xFFFF00},
        {0x12345678, 0x12CBA987},  // the top byte stays as it was
        {0xFF000000, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InvertColor(c.color), c.inverted) << std::hex << c.color;
        EXPECT_EQ(InvertColor(c.inverted), c.color) << std::hex << c.inverted;
    }
}

struct BlendCase {
    TColor first;
    TColor second;
    int percent;
    Rgb expected;
};

// Steps are cut toward zero from the first colour: black to white at 50 moves 127.5, cut to 127,
// while white to black moves -127 to 128; at 33 the step 84.15 gives 84 or 171; red 255 to 0 and
// blue 0 to 255 at 50 give 128 and 127.
const BlendCase WorkedExamples[] = {
    {.first = 0x000000, .second = 0xFFFFFF, .percent = 0, .expected = {0, 0, 0}},
    {.first = 0x000000, .second = 0xFFFFFF, .percent = 100, .expected = {255, 255, 255}},
    {.first = 0x000000, .second = 0xFFFFFF, .percent = 50, .expected = {127, 127, 127}},
    {.first = 0x000000, .second = 0xFFFFFF, .percent = 33, .expected = {84, 84, 84}},
    {.first = 0xFFFFFF, .second = 0x000000, .percent = 50, .expected = {128, 128, 128}},
    {.first = 0xFFFFFF, .second = 0x000000, .percent = 33, .expected = {171, 171, 171}},
    {.first = 0xFFFFFF, .second = 0x000000, .percent = 1, .expected = {253, 253, 253}},
    {.first = 0x0000FF, .second = 0xFF0000, .percent = 50, .expected = {128, 0, 127}},
    {.first = 0x000000, .second = 0x646464, .percent = 53, .expected = {52, 52, 52}},
    {.first = 0x000000, .second = 0xFFFFFF, .percent = 200, .expected = {255, 255, 255}},
    // Black to white, grey by grey.
    {.first = 0x000000, .second = 0xFFFFFF, .percent = 1, .expected = {2, 2, 2}},
    {.first = 0x000000, .second = 0xFFFFFF, .percent = 99, .expected = {252, 252, 252}},
    // A difference of 100 moves by 52 at both 52 and 53, by 58 at both 58 and 59.
    {.first = 0x000000, .second = 0x646464, .percent = 52, .expected = {52, 52, 52}},
    {.first = 0x000000, .second = 0x646464, .percent = 58, .expected = {58, 58, 58}},
    {.first = 0x000000, .second = 0x646464, .percent = 59, .expected = {58, 58, 58}},
    {.first = 0x646464, .second = 0x000000, .percent = 53, .expected = {48, 48, 48}},
    {.first = 0x646464, .second = 0x000000, .percent = 59, .expected = {42, 42, 42}},
    // Top bytes are ignored and the result has none.
    {.first = 0xFF000000, .second = 0xFFFFFFFF, .percent = 50, .expected = {127, 127, 127}},
    {.first = 0x7F0000FF, .second = 0x80FF0000, .percent = 100, .expected = {0, 0, 255}},
    {.first = 0x7F0000FF, .second = 0x80FF0000, .percent = 0, .expected = {255, 0, 0}},
};

TEST(BlendColorsTest, WorkedExamples)
{
    for (const BlendCase& c : WorkedExamples)
        EXPECT_TRUE(hasChannels(BlendColors(c.first, c.second, static_cast<std::uint8_t>(c.percent)), c.expected))
            << std::hex << "0x" << c.first << " to 0x" << c.second << std::dec << " at " << c.percent;
}

// A channel difference and a percentage whose exact step is a whole number.
struct ShortStep {
    int size;
    int percent;
};

// Where the rounded product d * (percent / 100) falls just short of the
// integer the exact product reaches.
const ShortStep ShortSteps[] = {
    {150, 42}, {225, 52}, {100, 53}, {200, 53}, {100, 59},
    {200, 59}, {180, 65}, {150, 78}, {75, 84},  {150, 84},
};

// Matches by magnitude, so the short step holds for rising and falling channels alike.
bool isShortStep(int difference, int percent)
{
    return std::any_of(std::begin(ShortSteps), std::end(ShortSteps), [&](const ShortStep& s) {
        return s.size == std::abs(difference) && s.percent == percent;
    });
}

// Blends one channel from `from` to `from + difference`, the others staying 0.
int blendedStep(int from, int difference, int percent)
{
    // Only green moves, so the result's green less `from` is the signed step.
    const TColor first = colorOf({0, from, 0});
    const TColor second = colorOf({0, from + difference, 0});
    return channelsOf(BlendColors(first, second, static_cast<std::uint8_t>(percent))).green - from;
}

TEST(BlendColorsTest, ShortStepsComeOutOneSmallerForBothSigns)
{
    for (const ShortStep& s : ShortSteps) {
        // 150 at 42 is exactly 63; the blend moves by 62.
        const int exact = s.size * s.percent / 100;
        ASSERT_EQ(exact * 100, s.size * s.percent) << "the exact step is an integer";
        // Every fifth start with the far end within 255, then the same distance blended back down.
        for (int from = 0; from + s.size <= 255; from += 5) {
            EXPECT_EQ(blendedStep(from, s.size, s.percent), exact - 1) << s.size << " at " << s.percent;
            EXPECT_EQ(blendedStep(from + s.size, -s.size, s.percent), -(exact - 1)) << s.size << " at " << s.percent;
        }
    }
}

TEST(BlendColorsTest, EveryOtherStepIsTheExactStepCutTowardZero)
{
    for (int difference = -255; difference <= 255; ++difference) {
        // Rising channels start at 0 and falling ones at 255, so both ends fit the byte range.
        const int from = difference < 0 ? 255 : 0;
        for (int percent = 0; percent <= 100; ++percent) {
            const int truncated = difference * percent / 100;  // C++ division cuts toward zero
            // One smaller in magnitude for either sign: -100 at 53 truncates to -53 and comes out
            // -52.
            const int expected = isShortStep(difference, percent) ? truncated - (difference > 0 ? 1 : -1) : truncated;
            ASSERT_EQ(blendedStep(from, difference, percent), expected) << difference << " at " << percent;
        }
    }
}

TEST(BlendColorsTest, PercentAboveHundredGivesTheSecondColor)
{
    const TColor first = colorOf({10, 200, 77});
    const TColor second = colorOf({250, 3, 77});
    // From 100 up the result is the second colour exactly.
    for (int percent = 100; percent <= 255; ++percent)
        EXPECT_EQ(BlendColors(first, second, static_cast<std::uint8_t>(percent)), second) << percent;
}

TEST(BlendColorsTest, EqualColorsBlendToThemselves)
{
    for (const TColor color : {TColor{0x000000}, TColor{0xFFFFFF}, colorOf({18, 52, 86}), colorOf({255, 0, 128})})
        for (int percent = 0; percent <= 255; ++percent)
            EXPECT_EQ(BlendColors(color, color, static_cast<std::uint8_t>(percent)), color) << percent;
}

TEST(BlendColorsTest, ChannelsStayBetweenTheTwoColorsAndNearerTheFirst)
{
    // Each step is short of the exact one or equal: never past it, never toward the second.
    for (int from = 0; from <= 255; from += 15)
        for (int to = 0; to <= 255; to += 17)
            for (int percent = 0; percent <= 100; ++percent) {
                const int step = blendedStep(from, to - from, percent);
                // The exact step times 100, kept in integers.
                const int exactTimes100 = (to - from) * percent;
                // Never past the exact step and less than two short of it: truncation takes under
                // one and a short step one more.
                EXPECT_LE(std::abs(step) * 100, std::abs(exactTimes100)) << from << " to " << to << " at " << percent;
                EXPECT_GT((std::abs(step) + 2) * 100, std::abs(exactTimes100)) << from << " to " << to << " at " << percent;
                // A nonzero step moves toward the second colour.
                EXPECT_TRUE(step == 0 || (step > 0) == (to > from));
            }
}

TEST(BlendColorsTest, SwappingTheColorsCanDifferByOne)
{
    // Black to white at 50 cuts 127.5 to 127; white to black moves -127 to 128.
    EXPECT_TRUE(hasChannels(BlendColors(0x000000, 0xFFFFFF, 50), {127, 127, 127}));
    EXPECT_TRUE(hasChannels(BlendColors(0xFFFFFF, 0x000000, 50), {128, 128, 128}));
}

TEST(LinePercentTest, FollowsFloorOfHundredTimesRatioExceptAt53And59Hundredths)
{
    for (std::int64_t d = 1; d <= 1500; ++d)
        for (std::int64_t n = 0; n <= d; ++n) {
            // For 0 ≤ n ≤ d, integer division is the floor; at exactly 53 or 59 hundredths, such
            // as 106 / 200, the result is one less.
            std::int64_t expected = 100 * n / d;
            if (100 * n == 53 * d || 100 * n == 59 * d)
                --expected;
            ASSERT_EQ(LinePercent(n, d), expected) << n << " / " << d;
        }
}

TEST(LinePercentTest, Examples)
{
    // Beyond the fills' range the result is the signed percentage cut toward zero and clamped to
    // int: 3 / 2 gives 150, -53 / 100 gives -52 like its positive mirror, INT64_MAX / 1 gives
    // INT_MAX.
    const struct {
        std::int64_t n;
        std::int64_t d;
        int expected;
    } cases[] = {
        {0, 1, 0},
        {1, 1, 100},
        {53, 100, 52},
        {52, 100, 52},
        {59, 100, 58},
        {58, 100, 58},
        {106, 200, 52},
        {1, 3, 33},
        {2, 3, 66},
        {1499, 1500, 99},
        {std::int64_t{1} << 34, std::int64_t{1} << 34, 100},
        {(std::int64_t{1} << 34) - 1, std::int64_t{1} << 34, 99},
        {0, std::int64_t{1} << 34, 0},
        {INT64_MAX, INT64_MAX, 100},
        // Outside what the fills pass: the signed quotient, clamped to int.
        {-1, 2, -50},
        {1, -2, -50},
        {-1, -2, 50},
        {3, 2, 150},
        {-53, 100, -52},
        {INT64_MAX, 1, INT_MAX},
        {INT64_MIN, 1, INT_MIN},
        {INT64_MIN, INT64_MIN, 100},
        {INT64_MIN, INT64_MAX, -100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinePercent(c.n, c.d), c.expected) << c.n << " / " << c.d;
}

TEST(LinePercentTest, ZeroDivisorIsAnInvalidFloatingPointOperation)
{
    // A zero divisor throws InvalidFloatOperation with this text whatever the numerator's sign,
    // instead of returning a value.
    const char* expected = "invalid floating-point operation: division by zero";
    for (const std::int64_t n : {std::int64_t{0}, std::int64_t{1}, std::int64_t{-5}}) {
        try {
            LinePercent(n, 0);
            // Reached only when LinePercent returned instead of throwing.
            ADD_FAILURE() << "no error for " << n << " / 0";
        } catch (const InvalidFloatOperation& error) {
            EXPECT_STREQ(error.what(), expected);
        }
    }
}

}  // namespace
