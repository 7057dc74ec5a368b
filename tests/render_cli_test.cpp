// veltrane-render as users run it: the options, and the program itself on
// files, pipes, terminals and standard streams.
#include "render/job_memory.h"
#include "cli/render_options.h"
#include "files/composition_file.h"
#include "files/picture_file.h"
#include "files/png_composition.h"
#include "graphics/bitmap_file.h"
#include "render/render_records.h"
#include "support/native_process.h"
#include "support/test_names.h"
#include "support/tmpfs_mount.h"

#include <QDir>
#include <QFile>
#include <QColorSpace>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>
#include <thread>

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#endif

// Bytes as text, escaped where they are no printable ASCII, rather than as a
// list of numbers.
void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << '"';
    // Each byte is taken alone, so a multi-byte UTF-8 character prints as several \xHH escapes and
    // not as the character it encodes.
    for (const char byte : bytes) {
        // Where char is signed, bytes from 0x80 up would compare as negative numbers; the cast
        // compares them as 128 to 255 instead.
        const auto value = static_cast<unsigned char>(byte);
        // Only 0x20 (space) to 0x7E print as they are; control bytes and 0x7F become escapes, so a
        // newline prints as \x0A and the failure message stays on one line.
        if (value >= 0x20 && value < 0x7F)
            *out << byte;
        else
            *out << "\\x" << QByteArray(1, byte).toHex().toUpper().constData();
    }
    *out << '"';
}

namespace {

// Failure messages name the command line a case ran: {"-o", "x.bmp", "a.veltrane"} shows as "-o
// x.bmp a.veltrane", and bytes that are no UTF-8 pass through unchanged.
std::string shown(const QByteArrayList& arguments)
{
    return arguments.join(' ').toStdString();
}

// One command line that ParseRenderOptions must refuse with a UsageError, and the text its message
// must contain.
struct UsageCase {
    const char* name;
    QByteArrayList arguments;
    const char* message;  // a distinctive part of the one-line reason
};

// Each case must throw UsageError. A case that parses is reported by its name as accepted, and an
// exception of any other type is not caught here, so it fails the whole test.
TEST(RenderOptions, CommandLinesThatCannotRunSayWhy)
{
    // Sizes take digits, a lower-case x and digits, each side from 1 to 16384: a sign, a space, an
    // upper-case X, a missing side and a third side are all refused, and each message quotes the
    // value as given, escaped where it holds bytes that are no text.
    const std::vector<UsageCase> cases = {
        {"nothing", {}, "no composition file given"},
        {"two inputs, one output", {"-o", "x.bmp", "a.veltrane", "b.veltrane"}, "-o takes one composition"},
        {"output and folder", {"-o", "x.bmp", "--outdir", "d", "a.veltrane"}, "cannot be used together"},
        {"standard input without -o", {"-"}, "standard input needs -o"},
        {"unknown format", {"--format", "gif", "a.veltrane"}, "--format takes bmp or png"},
        {"no jobs", {"-j", "0", "a.veltrane"}, "-j needs a whole number"},
        {"jobs not a number", {"-j", "many", "a.veltrane"}, "-j needs a whole number"},
        {"unknown option", {"--colour", "a.veltrane"}, "Unknown option"},
        {"option without value", {"a.veltrane", "-o"}, "Missing value"},
        {"same base name twice", {"--outdir", "out", "x/a.veltrane", "y/a.veltrane"}, "would both be written"},
        {"picture over its composition", {"--format", "bmp", "pic.bmp"}, "would replace the composition"},
        {"an empty output name", {"-o", "", "a.veltrane"}, "-o needs a name, not an empty one"},
        {"an empty output name after =", {"--output=", "a.veltrane"}, "-o needs a name, not an empty one"},
        {"an empty folder name", {"--outdir", "", "a.veltrane"}, "--outdir needs a name, not an empty one"},
        {"a JPEG name", {"-o", "x.jpg", "a.veltrane"}, "'x.jpg' ends in neither .bmp nor .png: give --format"},
        {"a name without extension", {"-o", "card", "a.veltrane"}, "'card' ends in neither .bmp nor .png"},
        {"png only inside the name", {"-o", "x.png.gz", "a.veltrane"}, "ends in neither .bmp nor .png"},
        {"a value that is no text", {"--format", "\xFF\x1B[2J", "a.veltrane"}, "not '\\xFF\\u001B[2J'"},
        {"an option that is no text", {"--\xFE\x1B", "a.veltrane"}, "Unknown option '\\xFE\\u001B'"},
        {"a side of zero", {"--size", "0x10", "a.veltrane"}, "--size takes WIDTHxHEIGHT, each from 1 to 16384, not '0x10'"},
        {"a side too large", {"-s", "100000x10", "a.veltrane"}, "not '100000x10'"},
        {"one past the largest side", {"-s", "10x16385", "a.veltrane"}, "not '10x16385'"},
        {"no size at all", {"--size=abc", "a.veltrane"}, "not 'abc'"},
        {"an upper-case X", {"-s", "10X10", "a.veltrane"}, "not '10X10'"},
        {"a sign", {"-s", "+10x10", "a.veltrane"}, "not '+10x10'"},
        {"a space", {"-s", "10 x10", "a.veltrane"}, "not '10 x10'"},
        {"one side only", {"-s", "10x", "a.veltrane"}, "not '10x'"},
        {"three sides", {"-s", "10x10x10", "a.veltrane"}, "not '10x10x10'"},
        {"an empty size", {"--size=", "a.veltrane"}, "not ''"},
    };
    for (const UsageCase& c : cases) {
        try {
            // The second argument is the processor count that the default job count comes from; no
            // case here depends on it.
            ParseRenderOptions(c.arguments, 2);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const UsageError& error) {
            // Only a substring is checked, so a message can gain words around the distinctive part
            // without breaking the case.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << c.name << ": " << error.what();
        }
    }
}

// OutputPathFor and OutputFormat are checked together. With -o the name is kept as given and its
// extension, in either letter case, picks the format unless --format overrides it; without -o the
// picture goes beside its composition or into --outdir with only the last extension replaced, so
// x/a.b.veltrane becomes out/a.b.bmp. BMP is the default format.
TEST(RenderOptions, OutputsAreNamedAfterTheirCompositionsInTheChosenFormat)
{
    struct Case {
        QByteArrayList arguments;
        QByteArray input;
        QByteArray output;
        PictureFormat format;
    };
    // The "-o - -" case has no extension and no --format, so it is BMP; the last case keeps bytes
    // that are no UTF-8 in both folder and file name.
    const std::vector<Case> cases = {
        {{"-o", "card.png", "a.veltrane"}, "a.veltrane", "card.png", PictureFormat::Png},
        {{"-o", "card.PNG", "a.veltrane"}, "a.veltrane", "card.PNG", PictureFormat::Png},
        {{"-o", "card.BMP", "a.veltrane"}, "a.veltrane", "card.BMP", PictureFormat::Bmp},
        {{"-o", "card", "--format", "png", "a.veltrane"}, "a.veltrane", "card", PictureFormat::Png},
        {{"-o", "card.png", "--format", "bmp", "a.veltrane"}, "a.veltrane", "card.png", PictureFormat::Bmp},
        {{"--outdir", "out", "x/a.b.veltrane"}, "x/a.b.veltrane", "out/a.b.bmp", PictureFormat::Bmp},
        {{"--outdir", "out", "--format", "PNG", "a.veltrane"}, "a.veltrane", "out/a.png", PictureFormat::Png},
        {{"x/a.veltrane"}, "x/a.veltrane", "x/a.bmp", PictureFormat::Bmp},
        {{"-o", "-", "-"}, "-", "-", PictureFormat::Bmp},
        {{"--outdir", "o\xFF" "d", "x/\xFE.veltrane"}, "x/\xFE.veltrane", "o\xFF" "d/\xFE.bmp", PictureFormat::Bmp},
    };
    for (const Case& c : cases) {
        const RenderOptions options = ParseRenderOptions(c.arguments, 3);
        // The input is passed separately, so one options object serves every composition of a
        // batch.
        const QByteArray output = OutputPathFor(options, c.input);
        EXPECT_EQ(output, c.output) << shown(c.arguments);
        // The format is asked of the chosen path, not of the options alone, since "-o card.PNG"
        // picks PNG by its name.
        EXPECT_EQ(OutputFormat(options, output), c.format) << shown(c.arguments);
    }
}

// Without --size the picture is 500 by 500. Leading zeros are read as decimal, so 0500x00500 is
// the default again; -s may be glued to its value ("-s16384x1") or end a cluster of short options
// ("-qs").
TEST(RenderOptions, SizesAreWidthByHeight)
{
    const std::vector<std::pair<QByteArrayList, PictureDimensions>> cases = {
        {{}, {500, 500}},
        {{"--size", "1920x1080"}, {1920, 1080}},
        {{"--size=333x777"}, {333, 777}},
        {{"-s", "1x16384"}, {1, 16384}},
        {{"-s16384x1"}, {16384, 1}},
        {{"-qs", "7x5"}, {7, 5}},
        {{"-s", "0500x00500"}, {500, 500}},
    };
    // Each case gets an input appended, since a command line without one is a usage error.
    for (const auto& [arguments, size] : cases)
        EXPECT_EQ(ParseRenderOptions(arguments + QByteArrayList{"a.veltrane"}, 2).size, size) << shown(arguments);
}

// A batch of large pictures runs no more at once than half the free memory
// holds, and never fewer than one; small ones run one per processor.
TEST(BatchMemory, JobsAreBoundByTheMemoryTheirPicturesTake)
{
    // 16384 x 16384 is 268435456 pixels: at 4 bytes each that makes 1 GiB, at 3 bytes each 0.75
    // GiB.
    constexpr std::uint64_t GiB = std::uint64_t{1} << 30;
    // 16384 x 16384: 1 GiB of pixels and 0.75 GiB of bitmap each.
    EXPECT_GT(JobMemory({16384, 16384}), GiB + 3 * GiB / 4);
    // The upper bound leaves less than 1 MiB of JobMemory beyond those two buffers.
    EXPECT_LT(JobMemory({16384, 16384}), GiB + 3 * GiB / 4 + 1024 * 1024);
    // Jobs asked for, picture size, free memory in bytes, and the jobs JobsWithinMemory must
    // allow.
    const struct {
        int jobs;
        PictureDimensions size;
        std::uint64_t available;
        int allowed;
    } cases[] = {
        {16, {16384, 16384}, 8 * GiB, 2},  {16, {16384, 16384}, 2 * GiB, 1}, {16, {16384, 16384}, 0, 1},
        {16, {500, 500}, 8 * GiB, 16},     {4, {3840, 2160}, 1 * GiB, 4},    {16, {8192, 8192}, 4 * GiB, 4},
        {1, {16384, 16384}, 64 * GiB, 1},
    };
    // Traced: 8 GiB free gives half, 4 GiB, over about 1.75 GiB per picture, 2.28, so 2; 2 GiB
    // free gives 1 GiB, under one picture, yet 1 runs; 3840x2160 is 8294400 pixels, about 58 MB at
    // 7 bytes, so 512 MiB holds 9 but only the 4 asked run; 8192x8192 takes 0.4375 GiB and 2 GiB
    // holds 4.57, so 4.
    for (const auto& c : cases)
        EXPECT_EQ(JobsWithinMemory(c.jobs, c.size, c.available), c.allowed)
            << c.jobs << " jobs at " << c.size.width << "x" << c.size.height << " in " << c.available;
    // The table passes its amounts of memory directly, so only this check touches the machine's
    // real free memory, and it asks only that some value be found.
    EXPECT_TRUE(AvailableMemory().has_value());
}

TEST(RenderOptions, JobsDefaultToTheProcessors)
{
    // The default job count is the processor count that the caller passes in.
    EXPECT_EQ(ParseRenderOptions({"a.veltrane"}, 8).jobs, 8);
    // A processor count of 0 still yields one job.
    EXPECT_EQ(ParseRenderOptions({"a.veltrane"}, 0).jobs, 1);
    // An explicit -j takes the place of the processor count.
    EXPECT_EQ(ParseRenderOptions({"-j", "3", "a.veltrane"}, 8).jobs, 3);
}

// Each row is one spelling of an option; the processor count is 2, so rows without -j expect 2
// jobs.
TEST(RenderOptions, TakeEveryFormGnuProgramsTake)
{
    struct Case {
        QByteArrayList arguments;
        int jobs;
        QByteArray output;
        bool quiet;
    };
    const std::vector<Case> cases = {
        {{"-j4"}, 4, "", false},
        {{"-j", "4"}, 4, "", false},
        {{"--jobs=4"}, 4, "", false},
        {{"--jobs", "4"}, 4, "", false},
        {{"-ofile.bmp"}, 2, "file.bmp", false},
        {{"-o", "file.bmp"}, 2, "file.bmp", false},
        {{"--output=file.bmp"}, 2, "file.bmp", false},
        {{"-q"}, 2, "", true},
        {{"--quiet"}, 2, "", true},
        {{"-qj4"}, 4, "", true},
        {{"-qofile.bmp"}, 2, "file.bmp", true},
    };
    // The input is appended after each spelling; checking inputs shows that no spelling took
    // a.veltrane as its value, as it would if -q were read as taking an argument.
    for (const Case& c : cases) {
        const RenderOptions options = ParseRenderOptions(c.arguments + QByteArrayList{"a.veltrane"}, 2);
        EXPECT_EQ(options.jobs, c.jobs) << shown(c.arguments);
        EXPECT_EQ(options.output, c.output) << shown(c.arguments);
        EXPECT_EQ(options.quiet, c.quiet) << shown(c.arguments);
        EXPECT_EQ(options.inputs, QByteArrayList{"a.veltrane"}) << shown(c.arguments);
    }
}

// The help's option lines are where a reader (and the manual page) learns the
// options: each must be one the program takes, in GNU's spelling.
TEST(RenderOptions, HelpNamesEveryOptionAsTheProgramTakesIt)
{
    // Option lines of the help start with two spaces, an optional short option and a comma, the
    // long option, an optional =VALUE, and two more spaces before the description; captures 1 to 3
    // are the short option, the long option and the placeholder.
    const QRegularExpression optionLine(QStringLiteral("^  (?:(-\\w), )?(--[\\w-]+)(?:=(\\w+))?  "));
    // Every placeholder the help uses needs an example here: map::at throws for one that is
    // missing, which fails the test.
    const std::map<QString, QByteArray> exampleValues = {
        {"FILE", "x.bmp"}, {"FOLDER", "out"}, {"FORMAT", "png"}, {"WxH", "333x777"}, {"N", "2"}};
    QStringList listed;
    for (const QString& line : RenderUsage().split('\n')) {
        const QRegularExpressionMatch match = optionLine.match(line);
        if (!match.hasMatch())
            continue;
        // The whole matched spelling, such as "-o, --output=FILE", is kept, to check the list of
        // options and its order at the end.
        listed << match.captured(0).trimmed();
        // Short and long spellings are each tried with the placeholder's example, e.g. "-s 333x777
        // a.veltrane" and "--size 333x777 a.veltrane".
        for (const QString& option : {match.captured(1), match.captured(2)}) {
            if (option.isEmpty())
                continue;
            QByteArrayList arguments{option.toLatin1()};
            if (match.hasCaptured(3))
                arguments << exampleValues.at(match.captured(3));
            arguments << "a.veltrane";
            // --help and --version are listed too, so they must also parse without a usage error.
            EXPECT_NO_THROW(ParseRenderOptions(arguments, 2)) << shown(arguments);
        }
    }
    // The list is fixed: an option added to the help, dropped from it, or moved fails here.
    EXPECT_EQ(listed, QStringList({"-o, --output=FILE", "--outdir=FOLDER", "--format=FORMAT", "-s, --size=WxH",
                                   "-j, --jobs=N",
                                   "-q, --quiet", "-h, --help", "--version"}));
}

// A valid composition: a horizontal record at the top left and a diamond1 record at 450,450 whose
// 100 by 100 reaches to 550, past the edge of the default 500 by 500 picture.
const QByteArray TwoRecords = R"({
  "format": "veltrane-composition",
  "version": 1,
  "background": "#102030",
  "rectangles": [
    { "name": "Rect#0", "x": 0, "y": 0, "width": 100, "height": 50,
      "style": "horizontal", "from": "#FF0000", "to": "#0000FF" },
    { "name": "Rect#1", "x": 450, "y": 450, "width": 100, "height": 100,
      "style": "diamond1", "from": "#00FF00", "to": "#FFFFFF" }
  ]
}
)";

