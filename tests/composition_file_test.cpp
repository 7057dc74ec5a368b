/*
 * Tests the composition file format from the bytes up. FormatComposition must write ExampleText
 * exactly, and ParseComposition must read every accepted spelling of a value into the record the
 * window holds. Each hostile text must fail with one exact, single-line CompositionFileError that
 * starts with the source name and, for syntax errors, a line and column. Random round trips,
 * written files, unreadable paths, pipes and failing disks test ReadCompositionFile and
 * WriteCompositionFile; a failed write must leave the old file and no temporary file. Finally, a
 * Python validator runs the published JSON Schema over the same texts and the shipped files, and
 * it must agree with the reader wherever JSON Schema can express the rule.
 */
#include "files/atomic_file.h"
#include "files/composition_file.h"
#include "support/disk_files.h"
#include "support/test_names.h"
#include "support/tmpfs_mount.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Extremes for the rows where a left edge plus a width, or a top plus a height, overflows 32 bits.
constexpr std::int32_t Min32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();

// The example of the README, which is also exactly what New's record writes as.
const std::string ExampleText = R"({
  "format": "veltrane-composition",
  "version": 1,
  "background": "#000000",
  "rectangles": [
    { "name": "Rect#0", "x": 0, "y": 0, "width": 50, "height": 50,
      "style": "horizontal", "from": "#000000", "to": "#FFFFFF" }
  ]
}
)";

// DefaultRect at slot 0 on a black background; ExampleText must parse to this and format back from
// it.
Composition exampleComposition()
{
    return Composition{0x000000, {NamedRect{"Rect#0", DefaultRect()}}};
}

// ExampleText with its only occurrence of `from` replaced.
std::string edited(const std::string& from, const std::string& to)
{
    // Each target must occur exactly once, so an edit cannot land on the wrong spot unnoticed. If
    // it occurs more than once, the check fails but the first occurrence is still replaced.
    const std::size_t at = ExampleText.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(ExampleText.find(from, at + 1), std::string::npos) << from << " is not unique";
    std::string text = ExampleText;
    return text.replace(at, from.size(), to);
}

QByteArray bytesOf(const std::string& text)
{
    // Built from data and size, so a zero byte inside the text survives, as the raw-zero-byte row
    // needs.
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::string textOf(const QByteArray& bytes)
{
    return bytes.toStdString();
}

// The message a parse failed with, or nothing when it returned a composition.
std::optional<std::string> parseFailure(const std::string& text)
{
    // Only CompositionFileError is caught; any other exception escapes and fails the test that
    // called this.
    try {
        ParseComposition(bytesOf(text), QStringLiteral("shapes.veltrane"));
    } catch (const CompositionFileError& error) {
        return error.what();
    }
    return std::nullopt;
}

TEST(CompositionFile, TheDocumentedExampleIsTheRecordThatNewAdds)
{
    // Reading and writing are checked against the same value, so ExampleText must be exactly the
    // writer's layout, spaces and final newline included.
    EXPECT_EQ(ParseComposition(bytesOf(ExampleText), QStringLiteral("example")), exampleComposition());
    EXPECT_EQ(textOf(FormatComposition(exampleComposition())), ExampleText);
}

TEST(CompositionFile, WritesKeysInTheDocumentedOrderWithEscapedNamesAndRedFirstColors)
{
    // Colours are held with red in the low byte, and files write red first. So background 0x0080FF
    // is written "#FF8000", and 0x123456 is written "#563412".
    const Composition composition{
        0x0080FF,
        {
            NamedRect{"Sky \"blue\" \\ K\xC3\xA4se \xE6\xBC\xA2", GradientRect{Min32, 10, Max32, 5, Diagonal2, 0x123456, 0xABCDEF}},
            NamedRect{"Rect#7", GradientRect{-3, -4, 497, 496, Diamond1, 0x0000FF, 0xFF0000}},
        },
    };
    // Width and height are written as right minus left and bottom minus top, with 32-bit
    // wraparound: Max32 - Min32 gives -1, 5 - 10 gives -5, and 497 - (-3) gives 500. Quotes and
    // backslashes in a name are escaped, while non-ASCII text is written as it stands.
    const std::string expected = R"({
  "format": "veltrane-composition",
  "version": 1,
  "background": "#FF8000",
  "rectangles": [
    { "name": "Sky \"blue\" \\ Käse 漢", "x": -2147483648, "y": 10, "width": -1, "height": -5,
      "style": "diagonal2", "from": "#563412", "to": "#EFCDAB" },
    { "name": "Rect#7", "x": -3, "y": -4, "width": 500, "height": 500,
      "style": "diamond1", "from": "#FF0000", "to": "#0000FF" }
  ]
}
)";
    EXPECT_EQ(textOf(FormatComposition(composition)), expected);
    // With no records, the array is written as "[]" on the key's own line.
    EXPECT_EQ(textOf(FormatComposition(Composition{0xFFFFFF, {}})), R"({
  "format": "veltrane-composition",
  "version": 1,
  "background": "#FFFFFF",
  "rectangles": []
}
)");
}

// A text that must read as a single record named Rect#0, together with the GradientRect it must
// produce.
struct ValueCase {
    const char* what;
    std::string text;
    GradientRect record;
};