// The first record is valid and the second has a width of 0, so the file parses but cannot be
// drawn, and the failure names the second record.
const QByteArray ZeroWidthSecond = R"({
  "format": "veltrane-composition",
  "version": 1,
  "background": "#000000",
  "rectangles": [
    { "name": "Rect#0", "x": 0, "y": 0, "width": 10, "height": 10,
      "style": "vertical", "from": "#000000", "to": "#FFFFFF" },
    { "name": "sky", "x": 5, "y": 5, "width": 0, "height": 10,
      "style": "diamond2", "from": "#000000", "to": "#FFFFFF" }
  ]
}
)";

// What the window shows after Test Render of TwoRecords, from the core.
QByteArray expectedPicture(PictureFormat format = PictureFormat::Bmp, PictureDimensions size = {})
{
    // Built here rather than read from TwoRecords, so the expected bytes do not come from the
    // reader the program itself uses.
    Composition composition;
    // Colours are held with red in the low byte: "#102030" in the file is 0x302010 here, and
    // "#FF0000" is 0x0000FF.
    composition.background = 0x302010;
    // Rectangles are held as left, top, right and bottom: x 450 with width 100 becomes 550; From
    // and To keep the file's order, so "#FF0000" to "#0000FF" become 0x0000FF and 0xFF0000.
    composition.rectangles = {{"Rect#0", {0, 0, 100, 50, Horizontal, 0x0000FF, 0xFF0000}},
                              {"Rect#1", {450, 450, 550, 550, Diamond1, 0x00FF00, 0xFFFFFF}}};
    // A PNG carries its composition.
    QByteArray picture;
    // An empty size draws at the program's default of 500 by 500 (the same.bmp case below checks
    // this); for PNG the composition goes into the picture too, so comparing bytes also checks
    // what the PNG carries.
    EncodeCompositionPicture(RenderComposition(composition, size), format, composition, picture);
    return picture;
}

// Files by their names as bytes: some of these names are no UTF-8, which
// Qt's file classes cannot reach.
QByteArray readBytes(const QByteArray& path)
{
    // A file that cannot be opened reads as the text "<unreadable>", so a missing file cannot
    // match an expected empty one; O_CLOEXEC keeps the descriptor out of programs the tests start.
    const int file = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return "<unreadable>";
    QByteArray bytes;
    char chunk[65536];
    ssize_t count = 0;
    // Reading stops at end of file (0) or on an error (-1), keeping what came before. On a FIFO,
    // open waits for a writer and the loop ends when the writer closes.
    while ((count = ::read(file, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, count);
    ::close(file);
    return bytes;
}

void writeBytes(const QByteArray& path, const QByteArray& contents)
{
    // O_TRUNC empties a file already under the name; the mode 0644 is further narrowed by the
    // umask.
    const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(file, 0) << path.toStdString();
    // A short write fails the test at once rather than leaving a partial file for a later
    // comparison to misread.
    ASSERT_EQ(::write(file, contents.constData(), static_cast<std::size_t>(contents.size())), contents.size());
    ::close(file);
}

// Everything under a folder: each file with its contents, each symlink with
// its target, each folder with a slash.
using Tree = std::map<QByteArray, QByteArray>;

// Walks a folder and its subfolders, storing each entry under its path from where the walk began;
// prefix carries that path, so an entry x of subfolder out is stored as "out/x".
void collect(const QByteArray& folder, const QByteArray& prefix, Tree& tree)
{
    DIR* listing = ::opendir(folder.constData());
    // A folder that cannot be opened adds nothing, so a folder that was never made compares as an
    // empty tree.
    if (!listing)
        return;
    // readdir gives entries in no set order; std::map sorts the keys, so two trees compare equal
    // whatever order the listings came in.
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = folder + '/' + name;
        // lstat reports a symlink as itself instead of following it, so a link to a folder is not
        // walked and a dangling link is still listed.
        struct stat status {};
        ::lstat(path.constData(), &status);
        if (S_ISLNK(status.st_mode)) {
            char target[4096];
            // readlink writes no terminator, so only length bytes are taken; a failure (-1) is
            // clamped to 0, which stores "-> " alone.
            const ssize_t length = ::readlink(path.constData(), target, sizeof target);
            tree[prefix + name] = "-> " + QByteArray(target, std::max<ssize_t>(length, 0));
        } else if (S_ISDIR(status.st_mode)) {
            // The folder's own entry has empty contents and a trailing slash, so an empty folder
            // still appears in the tree.
            tree[prefix + name + '/'] = {};
            collect(path, prefix + name + '/', tree);
        } else {
            tree[prefix + name] = readBytes(path);
        }
    }
    ::closedir(listing);
}

Tree treeOf(const QByteArray& folder)
{
    Tree tree;
    collect(folder, {}, tree);
    return tree;
}

// Lists names in order with each symlink's target, e.g. "a.veltrane; link.bmp -> real.bmp; "; file
// contents are left out so a picture does not flood the failure message.
std::string describe(const Tree& tree)
{
    std::string names;
    for (const auto& [name, contents] : tree)
        names += name.toStdString() + (contents.startsWith("-> ") ? " " + contents.toStdString() : "") + "; ";
    return names;
}

// Files, folders and symlinks a case starts with, in the test's folder.
struct StartingFiles {
    // Folders are made first, so compositions and symlinks can be placed inside them.
    QByteArrayList folders;
    QByteArrayList compositions;  // each holds TwoRecords
    // A target is stored as given and resolved from the link's own folder: out/a.bmp with the
    // target b.bmp leads to out/b.bmp.
    std::vector<std::pair<QByteArray, QByteArray>> symlinks;  // name, target
};

// Each test gets a fresh temporary folder; the program runs inside it, and trees of it let a test
// compare everything on disk before and after the program ran.
class RenderProgram : public ::testing::Test {
protected:
    // QTemporaryDir cannot remove names that are no UTF-8.
    void TearDown() override
    {
        // Errors are ignored, so cleaning up never fails a test.
        std::error_code ignored;
        std::filesystem::remove_all(QFile::encodeName(folder_.path()).toStdString(), ignored);
    }

    // The name is appended as bytes to the folder's encoded path, so names that are no UTF-8 reach
    // the file system unchanged.
    QByteArray path(const QByteArray& name) const { return QFile::encodeName(folder_.path()) + '/' + name; }

    // Returns the full path, so the program finds the file whatever folder it runs in.
    QByteArray write(const QByteArray& name, const QByteArray& contents) const
    {
        writeBytes(path(name), contents);
        return path(name);
    }

    void prepare(const StartingFiles& setup) const
    {
        for (const QByteArray& folder : setup.folders)
            ASSERT_EQ(::mkdir(path(folder).constData(), 0755), 0) << folder.toStdString();
        for (const QByteArray& composition : setup.compositions)
            write(composition, TwoRecords);
        for (const auto& [name, target] : setup.symlinks)
            ASSERT_EQ(::symlink(target.constData(), path(name).constData()), 0) << name.toStdString();
    }

    // Runs in the test's folder, so that names are given as a user types them.
    NativeResult run(const QByteArrayList& arguments, const QByteArray& standardInput = {}) const
    {
        // Standard input is empty unless given, and the program starts in the test's folder.
        NativeRun how;
        how.arguments = arguments;
        how.standardInput = standardInput;
        how.workingFolder = QFile::encodeName(folder_.path());
        return run(how);
    }

    // VELTRANE_RENDER_PROGRAM is the program's path given to the build; runNative starts it as
    // "how" describes and reports its exit, output and more.
    static NativeResult run(const NativeRun& how) { return runNative(VELTRANE_RENDER_PROGRAM, how); }

    Tree tree() const { return treeOf(QFile::encodeName(folder_.path())); }

    // Made when the fixture is constructed; every path of a test is built from it.
    QTemporaryDir folder_;
};

TEST_F(RenderProgram, WritesTheBitmapTheWindowSaves)
{
    const QByteArray input = write("card.veltrane", TwoRecords);
    // The output is an absolute path, so the test does not rely on the working folder.
    const NativeResult result = run({"-o", path("card.bmp"), input});
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    // A run that succeeds prints nothing at all on standard error.
    EXPECT_TRUE(result.standardError.isEmpty()) << result.standardError.toStdString();
    const QByteArray bytes = readBytes(path("card.bmp"));
    EXPECT_EQ(bytes, expectedPicture());
    // Independent of the core: the background, and the left column of the
    // horizontal record in its From colour (rows are stored bottom-up, blue first).
    ASSERT_EQ(bytes.size(), 750054);
    // A 500-wide row of 3-byte pixels is 1500 bytes, a multiple of 4 and so unpadded, and 500 rows
    // make 750000 of the file's 750054 bytes. Rows go bottom-up, so y 300 is stored row 199, and
    // pixel (300, 300) begins 199 * 1500 + 900 bytes after the header.
    const auto pixelAt = [&](int x, int y) {
        const qsizetype offset = BitmapHeaderSize + (499 - y) * 1500 + x * 3;
        return bytes.mid(offset, 3).toHex().toStdString();
    };
    // Each pixel is stored blue, green, red: the background "#102030" reads 30 20 10.
    EXPECT_EQ(pixelAt(300, 300), "302010");
    // The From colour "#FF0000" of Rect#0 reads 00 00 ff; y 10 lies inside its 50 rows.
    EXPECT_EQ(pixelAt(0, 10), "0000ff");
}

TEST_F(RenderProgram, PngHasTheSamePixels)
{
    const QByteArray input = write("card.veltrane", TwoRecords);
    const NativeResult result = run({"-o", path("card.png"), input});
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    QImage png;
    ASSERT_TRUE(png.loadFromData(readBytes(path("card.png")), "PNG"));
    QImage bitmap;
    ASSERT_TRUE(bitmap.loadFromData(expectedPicture(), "BMP"));
    // The PNG is marked sRGB and the bitmap is not; only the pixels are compared.
    png.setColorSpace(bitmap.colorSpace());
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), bitmap.convertToFormat(QImage::Format_RGB32));
}

// However many jobs share the cores, and so however many threads encode each
// picture, the files are the bytes one thread makes.
TEST_F(RenderProgram, PngBytesAreTheSameForEveryJobCount)
{
    // The project's example compositions, copied into the test folder so the program reads them as
    // a user's files.
    const QByteArrayList examples = {"clipped", "many", "sunset", "test-card"};
    QByteArrayList inputs;
    Tree expected;
    for (const QByteArray& name : examples) {
        const QByteArray source = VELTRANE_EXAMPLES_DIR "/" + name + ".veltrane";
        inputs << write(name + ".veltrane", readBytes(source));
        // The source path is decoded for Qt, while the copy the program reads is written by its
        // byte name.
        const Composition composition = ReadCompositionFile(QFile::decodeName(source));
        // PngOptions{1} encodes with a single thread; the result goes straight into the expected
        // tree under the picture's name.
        EncodeCompositionPicture(RenderComposition(composition), PictureFormat::Png, composition,
                                 expected[name + ".png"], PngOptions{1});
    }
    // 15 jobs for 4 compositions also covers more jobs than the batch has pictures.
    for (const char* jobCount : {"1", "2", "3", "15"}) {
        const QByteArray jobs(jobCount);
        const QByteArray folder = "out-" + jobs;
        const NativeResult result = run(QByteArrayList{"-q", "-j", jobs, "--outdir", folder, "--format", "png"} + inputs);
        ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        // The whole output folder is compared, so any temporary or extra file left there fails
        // too.
        EXPECT_EQ(treeOf(path(folder)), expected) << "-j " << jobs.toStdString();
    }
    // Alone, a picture has every core to itself.
    const NativeResult alone = run({"-o", path("alone.png"), inputs[1]});
    ASSERT_EQ(alone.exitCode, 0) << alone.standardError.toStdString();
    EXPECT_EQ(readBytes(path("alone.png")), expected["many.png"]);
}