// Reading adds the width to x and the height to y, with wraparound. So x 2147483647 and width 1
// give right Min32, y Min32 and height -1 give bottom Max32, and x -5 with width -10 gives right
// -15. Numbers with a zero fraction or an exponent count when their value is whole: 2.5e2 and
// 25000e-2 are both 250, so that row's right edge is 500. The last row pads the example with
// spaces to exactly MaxCompositionFileSize bytes, the largest size accepted.
const std::vector<ValueCase> ValueCases = {
    {"colours in lower case, red first", edited(R"("from": "#000000", "to": "#FFFFFF")", R"("from": "#ff8000", "to": "#0a0B0c")"),
     GradientRect{0, 0, 50, 50, Horizontal, 0x0080FF, 0x0C0B0A}},
    {"the right edge wraps past the largest integer", edited(R"("x": 0, "y": 0, "width": 50)", R"("x": 2147483647, "y": 0, "width": 1)"),
     GradientRect{Max32, 0, Min32, 50, Horizontal, 0x000000, 0xFFFFFF}},
    {"the bottom edge wraps below the smallest integer",
     edited(R"("y": 0, "width": 50, "height": 50)", R"("y": -2147483648, "width": 50, "height": -1)"),
     GradientRect{0, Min32, 50, Max32, Horizontal, 0x000000, 0xFFFFFF}},
    {"negative places and sizes", edited(R"("x": 0, "y": 0, "width": 50, "height": 50)", R"("x": -5, "y": -7, "width": -10, "height": 20)"),
     GradientRect{-5, -7, -15, 13, Horizontal, 0x000000, 0xFFFFFF}},
    {"minus zero is zero", edited(R"("x": 0,)", R"("x": -0,)"), DefaultRect()},
    {"keys in another order and other white space",
     edited(R"({ "name": "Rect#0", "x": 0, "y": 0, "width": 50, "height": 50,
      "style": "horizontal", "from": "#000000", "to": "#FFFFFF" })",
            "{\"to\":\"#FFFFFF\",\"from\":\"#000000\",\"style\":\"horizontal\",\t\"height\":50,\r\n\"width\":50,\"y\":0,\"x\":0,\"name\":\"Rect#0\"}"),
     DefaultRect()},
    {"a byte order mark before the text", "\xEF\xBB\xBF" + ExampleText, DefaultRect()},
    {"whole numbers with a zero fraction", edited(R"("x": 0, "y": 0, "width": 50)", R"("x": 250.0, "y": -0.0, "width": 50.000)"),
     GradientRect{250, 0, 300, 50, Horizontal, 0x000000, 0xFFFFFF}},
    {"whole numbers with an exponent", edited(R"("x": 0, "y": 0, "width": 50, "height": 50)", R"("x": 2.5e2, "y": 5E1, "width": 25000e-2, "height": 0.5e+2)"),
     GradientRect{250, 50, 500, 100, Horizontal, 0x000000, 0xFFFFFF}},
    {"the 32-bit limits with a fraction and an exponent", edited(R"("x": 0, "y": 0,)", R"("x": -2147483648.0, "y": 2.147483647e9,)"),
     GradientRect{Min32, Max32, Min32 + 50, AddWrapping(Max32, 50), Horizontal, 0x000000, 0xFFFFFF}},
    {"zero with a huge exponent", edited(R"("x": 0,)", R"("x": 0e999999999999999999,)"), DefaultRect()},
    {"the version written 1.0", edited(R"("version": 1)", R"("version": 1.0)"), DefaultRect()},
    {"a schema named at the top", edited(R"("version": 1,)", R"("version": 1, "$schema": "veltrane-composition.schema.json",)"),
     DefaultRect()},
    {"a rectangle without a name", edited(R"("name": "Rect#0", )", ""), DefaultRect()},
    {"exactly the largest file allowed",
     ExampleText + std::string(static_cast<std::size_t>(MaxCompositionFileSize) - ExampleText.size(), ' '), DefaultRect()},
};

TEST(CompositionFile, ReadsEveryValueAsTheWindowHoldsIt)
{
    for (const ValueCase& c : ValueCases) {
        const Composition composition = ParseComposition(bytesOf(c.text), QStringLiteral("values"));
        // ASSERT ends the loop at the first row that lost or gained a record, because the checks
        // below index record 0.
        ASSERT_EQ(composition.rectangles.size(), 1u) << c.what;
        EXPECT_EQ(composition.rectangles[0].name, "Rect#0") << c.what;
        EXPECT_EQ(composition.rectangles[0].record, c.record) << c.what;
    }
    // Style bytes 0 to 5 match these written names, in this order. Each is checked by editing the
    // example's style and reading the byte back.
    const std::array<const char*, GradientStyleCount> styles = {"horizontal", "vertical",  "diamond1",
                                                                "diamond2",   "diagonal1", "diagonal2"};
    for (std::uint8_t style = 0; style < GradientStyleCount; ++style) {
        const std::string text = edited(R"("horizontal")", '"' + std::string(styles[style]) + '"');
        EXPECT_EQ(ParseComposition(bytesOf(text), QStringLiteral("styles")).rectangles.at(0).record.Style, style)
            << styles[style];
    }
}

// Names mix plain letters with what JSON must escape and with characters of
// two, three and four bytes in UTF-8.
std::string randomName(std::mt19937& random)
{
    static const std::array<const char*, 16> pieces = {
        "a", "Z", "0", " ", "#", "\"", "\\", "/", "\xC3\xA4", "\xC3\x9F", "\xE2\x82\xAC", "\xE6\xBC\xA2",
        "\xF0\x9F\x98\x80", "\xE2\x80\xAE", "{", "\xC2\xA0",
    };
    // One name in four is built from 200 to 255 pieces, close to the name limit of 255 characters;
    // the rest have 1 to 12 pieces.
    const int length = std::uniform_int_distribution<int>(0, 3)(random) == 0
                           ? std::uniform_int_distribution<int>(200, 255)(random)
                           : std::uniform_int_distribution<int>(1, 12)(random);
    std::string name;
    for (int i = 0; i < length; ++i)
        name += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
    return name;
}

std::int32_t randomCoordinate(std::mt19937& random)
{
    static const std::array<std::int32_t, 8> extremes = {Min32, Min32 + 1, -1, 0, 1, 500, Max32 - 1, Max32};
    // Half the coordinates come from the extremes, where written widths and heights wrap. The rest
    // are drawn uniformly over all 32-bit values.
    if (std::uniform_int_distribution<int>(0, 1)(random) == 0)
        return extremes[std::uniform_int_distribution<std::size_t>(0, extremes.size() - 1)(random)];
    return std::uniform_int_distribution<std::int32_t>(Min32, Max32)(random);
}

TEST(CompositionFile, WritingThenReadingGivesBackTheSameComposition)
{
    // A fixed seed makes every run draw the same compositions, so a failing round can be repeated.
    std::mt19937 random(20261215);
    const auto color = [&] { return std::uniform_int_distribution<TColor>(0, 0xFFFFFF)(random); };
    // Taking the round modulo RectSlotCount + 1 gives every record count from 0 to RectSlotCount,
    // each four times.
    for (int round = 0; round < 4 * (RectSlotCount + 1); ++round) {
        Composition composition;
        composition.background = color();
        // Counts up to RectSlotCount stay within what the writer allows, so FormatComposition
        // never refuses a round for its size.
        composition.rectangles.resize(static_cast<std::size_t>(round % (RectSlotCount + 1)));
        for (NamedRect& named : composition.rectangles) {
            named.name = randomName(random);
            named.record = GradientRect{randomCoordinate(random), randomCoordinate(random), randomCoordinate(random),
                                        randomCoordinate(random),
                                        static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 5)(random)),
                                        color(), color()};
        }
        const QByteArray text = FormatComposition(composition);
        // Even the fullest random composition must fit under the reader's size limit; otherwise
        // reading it back would fail on size alone.
        ASSERT_LE(text.size(), MaxCompositionFileSize);
        const Composition read = ParseComposition(text, QStringLiteral("round trip"));
        // On failure, the round number and the written text are printed, so the failing
        // composition can be read directly.
        ASSERT_EQ(read, composition) << "round " << round << ":\n" << text.toStdString();
    }
}

// Whether JSON Schema can say what a hostile case breaks, so that the
// published schema refuses it too.
enum class Schema { Refuses, CannotTell };