TEST_F(RenderProgram, ReadsStandardInputAndWritesStandardOutput)
{
    // "-" as the input reads standard input, which needs -o; "-o -" writes to standard output, and
    // with no extension the picture is BMP.
    const NativeResult result = run({"-o", "-", "-"}, TwoRecords);
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    EXPECT_EQ(result.standardOutput, expectedPicture());
}

// A PNG carries its composition: rendered again from the PNG, named as a
// file under any name or given on standard input, it gives the same picture
// and the same PNG, byte for byte.
TEST_F(RenderProgram, APngItWroteRendersAgainAsItsComposition)
{
    const QByteArray input = write("card.veltrane", TwoRecords);
    // The PNG embeds TwoRecords' composition, so its bytes must equal what expectedPicture builds
    // for PNG.
    ASSERT_EQ(run({"-o", path("card.png"), input}).exitCode, 0);
    const QByteArray png = readBytes(path("card.png"));
    EXPECT_EQ(png, expectedPicture(PictureFormat::Png));
    // A second run of the same composition must give identical bytes, so nothing in the PNG varies
    // from run to run.
    ASSERT_EQ(run({"-o", path("again.png"), input}).exitCode, 0);
    EXPECT_EQ(readBytes(path("again.png")), png) << "the same bytes on every run";

    // The same bytes under a name without .png: the program must recognise the PNG by its
    // contents.
    write("card.dat", png);
    for (const QByteArray& name : {QByteArray("card.png"), QByteArray("card.dat")}) {
        // Relative names resolve in the test folder the program runs in.
        const NativeResult bitmap = run({"-o", "from-png.bmp", name});
        ASSERT_EQ(bitmap.exitCode, 0) << bitmap.standardError.toStdString();
        EXPECT_EQ(readBytes(path("from-png.bmp")), expectedPicture()) << name.toStdString();
        // PNG from PNG must give back the same bytes, so the embedded composition survives the
        // round trip unchanged.
        ASSERT_EQ(run({"-o", "from-png.png", name}).exitCode, 0);
        EXPECT_EQ(readBytes(path("from-png.png")), png) << name.toStdString();
    }
    // Piped in, the PNG is read again as its composition, and the output "-" gives BMP.
    const NativeResult piped = run({"-o", "-", "-"}, png);
    ASSERT_EQ(piped.exitCode, 0) << piped.standardError.toStdString();
    EXPECT_EQ(piped.standardOutput, expectedPicture());
}

// Reading stops short of nothing a pipe delivers: the writer of a picture
// larger than the pipe holds ends well, and so does its pipeline.
TEST_F(RenderProgram, APngPipedInIsReadToItsEnd)
{
    // More bytes after the picture than a pipe holds at once.
    write("large.png", expectedPicture(PictureFormat::Png) + QByteArray(1024 * 1024, '\0'));
    NativeRun how;
    // bash runs cat and the program as one pipeline; with pipefail its status is non-zero if
    // either fails, so cat failing on a pipe closed before all its bytes were read fails the test
    // even when the program exits 0.
    how.arguments = {"-o", "pipefail", "-c", QByteArray("cat large.png | ") + VELTRANE_RENDER_PROGRAM + " -o out.bmp -"};
    how.workingFolder = QFile::encodeName(folder_.path());
    const NativeResult result = runNative("/bin/bash", how);
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    // The zero bytes after the PNG leave the picture as it was.
    EXPECT_EQ(readBytes(path("out.bmp")), expectedPicture());
}

TEST_F(RenderProgram, APngWithoutACompositionIsRefusedWithItsOwnMessage)
{
    // An empty Composition encoded with EncodePicture rather than EncodeCompositionPicture is a
    // valid PNG carrying no composition.
    Composition composition;
    write("photo.png", EncodePicture(RenderComposition(composition), PictureFormat::Png));
    const NativeResult named = run({"-o", "out.bmp", "photo.png"});
    // Exit code 1 marks an input that failed, unlike 2 for a refused command line.
    EXPECT_EQ(named.exitCode, 1);
    EXPECT_EQ(named.standardError, "veltrane-render: photo.png: is a PNG picture without a Veltrane composition\n");
    const NativeResult piped = run({"-o", "out.bmp", "-"}, readBytes(path("photo.png")));
    EXPECT_EQ(piped.exitCode, 1);
    // For standard input the message says "standard input" where a file name would stand.
    EXPECT_EQ(piped.standardError, "veltrane-render: standard input: is a PNG picture without a Veltrane composition\n");
    // Neither run created the output file.
    EXPECT_FALSE(QFile::exists(QFile::decodeName(path("out.bmp"))));
}

// The picture of a PNG would go beside it under its own name.
TEST_F(RenderProgram, APngIsNotReplacedByItsOwnPicture)
{
    const QByteArray input = write("card.veltrane", TwoRecords);
    ASSERT_EQ(run({"-o", path("card.png"), input}).exitCode, 0);
    const QByteArray png = readBytes(path("card.png"));
    // Without -o the picture of card.png would go beside it as card.png again: refused as a usage
    // error (2), with the PNG's bytes untouched.
    const NativeResult result = run({"--format", "png", "card.png"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.standardError.contains("would replace the composition itself")) << result.standardError.toStdString();
    EXPECT_EQ(readBytes(path("card.png")), png);
}

TEST_F(RenderProgram, PngcheckShowsTheComposition)
{
    const QString pngcheck = QStandardPaths::findExecutable(QStringLiteral("pngcheck"));
    if (pngcheck.isEmpty())
        GTEST_SKIP() << "pngcheck is not installed";
    const QByteArray input = write("card.veltrane", TwoRecords);
    // An unusual size, so the check does not depend on the default.
    ASSERT_EQ(run({"-s", "333x777", "-o", path("card.png"), input}).exitCode, 0);
    QProcess check;
    check.start(pngcheck, {QStringLiteral("-v"), QFile::decodeName(path("card.png"))});
    // Waits at most 60 seconds for pngcheck.
    ASSERT_TRUE(check.waitForFinished(60000));
    const QString report = QString::fromUtf8(check.readAllStandardOutput());
    EXPECT_EQ(check.exitCode(), 0) << report.toStdString();
    // Offset 0x25 is 37: the 8-byte PNG signature plus the 25 bytes of IHDR (4 length, 4 type, 13
    // data, 4 CRC), so the composition's iTXt chunk comes right after IHDR.
    EXPECT_TRUE(report.contains(QStringLiteral("chunk iTXt at offset 0x00025")) &&
                report.contains(QStringLiteral("keyword: Veltrane composition")) &&
                report.contains(QStringLiteral("compressed, no language tag")))
        << report.toStdString();
}

TEST_F(RenderProgram, ARecordThatCannotBeDrawnIsNamedAndNothingIsWritten)
{
    const QByteArray input = write("broken.veltrane", ZeroWidthSecond);
    const NativeResult result = run({"-o", path("broken.bmp"), input});
    EXPECT_EQ(result.exitCode, 1);
    // Records are named by their index from 0 and by their name, so the second one, "sky", is
    // rectangles[1].
    EXPECT_TRUE(result.standardError.contains("rectangles[1] (\"sky\") cannot be drawn"))
        << result.standardError.toStdString();
    EXPECT_FALSE(QFile::exists(QFile::decodeName(path("broken.bmp"))));
}

TEST_F(RenderProgram, DrawsThePictureAtTheSizeAsked)
{
    const QByteArray input = write("card.veltrane", TwoRecords);
    // The same composition expectedPicture builds, drawn here at 333 by 777 for the expected BMP.
    Composition composition;
    composition.background = 0x302010;
    composition.rectangles = {{"Rect#0", {0, 0, 100, 50, Horizontal, 0x0000FF, 0xFF0000}},
                              {"Rect#1", {450, 450, 550, 550, Diamond1, 0x00FF00, 0xFFFFFF}}};

    ASSERT_EQ(run({"-s", "333x777", "-o", path("odd.bmp"), input}).exitCode, 0);
    EXPECT_EQ(readBytes(path("odd.bmp")), EncodePicture(RenderComposition(composition, {333, 777}), PictureFormat::Bmp));

    const NativeResult wide = run({"--size=1920x1080", "-o", path("wide.png"), input});
    ASSERT_EQ(wide.exitCode, 0) << wide.standardError.toStdString();
    QImage png;
    ASSERT_TRUE(png.loadFromData(readBytes(path("wide.png")), "PNG"));
    EXPECT_EQ(png.size(), QSize(1920, 1080));
    // The Horizontal record's left column, x 0, y 0 to 50 mapped: rows 0 to 107.
    EXPECT_EQ(png.pixel(0, 107), qRgb(0xFF, 0, 0));
    EXPECT_EQ(png.pixel(0, 108), qRgb(0x10, 0x20, 0x30));

    // Asking for 500x500 outright gives the same bytes as giving no --size.
    ASSERT_EQ(run({"--size", "500x500", "-o", path("same.bmp"), input}).exitCode, 0);
    EXPECT_EQ(readBytes(path("same.bmp")), expectedPicture());
}

// A record 1 wide at 500 maps to no width at 100 x 100: the error names the size.
TEST_F(RenderProgram, ARecordThatMapsToNoWidthNamesTheSize)
{
    QByteArray narrow = TwoRecords;
    // Rect#0 becomes 1 unit wide at x 10; at the default 500 wide that is one pixel, so the first
    // run succeeds.
    narrow.replace(R"("x": 0, "y": 0, "width": 100)", R"("x": 10, "y": 0, "width": 1)");
    const QByteArray input = write("narrow.veltrane", narrow);
    ASSERT_EQ(run({"-o", path("narrow.bmp"), input}).exitCode, 0);
    // At 100 wide one unit maps to a fifth of a pixel; the message names the size, since the same
    // record draws at others.
    const NativeResult result = run({"-s", "100x100", "-o", path("small.bmp"), input});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.standardError.contains(
        "rectangles[0] (\"Rect#0\") cannot be drawn at 100x100: a horizontal or diamond fill needs a width above 0"))
        << result.standardError.toStdString();
    EXPECT_FALSE(QFile::exists(QFile::decodeName(path("small.bmp"))));
}

TEST_F(RenderProgram, AnInvalidFileIsReportedAndNothingIsWritten)
{
    QByteArray unknownStyle = TwoRecords;
    // "diamond3" is not among the styles the format takes.
    unknownStyle.replace("diamond1", "diamond3");
    QByteArray notUtf8 = TwoRecords;
    // The byte 0xFF can never occur in UTF-8.
    notUtf8.replace("Rect#1", "Rect\xFF");
    const struct {
        const char* name;
        QByteArray contents;
        const char* message;
    } cases[] = {
        {"an unknown style", unknownStyle, "rectangles[1].style"},
        {"an empty file", "", "the file is empty"},
        {"a file cut short", TwoRecords.left(TwoRecords.indexOf("\"style\"")), "the file ends too early"},
        {"a byte that is not UTF-8", notUtf8, "expected UTF-8 text"},
        {"several megabytes", QByteArray(3 * 1024 * 1024, ' '), "at most 1048576 bytes"},
    };
    for (const auto& c : cases) {
        // Each case overwrites the same input, and each checks that bad.bmp was never created.
        const QByteArray input = write("bad.veltrane", c.contents);
        const NativeResult result = run({"-o", path("bad.bmp"), input});
        EXPECT_EQ(result.exitCode, 1) << c.name;
        EXPECT_TRUE(result.standardError.contains("bad.veltrane")) << c.name << ": " << result.standardError.toStdString();
        EXPECT_TRUE(result.standardError.contains(c.message)) << c.name << ": " << result.standardError.toStdString();
        EXPECT_FALSE(QFile::exists(QFile::decodeName(path("bad.bmp")))) << c.name;
    }
}

TEST_F(RenderProgram, OneBadInputDoesNotStopTheBatch)
{
    // Two of the four fail differently: b has a record that cannot be drawn, and missing.veltrane
    // does not exist.
    const QByteArrayList inputs = {write("a.veltrane", TwoRecords), write("b.veltrane", ZeroWidthSecond),
                                   write("c.veltrane", TwoRecords), path("missing.veltrane")};
    // The output folder does not exist beforehand; the program makes it.
    const NativeResult result = run(QByteArrayList{"-j", "2", "--outdir", path("out")} + inputs);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.standardError.contains("b.veltrane")) << result.standardError.toStdString();
    EXPECT_TRUE(result.standardError.contains("missing.veltrane")) << result.standardError.toStdString();
    // Piped, the batch prints no progress: one line per failure.
    EXPECT_EQ(result.standardError.count('\n'), 2) << result.standardError.toStdString();
    // entryList sorts by name, so the two pictures list as a.bmp then c.bmp.
    EXPECT_EQ(QDir(QFile::decodeName(path("out"))).entryList(QDir::Files), QStringList({"a.bmp", "c.bmp"}));
}

TEST_F(RenderProgram, TheOutputFolderIsMadeWhenMissingAndReportedWhenItCannotBe)
{
    const QByteArray input = write("a.veltrane", TwoRecords);
    // Both missing levels, new and new/folder, are made.
    const NativeResult made = run({"--outdir", path("new/folder"), input});
    EXPECT_EQ(made.exitCode, 0) << made.standardError.toStdString();
    EXPECT_EQ(readBytes(path("new/folder/a.bmp")), expectedPicture());

    write("plain-file", "not a folder");
    // A path under a regular file cannot become a folder, so the program exits 1 and names the
    // folder it could not create.
    const NativeResult refused = run({"--outdir", path("plain-file/folder"), input});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.standardError.contains("cannot create the folder")) << refused.standardError.toStdString();
}

TEST_F(RenderProgram, APipeGetsThePictureStraightAndIsKept)
{
    const QByteArray input = write("a.veltrane", TwoRecords);
    const QByteArray fifo = path("pipe");
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    QByteArray received;
    // Opening a FIFO for reading waits until a writer opens it, so the reader runs in its own
    // thread while the program runs.
    std::thread reader([&] { received = readBytes(fifo); });
    // --format is needed because "pipe" has no extension.
    const NativeResult result = run({"-o", fifo, "--format", "bmp", input});
    // join returns once the program has closed its end, so received holds everything written.
    reader.join();
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    EXPECT_EQ(received, expectedPicture());
    struct stat status {};
    ASSERT_EQ(::stat(fifo.constData(), &status), 0);
    // The FIFO is still a FIFO: the picture went through it and no regular file took its name.
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST_F(RenderProgram, APipeThatNobodyReadsIsRefusedAtOnce)
{
    const QByteArray input = write("a.veltrane", TwoRecords);
    const QByteArray fifo = path("pipe");
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // No one opens the FIFO for reading here; the program must end with exit 1 rather than wait,
    // and the FIFO stays.
    const NativeResult result = run({"-o", fifo, "--format", "bmp", input});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.standardError.contains("no process reads from it")) << result.standardError.toStdString();
    struct stat status {};
    ASSERT_EQ(::stat(fifo.constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST_F(RenderProgram, HelpVersionAndUsageErrors)
{
    const NativeResult help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.standardOutput.startsWith("Usage: veltrane-render")) << help.standardOutput.toStdString();
    const NativeResult version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.standardOutput, "veltrane-render 1.0\n");
    // An unknown option gives exit 2, nothing on standard output and the usage on standard error.
    const NativeResult wrong = run({"--frobnicate"});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_TRUE(wrong.standardOutput.isEmpty());
    EXPECT_TRUE(wrong.standardError.contains("Usage: veltrane-render")) << wrong.standardError.toStdString();
    // The running program refuses a bad size as ParseRenderOptions does, quoting the value.
    const NativeResult badSize = run({"--size", "0x10", "a.veltrane"});
    EXPECT_EQ(badSize.exitCode, 2);
    EXPECT_TRUE(badSize.standardError.contains("'0x10'")) << badSize.standardError.toStdString();
}

// Command lines that would replace what the user has, or write a picture
// under a misleading name: refused as usage errors, and nothing on disk changes.
struct RefusedCase {
    const char* name;
    StartingFiles setup;
    QByteArrayList arguments;
    const char* message;
};

// Gtest prints the parameter with this, so a failing case shows by its name.
void PrintTo(const RefusedCase& c, std::ostream* out)
{
    *out << c.name;
}

// Each case gets a fresh folder of its own from the fixture.
class RefusedCommandLines : public RenderProgram, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedCommandLines, ChangeNothingAndSayWhy)
{
    prepare(GetParam().setup);
    // The tree is taken after setup, so only what the program changes counts.
    const Tree before = tree();
    const NativeResult result = run(GetParam().arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.standardError.startsWith(QByteArray("veltrane-render: ") + GetParam().message))
        << result.standardError.toStdString();
    EXPECT_TRUE(result.standardOutput.isEmpty());
    // The whole folder is compared, contents and symlink targets alike.
    EXPECT_EQ(tree(), before) << describe(tree());
}