struct HostileCase {
    const char* what;
    std::string text;
    // Syntax errors continue with ":line:column: ", and value errors with ": " and the path of the
    // value, such as rectangles[0].x.
    std::string message;  // after "shapes.veltrane"
    // CannotTell marks rows that only the reader refuses. For these rows, the schema test requires
    // the schema to accept the file.
    Schema schema = Schema::Refuses;
};

// Replaces the example's record with count one-by-one records, to build a file with more records
// than allowed.
std::string rectanglesOf(int count)
{
    std::string records;
    for (int i = 0; i < count; ++i)
        records += std::string(i == 0 ? "" : ",") +
                   R"({ "name": "r", "x": 0, "y": 0, "width": 1, "height": 1, "style": "vertical", "from": "#000000", "to": "#000000" })";
    // The slice runs from the first record's indentation up to the line with the closing bracket.
    // This is a single unique substring, which edited requires.
    return edited(ExampleText.substr(ExampleText.find("    { \"name\""), ExampleText.find("  ]") - ExampleText.find("    { \"name\"")),
                  records);
}

// Places and sizes must be whole numbers within int32. "1.5", "2147483648", and values that a
// double would round to whole all get this text.
const std::string WholeNumber = "a whole number from -2147483648 to 2147483647";
const std::string NotWhole = "expected " + WholeNumber + ", got ";
// Only "#" followed by six hexadecimal digits in either case is accepted. A plain number, such as
// 16777215 for the background, or a trailing escaped line break is refused.
const std::string Color = "expected a colour \"#RRGGBB\" (six hexadecimal digits, red first), got ";
const std::string Styles = "expected one of horizontal, vertical, diamond1, diamond2, diagonal1, diagonal2, got ";
// In the column row, the name is replaced by one holding a two-byte character. The "x" that
// follows is then found at column 22 counting characters, where counting bytes would give 23.
const std::string MemberExpected = "expected ',' or '}' after a member of an object, found ";
// Tokens that start like a number but break JSON's grammar, such as "007", "7." or "1e", get this
// text. "+1" and ".5" do not start a number at all, and get "expected a value" instead.
const std::string NumberExpected = "expected a number such as 50, -7 or 2.5e2, found ";
// Raw control characters inside a string are refused while the string is read, with a location.
// Escaped ones pass that step and are refused by the name check (NoName), which gives no location.
const std::string ControlCharacter = R"(expected a control character in a string to be escaped (\t, \n, \u0000), found U+)";
const std::string CutShort = "the file ends too early (cut short?); ";
const std::string NoName = "expected one line of text without control characters or line separators, got U+";