// Symlinks make different names reach one file: "here" leads to ".", so here/sunset.veltrane is
// sunset.veltrane; "jump" leads to deep/inner, so jump/.. is deep and jump/../card.veltrane is
// deep/card.veltrane; out/a.bmp leading to b.bmp puts a's picture on b's. Comparing names as text
// would miss each of these.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCommandLines,
    ::testing::Values(
        RefusedCase{"output is a symlink to the composition",
                    {{}, {"sunset.veltrane"}, {{"link.bmp", "sunset.veltrane"}}},
                    {"-o", "link.bmp", "sunset.veltrane"},
                    "the picture of 'sunset.veltrane' would replace the composition itself ('link.bmp')"},
        RefusedCase{"output through a symlinked folder",
                    {{}, {"sunset.veltrane"}, {{"here", "."}}},
                    {"-o", "here/sunset.veltrane", "--format", "bmp", "sunset.veltrane"},
                    "the picture of 'sunset.veltrane' would replace the composition itself"},
        RefusedCase{"input is a symlink to the output",
                    {{}, {"sunset.veltrane"}, {{"link.veltrane", "sunset.veltrane"}}},
                    {"-o", "sunset.veltrane", "--format", "bmp", "link.veltrane"},
                    "the picture of 'link.veltrane' would replace the composition itself"},
        RefusedCase{"dot-dot after a symlinked folder",
                    {{"deep", "deep/inner"}, {"deep/card.veltrane"}, {{"jump", "deep/inner"}}},
                    {"-o", "jump/../card.veltrane", "--format", "bmp", "deep/card.veltrane"},
                    "the picture of 'deep/card.veltrane' would replace the composition itself"},
        RefusedCase{"two pictures meeting through a symlinked folder",
                    {{"cards"}, {"cards/card.veltrane"}, {{"alias", "cards"}}},
                    {"cards/card.veltrane", "alias/card.veltrane"},
                    "the pictures of 'cards/card.veltrane' and 'alias/card.veltrane' would both be written to "
                    "'alias/card.bmp'"},
        RefusedCase{"two pictures meeting through a symlink in the output folder",
                    {{"out"}, {"a.veltrane", "b.veltrane"}, {{"out/a.bmp", "b.bmp"}}},
                    {"--outdir", "out", "a.veltrane", "b.veltrane"},
                    "the pictures of 'a.veltrane' and 'b.veltrane' would both be written to 'out/b.bmp'"},
        RefusedCase{"a picture over another composition through a symlink",
                    {{"out"}, {"a.veltrane", "b.veltrane"}, {{"out/a.bmp", "../b.veltrane"}}},
                    {"--outdir", "out", "a.veltrane", "b.veltrane"},
                    "the picture of 'a.veltrane' ('out/a.bmp') would replace the composition 'b.veltrane'"},
        RefusedCase{"an empty output name", {{}, {"sunset.veltrane"}, {}}, {"-o", "", "sunset.veltrane"},
                    "-o needs a name"},
        RefusedCase{"an empty folder name", {{}, {"sunset.veltrane"}, {}}, {"--outdir", "", "sunset.veltrane"},
                    "--outdir needs a name"},
        RefusedCase{"a JPEG name", {{}, {"sunset.veltrane"}, {}}, {"-o", "sunset.jpg", "sunset.veltrane"},
                    "'sunset.jpg' ends in neither .bmp nor .png: give --format bmp or --format png"}),
    NamedAfterCase);

// Linux file names are bytes: names that are no UTF-8 reach the same files.
struct ByteNameCase {
    const char* name;
    QByteArrayList compositions;
    QByteArrayList arguments;
    QByteArray picture;  // the file that must hold the picture
    PictureFormat format;
};

void PrintTo(const ByteNameCase& c, std::ostream* out)
{
    *out << c.name;
}

class ByteNames : public RenderProgram, public ::testing::WithParamInterface<ByteNameCase> {};

TEST_P(ByteNames, ReachExactlyTheFilesNamed)
{
    // Only compositions are made; no folders or symlinks.
    prepare({{}, GetParam().compositions, {}});
    const NativeResult result = run(GetParam().arguments);
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    Tree expected;
    for (const QByteArray& composition : GetParam().compositions)
        expected[composition] = TwoRecords;
    // A picture inside a folder adds that folder's entry with its slash, so a picture at D/a.bmp
    // adds "D/" too.
    if (GetParam().picture.contains('/'))
        expected[GetParam().picture.left(GetParam().picture.indexOf('/') + 1)] = {};
    expected[GetParam().picture] = expectedPicture(GetParam().format);
    // Exact equality shows that no file was made under a differently encoded name.
    EXPECT_EQ(tree(), expected) << describe(tree());
}

// Bytes that are no UTF-8 appear in input names, in the output folder and in a PNG output name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ByteNames,
    ::testing::Values(
        ByteNameCase{"input beside its picture", {"\xFF\xFE.veltrane"}, {"\xFF\xFE.veltrane"}, "\xFF\xFE.bmp",
                     PictureFormat::Bmp},
        ByteNameCase{"output folder", {"a.veltrane"}, {"--outdir", "o\xFF" "d", "a.veltrane"}, "o\xFF" "d/a.bmp",
                     PictureFormat::Bmp},
        ByteNameCase{"input into output folder", {"\xFF\xFE.veltrane"}, {"--outdir", "o\xFF" "d", "\xFF\xFE.veltrane"},
                     "o\xFF" "d/\xFF\xFE.bmp", PictureFormat::Bmp},
        ByteNameCase{"output file", {"a.veltrane"}, {"-o", "\xE9t\xE9.png", "a.veltrane"}, "\xE9t\xE9.png",
                     PictureFormat::Png}),
    NamedAfterCase);

TEST_F(RenderProgram, NamesInMessagesAreEscapedOnOneLine)
{
    // The name holds control bytes and a newline; the message shows each as an escape, so it stays
    // one line and passes none of them raw to the terminal.
    const NativeResult result = run({"-o", "x.bmp", "\xFF\x1B[31m\n.veltrane"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.standardError,
              "veltrane-render: \\xFF\\u001B[31m\\n.veltrane: cannot read the file: No such file or directory\n");
}

// Invisible, line-breaking and direction-changing characters, from the file
// and from its name, are shown as the window shows them.
TEST_F(RenderProgram, HiddenCharactersInMessagesAreShownAsEscapes)
{
    write("key.veltrane", R"({"format": "veltrane-composition", "a\u2028b": 1})");
    NativeResult result = run({"-o", "x.bmp", "key.veltrane"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.standardError,
              "veltrane-render: key.veltrane: a\\u2028b: unknown key; expected only format, version, background, "
              "rectangles, $schema\n");
    result = run({"-o", "x.bmp", "abc\xE2\x80\xAE" "FEDCBA.veltrane"});
    EXPECT_EQ(result.standardError,
              "veltrane-render: abc\\u202EFEDCBA.veltrane: cannot read the file: No such file or directory\n");
}

// A write that fails is reported as "<program>: <file>: <cause>", with the
// cause the system gave, and leaves nothing behind.
struct DiskFailure {
    const char* name;
    bool readOnly;
    const char* cause;
};

void PrintTo(const DiskFailure& c, std::ostream* out)
{
    *out << c.name;
}

class WritesThatFail : public RenderProgram, public ::testing::WithParamInterface<DiskFailure> {};

TEST_P(WritesThatFail, NameTheFileAndTheCause)
{
    // The mount point sits inside the test folder; 64 KiB cannot hold the 750054-byte picture, so
    // the "full" case runs out of space.
    const QByteArray disk = path("disk");
    ASSERT_EQ(::mkdir(disk.constData(), 0755), 0);
    TmpfsMount mount(QFile::decodeName(disk), "size=64k");
    // Mounting needs privileges; without them the test is skipped rather than failed.
    if (!mount.mounted()) {
        GTEST_SKIP() << "cannot mount a tmpfs here (" << mount.failure() << "); that needs root";
    }
    // The old file is written before any read-only remount, so both cases start with it.
    writeBytes(disk + "/old.bmp", "old picture");
    if (GetParam().readOnly) {
        ASSERT_TRUE(mount.remountReadOnly());
    }
    const QByteArray input = write("a.veltrane", TwoRecords);
    // A relative name, so the message quotes disk/old.bmp as typed.
    const NativeResult result = run({"-o", "disk/old.bmp", input});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.standardError, QByteArray("veltrane-render: disk/old.bmp: ") + GetParam().cause + '\n');
    // Only the old file remains, with its old contents: the failed write left no temporary file
    // and did not empty the old one.
    EXPECT_EQ(treeOf(disk), (Tree{{"old.bmp", "old picture"}})) << describe(treeOf(disk));
}

INSTANTIATE_TEST_SUITE_P(Disks, WritesThatFail,
                         ::testing::Values(DiskFailure{"full", false, "No space left on device"},
                                           DiskFailure{"read only", true, "Read-only file system"}),
                         NamedAfterCase);

// A folder that takes no new file is named, not the file, which may well be
// writable itself.
TEST_F(RenderProgram, AFolderThatTakesNoNewFileIsNamed)
{
    const QByteArray input = write("a.veltrane", TwoRecords);
    const QByteArray disk = path("disk");
    ASSERT_EQ(::mkdir(disk.constData(), 0755), 0);
    TmpfsMount mount(QFile::decodeName(disk), "size=64k");
    if (!mount.mounted()) {
        GTEST_SKIP() << "cannot mount a tmpfs here (" << mount.failure() << "); that needs root";
    }
    // Read-only from the start, so no file yet exists to be named.
    ASSERT_TRUE(mount.remountReadOnly());
    const NativeResult result = run({"-o", "disk/new.bmp", input});
    EXPECT_EQ(result.exitCode, 1);
    // The folder is named with a trailing slash, followed by the system's cause.
    EXPECT_EQ(result.standardError, "veltrane-render: cannot create a file in disk/: Read-only file system\n");
    EXPECT_EQ(treeOf(disk), Tree{}) << describe(treeOf(disk));
}

// Root writes anywhere, so the read-only folder is tried as nobody.
TEST_F(RenderProgram, AFolderThisUserMayNotWriteIntoIsNamed)
{
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    // The program, run as root, would write into the folder, so the test needs root to become
    // another user through setpriv.
    if (::geteuid() != 0 || setpriv.isEmpty()) {
        GTEST_SKIP() << "needs root and setpriv to run as nobody";
    }
    // Opens the test folder to other users, so uid 65534 can reach ro and read the composition.
    ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()).constData(), 0755), 0);
    const QByteArray input = write("a.veltrane", TwoRecords);
    ASSERT_EQ(::mkdir(path("ro").constData(), 0755), 0);
    write("ro/pic.bmp", "old picture");
    // The file itself is writable by everyone; only the folder, 0755 and made by root, refuses new
    // files, and that folder is what the message must name.
    ASSERT_EQ(::chmod(path("ro/pic.bmp").constData(), 0666), 0);
    NativeRun how;
    // setpriv takes uid and gid 65534 with no supplementary groups, then runs the program with its
    // arguments.
    how.arguments = {"--reuid=65534", "--regid=65534", "--clear-groups", VELTRANE_RENDER_PROGRAM, "-o", "ro/pic.bmp",
                     input};
    how.workingFolder = QFile::encodeName(folder_.path());
    const NativeResult result = runNative(QFile::encodeName(setpriv).constData(), how);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.standardError, "veltrane-render: cannot create a file in ro/: Permission denied\n");
    EXPECT_EQ(treeOf(path("ro")), (Tree{{"pic.bmp", "old picture"}})) << describe(treeOf(path("ro")));
}