// Nesting is counted from the outer object. That object, the rectangles array and the record take
// three levels, so of the 200 brackets starting at column 30, the 98th (at column 127) would be
// level 101 and is refused. Values quoted from the file are cut to 40 characters plus "...". A
// repeated key is located at its second occurrence: "  \"version\": 1," fills columns 1 to 15, so
// the repeat after the space starts at column 17.
const std::vector<HostileCase> HostileCases = {
    {"an empty file", "", ": the file is empty; expected a composition (a JSON object)"},
    {"only white space", " \n\t\r\n", ": the file is empty; expected a composition (a JSON object)"},
    {"a file cut short", ExampleText.substr(0, ExampleText.find("\"style\"") + 4),
     ":7:11: " + CutShort + "expected '\"' to end the string"},
    {"a file cut short after a number", ExampleText.substr(0, ExampleText.find("\"version\": 1") + 12),
     ":3:15: " + CutShort + "expected ',' or '}' after a member of an object"},
    {"a file cut short after a key", ExampleText.substr(0, ExampleText.find("\"version\"") + 9), ":3:12: " + CutShort + "expected ':' after the key"},
    {"a file cut short in an escape", ExampleText.substr(0, ExampleText.find("Rect#0")) + "R\\",
     ":6:18: " + CutShort + "expected '\"' to end the string"},
    {"a file cut short in a unicode escape", ExampleText.substr(0, ExampleText.find("Rect#0")) + "Rect\\u00",
     ":6:24: " + CutShort + "expected '\"' to end the string"},
    {"a trailing comma in an array", edited(R"("to": "#FFFFFF" })", R"("to": "#FFFFFF" },)"), ":8:3: expected a value, found ']'"},
    {"a trailing comma in an object", edited(R"("to": "#FFFFFF" })", R"("to": "#FFFFFF", })"),
     ":7:66: expected a key in double quotes, found '}'"},
    {"a trailing comma after the last key", edited("  ]\n}", "  ],\n}"), ":9:1: expected a key in double quotes, found '}'"},
    {"a missing comma", edited(R"("version": 1,)", R"("version": 1)"), ":4:3: " + MemberExpected + "\"background\""},
    {"columns count characters, not bytes", edited(R"("Rect#0", "x")", "\"K\xC3\xA4se\" \"x\""), ":6:22: " + MemberExpected + "\"x\""},
    {"a missing comma between elements", edited(R"("to": "#FFFFFF" })", R"("to": "#FFFFFF" } {})"),
     ":7:67: expected ',' or ']' after an element of an array, found '{'"},
    {"a missing colon", edited(R"("x": 0)", R"("x" 0)"), ":6:29: expected ':' after the key, found '0'"},
    {"a value in single quotes", edited(R"("horizontal")", "'horizontal'"),
     ":7:16: expected a value, found 'horizontal' (JSON strings take double quotes)"},
    {"a key in single quotes", edited(R"("format")", "'format'"),
     ":2:3: expected a key in double quotes, found 'format' (JSON strings take double quotes)"},
    {"a key without quotes", edited(R"("x": 0)", "x: 0"), ":6:25: expected a key in double quotes, found 'x'"},
    {"a line comment", edited("  \"rectangles\": [", "  // the records\n  \"rectangles\": ["),
     ":5:3: expected a key in double quotes, found '//' (JSON has no comments)"},
    {"a block comment", edited(R"("version": 1,)", R"("version": 1 /* one */,)"),
     ":3:16: " + MemberExpected + "'/*' (JSON has no comments)"},
    {"a word that is no value", edited(R"("x": 0)", R"("x": True)"), ":6:30: expected a value, found 'True'"},
    {"not a number", edited(R"("x": 0)", R"("x": NaN)"), ":6:30: expected a value, found 'NaN'"},
    {"a number with a plus sign", edited(R"("x": 0)", R"("x": +1)"), ":6:30: expected a value, found '+1'"},
    {"a number starting at the point", edited(R"("x": 0)", R"("x": .5)"), ":6:30: expected a value, found '.5'"},
    {"a number ending in a point", edited(R"("x": 0)", R"("x": 7.)"), ":6:30: " + NumberExpected + "'7.'"},
    {"a number with a leading zero", edited(R"("x": 0)", R"("x": 007)"), ":6:30: " + NumberExpected + "'007'"},
    {"a hexadecimal number", edited(R"("x": 0)", R"("x": 0x10)"), ":6:30: " + NumberExpected + "'0x10'"},
    {"an exponent without digits", edited(R"("x": 0)", R"("x": 1e)"), ":6:30: " + NumberExpected + "'1e'"},
    {"arrays nested past the limit", edited(R"("x": 0)", R"("x": )" + std::string(200, '[')),
     ":6:127: expected at most 100 levels of arrays and objects inside each other"},
    {"text after the composition", ExampleText + "{}", ":10:1: expected nothing after the composition's closing '}', found '{'"},
    {"an array instead of an object", "\n  [" + ExampleText + "]",
     ":2:3: expected '{' to begin the composition (a JSON object), found '['"},
    {"a byte that is not UTF-8", edited("Rect#0", "Rect\xFF"), ":6:20: expected UTF-8 text, got the byte 0xff"},
    {"an overlong UTF-8 form", edited("Rect#0", "Rect\xC0\xAF"), ":6:20: expected UTF-8 text, got the byte 0xc0"},
    {"a surrogate in UTF-8", edited("Rect#0", "Rect\xED\xA0\x80"), ":6:20: expected UTF-8 text, got the byte 0xed"},
    {"a UTF-8 sequence cut short", edited("Rect#0", "Rect\xE6\xBC"), ":6:20: expected UTF-8 text, got the byte 0xe6"},
    {"a file larger than allowed",
     ExampleText + std::string(static_cast<std::size_t>(MaxCompositionFileSize) + 1 - ExampleText.size(), ' '),
     ": expected a file of at most 1048576 bytes, got a larger one", Schema::CannotTell},
    {"another format", edited("\"veltrane-composition\"", "\"veltrane\""),
     R"(: format: expected "veltrane-composition", got "veltrane")"},
    {"a format that is no string", edited("\"veltrane-composition\"", "7"), R"(: format: expected "veltrane-composition", got 7)"},
    {"a later version", edited(R"("version": 1)", R"("version": 2)"),
     ": version: expected 1, the only version this program reads, got 2"},
    {"a version as text", edited(R"("version": 1)", R"("version": "1")"),
     R"(: version: expected 1, the only version this program reads, got "1")"},
    {"a version with a fraction", edited(R"("version": 1)", R"("version": 1.5)"),
     ": version: expected 1, the only version this program reads, got 1.5"},
    {"a version that is true", edited(R"("version": 1)", R"("version": true)"),
     ": version: expected 1, the only version this program reads, got true"},
    {"a missing version", edited("  \"version\": 1,\n", ""),
     ": version: missing; expected 1, the only version this program reads"},
    {"an unknown key at the top", edited(R"("version": 1,)", R"("version": 1, "author": "me",)"),
     ": author: unknown key; expected only format, version, background, rectangles, $schema"},
    {"a schema that is no text", edited(R"("version": 1,)", R"("version": 1, "$schema": 5,)"),
     ": $schema: expected the address of a JSON Schema (text), got 5"},
    {"a schema named in a rectangle", edited(R"("to": "#FFFFFF")", R"("to": "#FFFFFF", "$schema": "x")"),
     ": rectangles[0].$schema: unknown key; expected only name, x, y, width, height, style, from, to"},
    {"an unknown key in a rectangle", edited(R"("to": "#FFFFFF")", R"("to": "#FFFFFF", "alpha": 5)"),
     ": rectangles[0].alpha: unknown key; expected only name, x, y, width, height, style, from, to"},
    {"a rectangle without a width", edited(R"("width": 50, )", ""), ": rectangles[0].width: missing; expected " + WholeNumber},
    {"a place as text", edited(R"("x": 0)", R"("x": "0")"), ": rectangles[0].x: " + NotWhole + "\"0\""},
    {"a place that is true", edited(R"("x": 0)", R"("x": true)"), ": rectangles[0].x: " + NotWhole + "true"},
    {"a place that is null", edited(R"("x": 0)", R"("x": null)"), ": rectangles[0].x: " + NotWhole + "null"},
    {"a place with a fraction", edited(R"("x": 0)", R"("x": 1.5)"), ": rectangles[0].x: " + NotWhole + "1.5"},
    {"a place with a fraction in its exponent form", edited(R"("x": 0)", R"("x": 2.1474836475e9)"),
     ": rectangles[0].x: " + NotWhole + "2.1474836475e9"},
    {"a place that a double would round to whole", edited(R"("x": 0)", R"("x": 50.00000000000000001)"),
     ": rectangles[0].x: " + NotWhole + "50.00000000000000001", Schema::CannotTell},
    {"a place too small for a double", edited(R"("x": 0)", R"("x": 1e-400)"), ": rectangles[0].x: " + NotWhole + "1e-400",
     Schema::CannotTell},
    {"a place far too large", edited(R"("y": 0)", R"("y": 1e10)"), ": rectangles[0].y: " + NotWhole + "1e10"},
    {"a place too large for a double", edited(R"("y": 0)", R"("y": 1e400)"), ": rectangles[0].y: " + NotWhole + "1e400"},
    {"a place of a hundred digits", edited(R"("y": 0)", R"("y": 1)" + std::string(100, '0')),
     ": rectangles[0].y: " + NotWhole + "1" + std::string(39, '0') + "..."},
    {"one above the largest integer", edited(R"("width": 50)", R"("width": 2147483648)"),
     ": rectangles[0].width: " + NotWhole + "2147483648"},
    {"one above the largest integer, with a fraction", edited(R"("width": 50)", R"("width": 2147483648.0)"),
     ": rectangles[0].width: " + NotWhole + "2147483648.0"},
    {"one below the smallest integer", edited(R"("height": 50)", R"("height": -2147483649)"),
     ": rectangles[0].height: " + NotWhole + "-2147483649"},
    {"one below the smallest integer, with an exponent", edited(R"("height": 50)", R"("height": -2147483649e0)"),
     ": rectangles[0].height: " + NotWhole + "-2147483649e0"},
    {"an unknown style", edited(R"("horizontal")", R"("diamond3")"), ": rectangles[0].style: " + Styles + R"("diamond3")"},
    {"a style in capitals", edited(R"("horizontal")", R"("Horizontal")"), ": rectangles[0].style: " + Styles + R"("Horizontal")"},
    {"a style as its number", edited(R"("horizontal")", "0"), ": rectangles[0].style: " + Styles + "0"},
    {"a style of a hundred letters", edited(R"("horizontal")", '"' + std::string(100, 'h') + '"'),
     ": rectangles[0].style: " + Styles + '"' + std::string(40, 'h') + "...\""},
    {"a colour with five digits", edited(R"("to": "#FFFFFF")", R"("to": "#FFFFF")"), ": rectangles[0].to: " + Color + R"("#FFFFF")"},
    {"a colour with seven digits", edited(R"("to": "#FFFFFF")", R"("to": "#FFFFFF0")"), ": rectangles[0].to: " + Color + R"("#FFFFFF0")"},
    {"a colour without its hash", edited(R"("to": "#FFFFFF")", R"("to": "FFFFFF0")"), ": rectangles[0].to: " + Color + R"("FFFFFF0")"},
    {"a colour with a letter past F", edited(R"("from": "#000000")", R"("from": "#00G000")"),
     ": rectangles[0].from: " + Color + R"("#00G000")"},
    {"a colour with a sign", edited(R"("from": "#000000")", R"("from": "#+00000")"), ": rectangles[0].from: " + Color + R"("#+00000")"},
    {"a colour with a line break after it", edited(R"("from": "#000000")", R"("from": "#000000\n")"),
     ": rectangles[0].from: " + Color + R"("#000000\n")"},
    {"a colour as a number", edited(R"("background": "#000000")", R"("background": 16777215)"), ": background: " + Color + "16777215"},
    {"rectangles that are no array", edited(R"("rectangles": [)", R"("rectangles": {"a": [)") + "}",
     ": rectangles: expected an array of at most 51 rectangles, got an object"},
    {"a rectangle that is no object", edited(R"("to": "#FFFFFF" })", R"("to": "#FFFFFF" }, [1])"),
     ": rectangles[1]: expected an object with the keys name, x, y, width, height, style, from, to, got an array"},
    {"52 rectangles", rectanglesOf(52), ": rectangles: expected at most 51 rectangles, got 52"},
    {"a key given twice at the top", edited(R"("version": 1,)", R"("version": 1, "version": 1,)"),
     ":3:17: version: appears twice; expected each key once", Schema::CannotTell},
    {"a key given twice in a rectangle", edited(R"("y": 0,)", R"("y": 0, "x": 5,)"),
     ":6:41: rectangles[0].x: appears twice; expected each key once", Schema::CannotTell},
    {"a key given twice, once escaped", edited(R"("y": 0,)", R"("y": 0, "\u0078": 0,)"),
     ":6:41: rectangles[0].x: appears twice; expected each key once", Schema::CannotTell},
    {"a name that is a number", edited(R"("Rect#0")", "5"), ": rectangles[0].name: expected a name (text), got 5"},
    {"an empty name", edited(R"("Rect#0")", R"("")"), ": rectangles[0].name: expected 1 to 255 characters, got 0"},
    {"a name of 256 characters", edited(R"("Rect#0")", '"' + std::string(255, 'n') + "\xC3\xA4\""),
     ": rectangles[0].name: expected 1 to 255 characters, got 256"},
    {"a name with an escaped line break", edited(R"("Rect#0")", R"("Rect\n0")"), ": rectangles[0].name: " + NoName + "000A"},
    {"a name with a C1 control", edited(R"("Rect#0")", R"("Rect\u0085")"), ": rectangles[0].name: " + NoName + "0085"},
    {"a name with a raw tab", edited(R"("Rect#0")", "\"Rect\t0\""), ":6:20: rectangles[0].name: " + ControlCharacter + "0009"},
    {"a name with a raw zero byte", edited(R"("Rect#0")", std::string("\"Rect\0\"", 7)),
     ":6:20: rectangles[0].name: " + ControlCharacter + "0000"},
    {"a name with an escape that JSON does not have", edited("Rect#0", R"(Rect\q0)"),
     R"(:6:20: rectangles[0].name: expected an escape sequence such as \n, \" or \u00E4)"},
    {"a name with a short unicode escape", edited("Rect#0", R"(Rect\u00e)"),
     R"(:6:20: rectangles[0].name: expected an escape sequence such as \n, \" or \u00E4)"},
    {"a name with half a surrogate pair", edited(R"("Rect#0")", R"("Rect\ud800")"),
     ":6:20: rectangles[0].name: expected Unicode text, found an unpaired surrogate escape", Schema::CannotTell},
    {"a name with the second half of a surrogate pair only", edited(R"("Rect#0")", R"("Rect\udc00\ud800")"),
     ":6:20: rectangles[0].name: expected Unicode text, found an unpaired surrogate escape", Schema::CannotTell},
    {"a name with a surrogate followed by a letter", edited(R"("Rect#0")", R"("Rect\ud800\u0041")"),
     ":6:20: rectangles[0].name: expected Unicode text, found an unpaired surrogate escape", Schema::CannotTell},
    // What comes from the file is shown with its control characters escaped,
    // so that every message is one line that cannot steer a terminal.
    {"a key with an escaped zero", edited(R"("format")", R"("for\u0000mat")"),
     R"(: for\u0000mat: unknown key; expected only format, version, background, rectangles, $schema)"},
    {"a key with an escaped line break", edited(R"("format")", R"("for\nmat")"),
     R"(: for\nmat: unknown key; expected only format, version, background, rectangles, $schema)"},
    {"a key with a raw line break", edited(R"("format")", "\"for\nmat\""), ":2:7: " + ControlCharacter + "000A"},
    {"a style with a terminal escape", edited(R"("horizontal")", R"("\u001b[31mred")"),
     ": rectangles[0].style: " + Styles + R"("\u001b[31mred")"},
    {"a colour with DEL and a C1 control", edited(R"("to": "#FFFFFF")", "\"to\": \"#FF\x7F\xC2\x85\""),
     ": rectangles[0].to: " + Color + R"("#FF\u007F\u0085")"},
    // The line and paragraph separators break a name's line as a newline does.
    {"a name with an escaped line separator", edited(R"("Rect#0")", R"("First\u2028Second")"),
     ": rectangles[0].name: " + NoName + "2028"},
    {"a name with a raw paragraph separator", edited(R"("Rect#0")", "\"First\xE2\x80\xA9Second\""),
     ": rectangles[0].name: " + NoName + "2029"},
    // Invisible and direction-changing characters are shown, not passed on.
    {"a key with a line separator", edited(R"("format")", R"("a\u2028b")"),
     R"(: a\u2028b: unknown key; expected only format, version, background, rectangles, $schema)"},
    {"a style with a right-to-left override", edited(R"("horizontal")", "\"abc\xE2\x80\xAE" "FEDCBA\""),
     ": rectangles[0].style: " + Styles + R"("abc\u202EFEDCBA")"},
    {"a second byte order mark", "\xEF\xBB\xBF\xEF\xBB\xBF" + ExampleText,
     R"(:1:1: expected '{' to begin the composition (a JSON object), found '\uFEFF')"},
    {"a key that starts with a byte order mark", edited(R"("format")", "\"\xEF\xBB\xBF" "format\""),
     R"(: \uFEFFformat: unknown key; expected only format, version, background, rectangles, $schema)"},
    {"a no-break space between tokens", edited(R"("version": 1)", "\"version\":\xC2\xA0" "1"),
     R"(:3:13: expected a value, found '\u00A0')"},
    {"an empty key", edited(R"("version": 1,)", R"("version": 1, "": 1,)"),
     R"(: "": unknown key; expected only format, version, background, rectangles, $schema)"},
    {"an empty key in a rectangle", edited(R"("to": "#FFFFFF")", R"("to": "#FFFFFF", "": 1)"),
     R"(: rectangles[0]."": unknown key; expected only name, x, y, width, height, style, from, to)"},
    {"an empty key given twice", edited(R"("version": 1,)", R"("version": 1, "": 1, "": 2,)"),
     R"(:3:24: "": appears twice; expected each key once)"},
};

// A character that a message must not pass on raw: one that is invisible,
// breaks the line or turns the direction of the text.
bool hasHiddenCharacter(const std::string& utf8)
{
    // Decoding to code points lets the check below judge characters, not the bytes of multi-byte
    // sequences.
    const std::u32string text = QString::fromStdString(utf8).toStdU32String();
    return std::any_of(text.begin(), text.end(), [](char32_t c) {
        const QChar::Category category = QChar::category(c);
        // Any space separator other than the plain space counts as hidden, so a message that
        // passed on a raw no-break space would fail.
        return category == QChar::Other_Control || category == QChar::Other_Format ||
               category == QChar::Separator_Line || category == QChar::Separator_Paragraph ||
               (category == QChar::Separator_Space && c != U' ');
    });
}

TEST(CompositionFile, RefusesHostileFilesWithOneClearMessage)
{
    for (const HostileCase& c : HostileCases) {
        const std::optional<std::string> failure = parseFailure(c.text);
        ASSERT_NE(failure, std::nullopt) << c.what << ": a composition was returned";
        // Every message starts with the source name passed to ParseComposition, here always
        // "shapes.veltrane".
        EXPECT_EQ(*failure, "shapes.veltrane" + c.message) << c.what;
        EXPECT_FALSE(hasHiddenCharacter(*failure)) << c.what;
    }
}

TEST(CompositionFile, ShowsControlCharactersInTheSourceNameAsEscapes)
{
    try {
        ParseComposition("[]", QStringLiteral("two\nlines\x1B[2J.veltrane"));
        ADD_FAILURE() << "an array was read as a composition";
    } catch (const CompositionFileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  R"(two\nlines\u001B[2J.veltrane:1:1: expected '{' to begin the composition (a JSON object), found '[')");
    }
}

TEST(CompositionFile, NamesARecordWithoutANameAsNewWouldInItsSlot)
{
    // This record has no name. Appended twice after the example's record, the copies land in slots
    // 1 and 2 and are named after those slots.
    const std::string record = R"({ "x": 0, "y": 0, "width": 1, "height": 1, "style": "vertical", "from": "#000000", "to": "#000000" })";
    const std::string text = edited(R"("to": "#FFFFFF" })", R"("to": "#FFFFFF" }, )" + record + ", " + record);
    const Composition composition = ParseComposition(bytesOf(text), QStringLiteral("names"));
    ASSERT_EQ(composition.rectangles.size(), 3u);
    EXPECT_EQ(composition.rectangles[0].name, "Rect#0");
    EXPECT_EQ(composition.rectangles[1].name, "Rect#1");
    EXPECT_EQ(composition.rectangles[2].name, "Rect#2");
}

struct UnwritableCase {
    const char* what;
    Composition composition;
    std::string message;
};

Composition withRecord(NamedRect named)
{
    // Puts the record under test at slot 1, after a valid one, so every message names
    // rectangles[1].
    return Composition{0, {NamedRect{"Rect#0", DefaultRect()}, std::move(named)}};
}

GradientRect styled(std::uint8_t style)
{
    GradientRect record = DefaultRect();
    record.Style = style;
    return record;
}

// The writer refuses what the reader would refuse. This covers style bytes past 5 (which the
// document itself accepts), names outside 1 to 255 characters, names that are not UTF-8 or contain
// line breaks, more than 51 records, and colours with bits above the low 24. Messages carry the
// value's path but no source name or location.
const std::vector<UnwritableCase> UnwritableCases = {
    {"a style byte past the six styles", withRecord({"r", styled(6)}),
     "rectangles[1].style: style 6 has no name in composition files; expected 0 to 5"},
    {"the largest style byte", withRecord({"r", styled(255)}),
     "rectangles[1].style: style 255 has no name in composition files; expected 0 to 5"},
    {"52 records", Composition{0, std::vector<NamedRect>(52, NamedRect{"r", DefaultRect()})},
     "rectangles: expected at most 51 rectangles, got 52"},
    {"an empty name", withRecord({"", DefaultRect()}), "rectangles[1].name: expected 1 to 255 characters, got 0"},
    {"a name that is not UTF-8", withRecord({"R\xFF", DefaultRect()}), "rectangles[1].name: expected well-formed UTF-8 text"},
    {"a name over two lines", withRecord({"R\n1", DefaultRect()}),
     "rectangles[1].name: expected one line of text without control characters or line separators, got U+000A"},
    {"a name over two paragraphs", withRecord({"R\xE2\x80\xA9" "1", DefaultRect()}),
     "rectangles[1].name: expected one line of text without control characters or line separators, got U+2029"},
    {"a colour with a top byte", withRecord({"r", GradientRect{0, 0, 1, 1, Vertical, 0x01000000, 0}}),
     "rectangles[1].from: colour 0x01000000 has bits above the 24 colour bits"},
    {"a background with a top byte", Composition{0xFF000000, {}},
     "background: colour 0xff000000 has bits above the 24 colour bits"},
};

TEST(CompositionFile, RefusesToWriteWhatCouldNotBeReadBack)
{
    for (const UnwritableCase& c : UnwritableCases) {
        try {
            const QByteArray text = FormatComposition(c.composition);
            ADD_FAILURE() << c.what << ": written as\n" << text.toStdString();
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.what;
        }
    }
}

class CompositionFiles : public ::testing::Test {
protected:
    // Every test of the fixture needs the temporary folder, which QTemporaryDir removes again when
    // the fixture is destroyed.
    void SetUp() override { ASSERT_TRUE(root_.isValid()); }

    QString pathOf(const char* name) const { return root_.filePath(QString::fromUtf8(name)); }

    QTemporaryDir root_;
};

TEST_F(CompositionFiles, ReadsWhatItWrote)
{
    const QString path = pathOf("shapes.veltrane");
    const Composition composition = withRecord({"Sonne \xE2\x98\x80", GradientRect{-9, 7, 3, 900, Diamond2, 0x00A5FF, 0x3C14DC}});
    WriteCompositionFile(composition, path);
    // The file must hold exactly the bytes that FormatComposition gives, with nothing added by the
    // way it is written.
    EXPECT_EQ(contentsOf(path), FormatComposition(composition));
    EXPECT_EQ(ReadCompositionFile(path), composition);
}

struct ReadFailureCase {
    const char* what;
    const char* name;
    std::string reason;  // after "<path>: "
};

// gtest shows the row's description, not the struct's bytes, when a parameter is printed.
void PrintTo(const ReadFailureCase& c, std::ostream* out)
{
    *out << c.what;
}

// With no writer, the named pipe gives the reader no bytes, so it gets the empty-file message.
// /dev/zero never ends, so it can only be refused by the size limit, just like the oversize
// regular file.
const std::vector<ReadFailureCase> ReadFailureCases = {
    {"a missing file", "missing.veltrane", "cannot read the file: No such file or directory"},
    {"a folder", "folder.veltrane", "cannot read the file: is a folder"},
    {"a file nobody may read", "secret.veltrane", "cannot read the file: Permission denied"},
    {"a named pipe without a writer", "pipe.veltrane", "the file is empty; expected a composition (a JSON object)"},
    {"a file past the size limit", "large.veltrane", "expected a file of at most 1048576 bytes, got a larger one"},
    {"an endless device", "/dev/zero", "expected a file of at most 1048576 bytes, got a larger one"},
};

class CompositionFileReadFailure : public CompositionFiles, public ::testing::WithParamInterface<ReadFailureCase> {};

TEST_P(CompositionFileReadFailure, NamesTheFileAndTheReason)
{
    const ReadFailureCase& c = GetParam();
    // Names that start with "/" are used as they stand; all others are placed inside the temporary
    // folder.
    const QString path = c.name[0] == '/' ? QString::fromUtf8(c.name) : pathOf(c.name);
    // encodeName gives the bytes of the path that mkfifo and chmod take.
    const QByteArray localPath = QFile::encodeName(path);
    if (std::strcmp(c.name, "folder.veltrane") == 0) {
        ASSERT_TRUE(QDir().mkpath(path));
    }
    if (std::strcmp(c.name, "pipe.veltrane") == 0) {
        ASSERT_EQ(::mkfifo(localPath.constData(), 0644), 0) << std::strerror(errno);
    }
    if (std::strcmp(c.name, "large.veltrane") == 0)
        writeFile(path, bytesOf(ExampleText) + QByteArray(MaxCompositionFileSize, ' '));
    if (std::strcmp(c.name, "secret.veltrane") == 0) {
        // Root reads files whatever their permission bits, so this row could not fail for root.
        if (::geteuid() == 0)
            GTEST_SKIP() << "root reads files without read permission";
        writeFile(path, bytesOf(ExampleText));
        ASSERT_EQ(::chmod(localPath.constData(), 0), 0);
    }
    // A fatal failure raised inside a helper such as writeFile returns only from that helper, so
    // this check stops the test here as well.
    ASSERT_FALSE(HasFatalFailure());

    try {
        const Composition composition = ReadCompositionFile(path);
        ADD_FAILURE() << "read " << composition.rectangles.size() << " rectangles";
    } catch (const CompositionFileError& error) {
        // The message is the path as given, then ": ", then the reason.
        EXPECT_EQ(std::string(error.what()), path.toStdString() + ": " + c.reason);
    }
}

INSTANTIATE_TEST_SUITE_P(CompositionFiles, CompositionFileReadFailure, ::testing::ValuesIn(ReadFailureCases),
                         [](const ::testing::TestParamInfo<ReadFailureCase>& info) {
                             return testNameOf(info.param.what);
                         });

struct PipeCase {
    const char* what;
    bool nonBlocking;  // as a parent process may leave a shared pipe
};

void PrintTo(const PipeCase& c, std::ostream* out)
{
    *out << c.what;
}

const std::vector<PipeCase> PipeCases = {
    {"a pipe", false},
    {"a non-blocking pipe", true},
};

class CompositionFromPipe : public ::testing::TestWithParam<PipeCase> {};

// A generator writing its output line by line: the reader must wait for the
// rest instead of taking the first piece for a file cut short.
TEST_P(CompositionFromPipe, IsReadUntilTheWriterClosesIt)
{
    // The reader must return the complete example even though the writer delivers it over time, on
    // both a blocking and a non-blocking pipe.
    EXPECT_EQ(compositionFromPipe(bytesOf(ExampleText), 40, std::chrono::milliseconds(20), GetParam().nonBlocking),
              exampleComposition());
}

INSTANTIATE_TEST_SUITE_P(CompositionFiles, CompositionFromPipe, ::testing::ValuesIn(PipeCases),
                         [](const ::testing::TestParamInfo<PipeCase>& info) { return testNameOf(info.param.what); });

enum class Target { FullDisk, ReadOnlyMount, MissingFolder, Folder };

struct WriteFailureCase {
    const char* what;
    Target target;
    FileWriteError::Kind kind;
};

void PrintTo(const WriteFailureCase& c, std::ostream* out)
{
    *out << c.what;
}

// A full disk fails while the new bytes are written; the other three fail when the new file is
// created.
const std::vector<WriteFailureCase> WriteFailureCases = {
    {"a full disk", Target::FullDisk, FileWriteError::Kind::WriteFailed},
    {"a read-only mount", Target::ReadOnlyMount, FileWriteError::Kind::CannotCreate},
    {"a missing folder", Target::MissingFolder, FileWriteError::Kind::CannotCreate},
    {"a path that is a folder", Target::Folder, FileWriteError::Kind::CannotCreate},
};

class CompositionFileWriteFailure : public CompositionFiles, public ::testing::WithParamInterface<WriteFailureCase> {};

TEST_P(CompositionFileWriteFailure, LeavesTheOldFileByteForByte)
{
    const WriteFailureCase& c = GetParam();
    const QString place = pathOf("place");
    ASSERT_TRUE(QDir().mkpath(place));
    // Only the full-disk and read-only rows need their own small tmpfs, so the mount is optional.
    std::optional<TmpfsMount> mount;
    if (c.target == Target::FullDisk || c.target == Target::ReadOnlyMount) {
        mount.emplace(place, "size=64k");
        // Mounting a tmpfs needs root, so these two rows skip for other users instead of failing.
        if (!mount->mounted())
            GTEST_SKIP() << "cannot mount a tmpfs here (" << mount->failure() << "); that needs root";
    }
    const QByteArray oldContents = bytesOf(ExampleText);
    QString path = place + QStringLiteral("/shapes.veltrane");
    if (c.target == Target::MissingFolder) {
        path = place + QStringLiteral("/missing/shapes.veltrane");
    } else if (c.target == Target::Folder) {
        ASSERT_TRUE(QDir().mkpath(path));
    } else {
        // The old file is written before the mount is filled or made read-only, so there is
        // something for the failed write to leave alone.
        writeFile(path, oldContents);
    }
    if (c.target == Target::FullDisk)
        mount->fill();
    if (c.target == Target::ReadOnlyMount) {
        ASSERT_TRUE(mount->remountReadOnly()) << std::strerror(errno);
    }
    ASSERT_FALSE(HasFatalFailure());
    // Names are taken after setup and again after the write, so any leftover temporary file shows
    // up as an extra name.
    const QStringList namesBefore = namesIn(place);

    const Composition composition = withRecord({"Rect#1", GradientRect{1, 2, 3, 4, Vertical, 0x010203, 0x040506}});
    try {
        WriteCompositionFile(composition, path);
        ADD_FAILURE() << "the write succeeded";
    } catch (const FileWriteError& error) {
        // The kind is compared; the message is printed only on a mismatch.
        EXPECT_EQ(error.kind(), c.kind) << error.what();
    }
    EXPECT_EQ(namesIn(place), namesBefore)
        << "a temporary file was left behind";
    if (c.target == Target::FullDisk || c.target == Target::ReadOnlyMount) {
        // Only these two rows have an old file that the failed write could have replaced.
        EXPECT_EQ(contentsOf(path), oldContents);
    }
    if (c.target == Target::Folder) {
        // The path names a folder, and it must stay empty: nothing may have been created inside
        // it.
        EXPECT_TRUE(QDir(path).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(CompositionFiles, CompositionFileWriteFailure, ::testing::ValuesIn(WriteFailureCases),
                         [](const ::testing::TestParamInfo<WriteFailureCase>& info) {
                             return testNameOf(info.param.what);
                         });

// A file the schema test gives the validator, and what the reader made of it.
struct SchemaSample {
    std::string what;
    QString path;
    bool readerAccepts;
    // Refuses means the schema must reach the reader's verdict; CannotTell means the schema must
    // accept the file even though the reader refuses it.
    Schema schema;
};

// The validator's verdict on each file: "valid", or "invalid" and why.
std::map<QString, std::string> schemaVerdicts(const std::vector<SchemaSample>& samples)
{
    const QString source = QStringLiteral(VELTRANE_SOURCE_DIR);
    // The script takes the schema and then every sample path, so the validator starts once for all
    // the samples.
    QStringList arguments = {source + QStringLiteral("/scripts/check_schema.py"),
                             source + QStringLiteral("/docs/veltrane-composition.schema.json")};
    for (const SchemaSample& sample : samples)
        arguments << sample.path;
    QProcess validator;
    validator.start(QStringLiteral(VELTRANE_PYTHON), arguments);
    // A two-minute limit; a timeout or a nonzero exit fails the test, with the validator's error
    // text attached.
    EXPECT_TRUE(validator.waitForFinished(120000)) << validator.errorString().toStdString();
    EXPECT_EQ(validator.exitCode(), 0) << validator.readAllStandardError().toStdString();
    std::map<QString, std::string> verdicts;
    // Each output line is a verdict, a tab and the path, and for invalid files a tab and the
    // reason. Lines with fewer than two fields, such as the empty one after the last newline, are
    // skipped.
    for (const QByteArray& line : validator.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() >= 2)
            verdicts[QString::fromLocal8Bit(fields[1])] = (fields[0] + (fields.size() > 2 ? ": " + fields[2] : "")).toStdString();
    }
    return verdicts;
}

bool validatorAvailable()
{
    QProcess probe;
    probe.start(QStringLiteral(VELTRANE_PYTHON), {QStringLiteral("-c"), QStringLiteral("import jsonschema")});
    // True only if Python starts, exits normally and imports jsonschema; a timeout also gives
    // false.
    return probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

// The published schema accepts exactly what the reader accepts, except where
// a rule is beyond JSON Schema: those files only the reader refuses.
TEST(CompositionSchema, AgreesWithTheReaderOnEveryKnownFile)
{
    if (!validatorAvailable())
        GTEST_SKIP() << VELTRANE_PYTHON << " cannot import jsonschema (Debian: python3-jsonschema)";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::vector<SchemaSample> samples;
    const auto addText = [&](const std::string& what, const std::string& text, Schema schema) {
        // Each text gets its own numbered file, and the reader's verdict comes from parsing the
        // same text in memory.
        const QString path = folder.filePath(QStringLiteral("case-%1.veltrane").arg(samples.size()));
        writeFile(path, bytesOf(text));
        samples.push_back({what, path, !parseFailure(text), schema});
    };
    for (const ValueCase& c : ValueCases)
        addText(c.what, c.text, Schema::Refuses);
    for (const HostileCase& c : HostileCases)
        addText(c.what, c.text, c.schema);
    const QString source = QStringLiteral(VELTRANE_SOURCE_DIR);
    for (const QString& folder : {source + QStringLiteral("/examples"), source + QStringLiteral("/tests/data")}) {
        QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            // The folders may hold other files, and only .veltrane files are sampled.
            if (!path.endsWith(QStringLiteral(".veltrane")))
                continue;
            bool accepted = true;
            try {
                ReadCompositionFile(path);
            } catch (const CompositionFileError&) {
                accepted = false;
            }
            samples.push_back({path.toStdString(), path, accepted, Schema::Refuses});
        }
    }
    // More samples than the two tables together means at least one file was found on disk.
    ASSERT_GT(samples.size(), ValueCases.size() + HostileCases.size()) << "no composition files under " << VELTRANE_SOURCE_DIR;
    ASSERT_FALSE(HasFatalFailure());

    const std::map<QString, std::string> verdicts = schemaVerdicts(samples);
    for (const SchemaSample& sample : samples) {
        ASSERT_TRUE(verdicts.contains(sample.path)) << sample.what << ": no verdict";
        const bool schemaAccepts = verdicts.at(sample.path) == "valid";
        // A file the reader refuses only for a reason beyond JSON Schema, such as a repeated key,
        // must still be valid to the schema. Every other file must get the same verdict from both.
        const bool expected = sample.readerAccepts || sample.schema == Schema::CannotTell;
        EXPECT_EQ(schemaAccepts, expected) << sample.what << ": the reader " << (sample.readerAccepts ? "accepts" : "refuses")
                                           << " it, the schema says " << verdicts.at(sample.path);
    }
}

TEST(CompositionFile, EveryExampleReadsAndIsWrittenAsThisProgramWritesIt)
{
    const QDir examples(QStringLiteral(VELTRANE_EXAMPLES_DIR));
    const QStringList names = examples.entryList({QStringLiteral("*.veltrane")}, QDir::Files, QDir::Name);
    // At least three examples must exist, so an empty or wrong folder cannot pass this test
    // unnoticed.
    ASSERT_GE(names.size(), 3) << examples.path().toStdString();
    for (const QString& name : names) {
        const QString path = examples.filePath(name);
        Composition composition;
        try {
            composition = ReadCompositionFile(path);
        } catch (const CompositionFileError& error) {
            ADD_FAILURE() << error.what();
            continue;
        }
        EXPECT_FALSE(composition.rectangles.empty()) << name.toStdString();
        // Each example must be byte for byte what FormatComposition writes, so examples keep the
        // writer's key order, spacing and colour case.
        EXPECT_EQ(FormatComposition(composition), contentsOf(path)) << name.toStdString();
    }
}

}  // namespace