// Under strace: the picture is synced before it takes its name and its
// folder after, so that a picture reported written survives a power cut.
TEST_F(RenderProgram, SyncsThePictureAndThenItsFolder)
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty()) {
        GTEST_SKIP() << "strace is not installed";
    }
    const QByteArray input = write("a.veltrane", TwoRecords);
    write("pic.bmp", "old picture");
    NativeRun how;
    // strace follows forked processes (-f), writes the trace to a file so the program's standard
    // error stays apart, and records only sync and rename calls.
    how.arguments = {"-f", "-o", path("trace"), "-e", "trace=fsync,fdatasync,syncfs,sync,rename,renameat,renameat2",
                     VELTRANE_RENDER_PROGRAM, "-o", "pic.bmp", input};
    how.workingFolder = QFile::encodeName(folder_.path());
    const NativeResult result = runNative(QFile::encodeName(strace).constData(), how);
    // Where ptrace is forbidden strace fails with a message naming it, and the test is skipped.
    if (result.exitCode != 0 && result.standardError.contains("ptrace")) {
        GTEST_SKIP() << "ptrace is not allowed here: " << result.standardError.toStdString();
    }
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    EXPECT_EQ(readBytes(path("pic.bmp")), expectedPicture());
    // "1234  renameat(3, ".veltrane-x", 3, "pic.bmp") = 0" and the like.
    QStringList calls;
    for (const QByteArray& line : readBytes(path("trace")).split('\n')) {
        // With -f each trace line starts with a process id and a space; section from field 1 drops
        // it, leaving e.g. "renameat(3, ...) = 0". Lines starting "+++" report a process ending
        // and are dropped.
        const QString call = QString::fromUtf8(line).section(QLatin1Char(' '), 1).trimmed();
        if (!call.isEmpty() && !call.startsWith(QLatin1String("+++")))
            calls << call;
    }
    // A successful rename onto pic.bmp; capture 1 is the source folder's descriptor and capture 2
    // the target folder's.
    static const QRegularExpression rename(QStringLiteral(R"(^renameat2?\((\d+), "[^"]+", (\d+), "pic\.bmp".*= 0$)"));
    static const QRegularExpression sync(QStringLiteral(R"(^fsync\((\d+)\)\s*= 0$)"));
    const auto renamed = std::find_if(calls.cbegin(), calls.cend(), [](const QString& call) { return rename.match(call).hasMatch(); });
    ASSERT_NE(renamed, calls.cend()) << calls.join(QLatin1Char('\n')).toStdString();
    // The folder is known only by its descriptor, so the later fsync must use that number.
    const QString folder = rename.match(*renamed).captured(2);
    const QStringList before(calls.cbegin(), renamed);
    const QStringList after(renamed + 1, calls.cend());
    const QString folderSync = QStringLiteral("fsync(%1) = 0").arg(folder);
    // A successful fsync of a descriptor other than the folder's, before the rename, stands for
    // syncing the picture's contents.
    EXPECT_TRUE(std::any_of(before.cbegin(), before.cend(), [&](const QString& call) {
        const QRegularExpressionMatch match = sync.match(call);
        return match.hasMatch() && match.captured(1) != folder;
    })) << "the picture was not synced before the rename:\n" << calls.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(std::any_of(after.cbegin(), after.cend(), [&](const QString& call) {
        // simplified collapses the spaces strace puts before "=", e.g. "fsync(3)    = 0" becomes
        // "fsync(3) = 0".
        return call.simplified() == folderSync;
    })) << "its folder was not synced after the rename:\n" << calls.join(QLatin1Char('\n')).toStdString();
    // syncfs would flush the whole file system; only the file and its folder are to be synced.
    EXPECT_FALSE(calls.join(QLatin1Char('\n')).contains(QLatin1String("syncfs")));
}

// The picture replaces a file as the window's Save does.
TEST_F(RenderProgram, ReplacesFilesAsTheWindowSaves)
{
    const QByteArray input = write("a.veltrane", TwoRecords);
    write("real.bmp", "old");
    // link.bmp leads to real.bmp, and dangling.bmp to made.bmp, which does not exist yet.
    ASSERT_EQ(::symlink("real.bmp", path("link.bmp").constData()), 0);
    ASSERT_EQ(::symlink("made.bmp", path("dangling.bmp").constData()), 0);
    write("shared.bmp", "old");
    // shared.bmp and other-name.bmp are two names of one file.
    ASSERT_EQ(::link(path("shared.bmp").constData(), path("other-name.bmp").constData()), 0);
    write("theirs.bmp", "old");
    ASSERT_EQ(::chmod(path("theirs.bmp").constData(), 0640), 0);
    // Giving the file to uid 65534 works only with privileges; without them ownership is not
    // checked below.
    const bool root = ::chown(path("theirs.bmp").constData(), 65534, 65534) == 0;

    for (const char* output : {"link.bmp", "dangling.bmp", "shared.bmp", "theirs.bmp"}) {
        const NativeResult result = run({"-o", output, input});
        EXPECT_EQ(result.exitCode, 0) << output << ": " << result.standardError.toStdString();
    }
    const Tree after = tree();
    const QByteArray picture = expectedPicture();
    // link.bmp stays a link and real.bmp holds the picture; the missing made.bmp is created
    // through dangling.bmp; shared.bmp holds the picture while other-name.bmp keeps "old", as when
    // a new file is renamed over one name of a hard link; theirs.bmp holds the picture.
    EXPECT_EQ(after, (Tree{{"a.veltrane", TwoRecords},
                           {"real.bmp", picture},
                           {"link.bmp", "-> real.bmp"},
                           {"made.bmp", picture},
                           {"dangling.bmp", "-> made.bmp"},
                           {"shared.bmp", picture},
                           {"other-name.bmp", "old"},
                           {"theirs.bmp", picture}}))
        << describe(after);
    struct stat status {};
    ASSERT_EQ(::stat(path("theirs.bmp").constData(), &status), 0);
    // The new file keeps the old file's permission bits, 0640.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(status.st_uid, 65534u);
        EXPECT_EQ(status.st_gid, 65534u);
    }
}

// The new file is made under a short name of its own, so that a name as long
// as a folder allows can be replaced too.
TEST_F(RenderProgram, ReplacesAFileWhoseNameIsAsLongAsAllowed)
{
    const QByteArray input = write("a.veltrane", TwoRecords);
    // NAME_MAX is 255 on Linux, so the name is 251 n's and ".bmp", as long as one entry may be; no
    // longer name can be made from it in the same folder.
    const QByteArray longest = QByteArray(NAME_MAX - 4, 'n') + ".bmp";
    write(longest, "old");
    const NativeResult result = run({"-o", longest, input});
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    // Exactly two entries remain, so no temporary file outlived the run.
    EXPECT_EQ(describe(tree()), "a.veltrane; " + longest.toStdString() + "; ");
    // EXPECT_TRUE rather than EXPECT_EQ keeps a failure from printing two 750054-byte values.
    EXPECT_TRUE(readBytes(path(longest)) == expectedPicture()) << "the old file was not replaced";
}

TEST_F(RenderProgram, RefusesToReplaceWhatIsNoFile)
{
    const QByteArray input = write("a.veltrane", TwoRecords);
    // A folder under a picture's name.
    ASSERT_EQ(::mkdir(path("folder.bmp").constData(), 0755), 0);
    // A symlink to itself, which the system cannot resolve.
    ASSERT_EQ(::symlink("loop.bmp", path("loop.bmp").constData()), 0);
    const Tree before = tree();
    for (const auto& [output, cause] : {std::pair<QByteArray, QByteArray>{"folder.bmp", "is a folder"},
                                        {"loop.bmp", "Too many levels of symbolic links"}}) {
        const NativeResult result = run({"-o", output, input});
        EXPECT_EQ(result.exitCode, 1);
        // Exit 1 with the program's wording for the folder and the system's cause for the loop.
        EXPECT_EQ(result.standardError, "veltrane-render: " + output + ": " + cause + '\n');
    }
    EXPECT_EQ(tree(), before) << describe(tree());
}

// Picture bytes on a terminal garble it and can change its settings.
TEST_F(RenderProgram, NeverWritesThePictureToATerminal)
{
    const QByteArray input = write("a.veltrane", TwoRecords);
    const struct {
        QByteArrayList arguments;
        int exitCode;
        QByteArray message;
    } cases[] = {
        {{"-o", "-", input}, 2, "veltrane-render: standard output is a terminal: redirect the picture to a file or "
                                "pipe it to a program, or name a file with -o\n"},
        {{"-o", "/dev/stdout", "--format", "bmp", input}, 1,
         "veltrane-render: /dev/stdout: is a terminal; redirect the picture to a file or pipe it to a program\n"},
    };
    // "-o -" to a terminal is refused as a usage error (2); /dev/stdout is an ordinary name that
    // leads to the terminal, so it is reported by that name with exit 1.
    for (const auto& c : cases) {
        NativeRun how;
        how.arguments = c.arguments;
        // Only standard output is a terminal.
        how.standardOutput = StandardStream::Terminal;
        const NativeResult result = run(how);
        EXPECT_EQ(result.exitCode, c.exitCode) << shown(c.arguments);
        EXPECT_TRUE(result.standardError.startsWith(c.message)) << result.standardError.toStdString();
        // In neither case do picture bytes reach the terminal.
        EXPECT_TRUE(result.standardOutput.isEmpty()) << shown(c.arguments);
    }
}

// On a terminal a batch counts what it wrote and what failed; -q leaves only
// the failures.
TEST_F(RenderProgram, ProgressCountsFailuresApartAndQuietSilencesIt)
{
    const QByteArrayList inputs = {write("a.veltrane", TwoRecords), write("b.veltrane", ZeroWidthSecond),
                                   write("c.veltrane", TwoRecords)};
    // The expected line is exact and uses the full path the program was given.
    const QByteArray failure = "veltrane-render: " + inputs[1] +
                               ": rectangles[1] (\"sky\") cannot be drawn: a horizontal or diamond fill needs a "
                               "width above 0\n";
    NativeRun progress;
    progress.arguments = QByteArrayList{"-j", "1", "--outdir", path("out")} + inputs;
    // Only standard error is a terminal, which turns the progress on.
    progress.standardError = StandardStream::Terminal;
    const NativeResult shownProgress = run(progress);
    EXPECT_EQ(shownProgress.exitCode, 1);
    EXPECT_TRUE(shownProgress.standardError.contains(failure)) << shownProgress.standardError.toStdString();
    // The totals, 3/3 with 2 written and 1 failed, rewrite the progress line in place, and a
    // summary line follows.
    EXPECT_TRUE(shownProgress.standardError.endsWith("\r\033[K3/3: 2 written, 1 failed\n"
                                                     "veltrane-render: 1 of 3 compositions failed\n"))
        << shownProgress.standardError.toStdString();

    NativeRun quiet = progress;
    // With -q on the same terminal, standard error holds the failure line and nothing else.
    quiet.arguments.prepend("-q");
    const NativeResult quietRun = run(quiet);
    EXPECT_EQ(quietRun.exitCode, 1);
    EXPECT_EQ(quietRun.standardError, failure);
}

// -j asks for at most so many at a time: a batch starts no more renderers
// than there are cores and holds a bounded number of pictures, however large
// the number asked for.
TEST_F(RenderProgram, ManyJobsHoldBoundedMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow and quarantine memory would be measured too";
#endif
#if __has_include(<valgrind/valgrind.h>)
    // Under valgrind the child starts as a copy of the instrumented test
    // process, and its peak counts that copy from before the program replaced it.
    if (RUNNING_ON_VALGRIND)
        GTEST_SKIP() << "the peak would include valgrind's copy of this process";
#endif
    // 400 compositions with -j 400 ask for far more jobs than any machine has cores.
    constexpr int Compositions = 400;
    QByteArrayList arguments{"-q", "-j", QByteArray::number(Compositions), "--format", "png", "--outdir", "out"};
    for (int i = 0; i < Compositions; ++i)
        arguments << write("c" + QByteArray::number(i) + ".veltrane", TwoRecords);
    const NativeResult result = run(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    // All 400 pictures must be written despite the memory bound.
    EXPECT_EQ(QDir(folder_.filePath(QStringLiteral("out"))).entryList(QDir::Files).size(), Compositions);
    // A renderer's picture and encoder, and a few files waiting to be synced,
    // per core, over the program itself; one worker per composition held 150 MB here.
    const long processors = std::max(1u, std::thread::hardware_concurrency());
    // With 8 processors the bound is (24 + 32) * 1024 = 57344 KiB, 56 MiB; hardware_concurrency
    // may report 0, hence the floor of 1.
    EXPECT_LT(result.peakMemoryKiB, (24 + 4 * processors) * 1024) << "KiB at the peak";
}

// A batch stopped by a signal once it has written a picture, shown by its
// progress or, without progress, by the folder.
struct StopCase {
    const char* name;
    int signal;
    bool quiet;
};

void PrintTo(const StopCase& c, std::ostream* out)
{
    *out << c.name;
}

class StoppedBatch : public RenderProgram, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StoppedBatch, LeavesOnlyFinishedPicturesAndSaysHowMany)
{
    const StopCase& c = GetParam();
    // Large PNGs take long enough to encode that the batch is still running
    // when the signal comes, also while this test itself runs under valgrind.
    constexpr int Total = 200;
    // Two jobs at 2000 by 2000, 200 pictures.
    QByteArrayList arguments{"-j", "2", "--size", "2000x2000", "--format", "png", "--outdir", "out"};
    if (c.quiet)
        arguments.prepend("-q");
    for (int i = 0; i < Total; ++i)
        arguments << write("c" + QByteArray::number(i) + ".veltrane", TwoRecords);
    NativeRun how;
    how.arguments = arguments;
    how.workingFolder = QFile::encodeName(folder_.path());
    // In the quiet cases standard error is captured rather than a terminal, so the program shows
    // no progress and the folder tells when to send the signal.
    how.standardError = c.quiet ? StandardStream::Captured : StandardStream::Terminal;
    how.signal = c.signal;
    // At least one picture written: the count begins with 1 to 9, so "0 written" never matches.
    static const QRegularExpression progress(QStringLiteral(R"(\d+/200: [1-9]\d* written)"));
    const QString out = folder_.filePath(QStringLiteral("out"));
    // Given what standard error has shown so far; returning true sends the signal.
    how.signalWhen = [&](const QByteArray& standardError) {
        if (!c.quiet)
            return progress.match(QString::fromUtf8(standardError)).hasMatch();
        // Without QDir::Hidden the listing skips names beginning with a dot, so it lists visible
        // PNGs only.
        return !QDir(out).entryList({QStringLiteral("*.png")}, QDir::Files).isEmpty();
    };
    const NativeResult result = run(how);

    // The process must end by the signal itself, not by exiting with a code.
    EXPECT_EQ(result.endedBy, c.signal) << result.standardError.toStdString();
    // The summary must start a line, end standard error, name the signal in capitals and give the
    // count written.
    static const QRegularExpression summary(QStringLiteral(
        R"((?:^|\n)veltrane-render: stopped by (SIG[A-Z]+); (\d+) of 200 pictures written\n$)"));
    const QRegularExpressionMatch said = summary.match(QString::fromUtf8(result.standardError));
    ASSERT_TRUE(said.hasMatch()) << result.standardError.toStdString();
    EXPECT_EQ(said.captured(1).toStdString(), c.name);
    if (!c.quiet) {
        // With progress on, the progress line must be ended by a newline before the summary, with
        // no failures counted.
        EXPECT_TRUE(result.standardError.contains(" written, 0 failed\nveltrane-render: stopped by"))
            << "the progress line was not ended: " << result.standardError.toStdString();
    }
    // Only finished pictures, as many as the line says, each a whole PNG of the composition.
    const QStringList left = QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(left.size(), said.captured(2).toInt()) << left.join(' ').toStdString();
    EXPECT_GT(left.size(), 0);
    // At least one picture must still have been missing, or the signal came after the batch was
    // done.
    EXPECT_LT(left.size(), Total) << "the batch ended before the signal came";
    const QByteArray picture = expectedPicture(PictureFormat::Png, {2000, 2000});
    for (const QString& name : left) {
        EXPECT_TRUE(name.endsWith(QLatin1String(".png")) && !name.startsWith(QLatin1Char('.'))) << name.toStdString();
        // Each picture left must be whole: byte for byte the PNG of TwoRecords at 2000 by 2000.
        EXPECT_TRUE(readBytes(QFile::encodeName(out + QLatin1Char('/') + name)) == picture) << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedBatch,
                         ::testing::Values(StopCase{"SIGINT", SIGINT, false}, StopCase{"SIGTERM", SIGTERM, true},
                                           StopCase{"SIGHUP", SIGHUP, true}),
                         NamedAfterCase);

TEST_F(RenderProgram, HelpAndVersionThatCannotBeWrittenFail)
{
    for (const char* option : {"--help", "--version"}) {
        NativeRun how;
        how.arguments = {option};
        // /dev/full opens but fails every write with "No space left on device".
        how.standardOutputFile = "/dev/full";
        const NativeResult result = run(how);
        // A help or version that could not be written makes the run fail with exit 1.
        EXPECT_EQ(result.exitCode, 1) << option;
        EXPECT_EQ(result.standardError, "veltrane-render: cannot write to standard output: No space left on device\n");
    }
}

}  // namespace
