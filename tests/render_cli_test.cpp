// veltrane-render as users run it: the options, and the program itself on
// files, pipes and standard streams.
#include "cli/render_options.h"
#include "files/picture_file.h"
#include "graphics/bitmap_file.h"
#include "render/render_records.h"

#include <QDir>
#include <QFile>
#include <QColorSpace>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>

namespace {

// ---------------------------------------------------------------- options

struct UsageCase {
    const char* name;
    QStringList arguments;
    const char* message;  // a distinctive part of the one-line reason
};

TEST(RenderOptions, CommandLinesThatCannotRunSayWhy)
{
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
    };
    for (const UsageCase& c : cases) {
        try {
            ParseRenderOptions(c.arguments, 2);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const UsageError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << c.name << ": " << error.what();
        }
    }
}

TEST(RenderOptions, OutputsAreNamedAfterTheirCompositionsInTheChosenFormat)
{
    struct Case {
        QStringList arguments;
        QString input;
        QString output;
        PictureFormat format;
    };
    const std::vector<Case> cases = {
        {{"-o", "card.png", "a.veltrane"}, "a.veltrane", "card.png", PictureFormat::Png},
        {{"-o", "card.PNG", "a.veltrane"}, "a.veltrane", "card.PNG", PictureFormat::Png},
        {{"-o", "card", "a.veltrane"}, "a.veltrane", "card", PictureFormat::Bmp},
        {{"-o", "card.png", "--format", "bmp", "a.veltrane"}, "a.veltrane", "card.png", PictureFormat::Bmp},
        {{"--outdir", "out", "x/a.b.veltrane"}, "x/a.b.veltrane", "out/a.b.bmp", PictureFormat::Bmp},
        {{"--outdir", "out", "--format", "PNG", "a.veltrane"}, "a.veltrane", "out/a.png", PictureFormat::Png},
        {{"x/a.veltrane"}, "x/a.veltrane", "x/a.bmp", PictureFormat::Bmp},
        {{"-o", "-", "-"}, "-", "-", PictureFormat::Bmp},
    };
    for (const Case& c : cases) {
        const RenderOptions options = ParseRenderOptions(c.arguments, 3);
        const QString output = OutputPathFor(options, c.input);
        EXPECT_EQ(output, c.output) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(OutputFormat(options, output), c.format) << c.arguments.join(' ').toStdString();
    }
}

TEST(RenderOptions, JobsDefaultToTheProcessors)
{
    EXPECT_EQ(ParseRenderOptions({"a.veltrane"}, 8).jobs, 8);
    EXPECT_EQ(ParseRenderOptions({"a.veltrane"}, 0).jobs, 1);
    EXPECT_EQ(ParseRenderOptions({"-j", "3", "a.veltrane"}, 8).jobs, 3);
}

// ---------------------------------------------------------------- the program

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

struct ProgramRun {
    int exitCode = -1;
    QByteArray standardOutput;
    QString standardError;
};

class RenderProgram : public ::testing::Test {
protected:
    QString path(const QString& name) const { return folder_.filePath(name); }

    QString write(const QString& name, const QByteArray& contents) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return file.fileName();
    }

    static ProgramRun run(const QStringList& arguments, const QByteArray& standardInput = {})
    {
        QProcess process;
        process.start(QStringLiteral(VELTRANE_RENDER_PROGRAM), arguments);
        EXPECT_TRUE(process.waitForStarted());
        process.write(standardInput);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(30000)) << "veltrane-render did not end";
        return {process.exitCode(), process.readAllStandardOutput(), QString::fromLocal8Bit(process.readAllStandardError())};
    }

    // What the window shows after Test Render of TwoRecords, from the core.
    static QByteArray expectedBitmap()
    {
        Composition composition;
        composition.background = 0x302010;
        composition.rectangles = {{"Rect#0", {0, 0, 100, 50, Horizontal, 0x0000FF, 0xFF0000}},
                                  {"Rect#1", {450, 450, 550, 550, Diamond1, 0x00FF00, 0xFFFFFF}}};
        return EncodePicture(RenderComposition(composition), PictureFormat::Bmp);
    }

    QTemporaryDir folder_;
};

TEST_F(RenderProgram, WritesTheBitmapTheWindowSaves)
{
    const QString input = write("card.veltrane", TwoRecords);
    const ProgramRun result = run({"-o", path("card.bmp"), input});
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    EXPECT_TRUE(result.standardError.isEmpty()) << result.standardError.toStdString();
    QFile saved(path("card.bmp"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_EQ(bytes, expectedBitmap());
    // Independent of the core: the background, and the left column of the
    // horizontal record in its From colour (rows are stored bottom-up, blue first).
    ASSERT_EQ(bytes.size(), 750054);
    const auto pixelAt = [&](int x, int y) {
        const qsizetype offset = BitmapHeaderSize + (499 - y) * 1500 + x * 3;
        return bytes.mid(offset, 3).toHex().toStdString();
    };
    EXPECT_EQ(pixelAt(300, 300), "302010");
    EXPECT_EQ(pixelAt(0, 10), "0000ff");
}

TEST_F(RenderProgram, PngHasTheSamePixels)
{
    const QString input = write("card.veltrane", TwoRecords);
    const ProgramRun result = run({"-o", path("card.png"), input});
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    QImage png(path("card.png"), "PNG");
    QImage bitmap;
    ASSERT_TRUE(bitmap.loadFromData(expectedBitmap(), "BMP"));
    ASSERT_FALSE(png.isNull());
    // The PNG is marked sRGB and the bitmap is not; only the pixels are compared.
    png.setColorSpace(bitmap.colorSpace());
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), bitmap.convertToFormat(QImage::Format_RGB32));
}

TEST_F(RenderProgram, ReadsStandardInputAndWritesStandardOutput)
{
    const ProgramRun result = run({"-o", "-", "-"}, TwoRecords);
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    EXPECT_EQ(result.standardOutput, expectedBitmap());
}

TEST_F(RenderProgram, ARecordThatCannotBeDrawnIsNamedAndNothingIsWritten)
{
    const QString input = write("broken.veltrane", ZeroWidthSecond);
    const ProgramRun result = run({"-o", path("broken.bmp"), input});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.standardError.contains("rectangles[1] (\"sky\") cannot be drawn"))
        << result.standardError.toStdString();
    EXPECT_FALSE(QFile::exists(path("broken.bmp")));
}

TEST_F(RenderProgram, AnInvalidFileIsReportedAndNothingIsWritten)
{
    QByteArray unknownStyle = TwoRecords;
    unknownStyle.replace("diamond1", "diamond3");
    QByteArray notUtf8 = TwoRecords;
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
        const QString input = write("bad.veltrane", c.contents);
        const ProgramRun result = run({"-o", path("bad.bmp"), input});
        EXPECT_EQ(result.exitCode, 1) << c.name;
        EXPECT_TRUE(result.standardError.contains("bad.veltrane")) << c.name << ": " << result.standardError.toStdString();
        EXPECT_TRUE(result.standardError.contains(c.message)) << c.name << ": " << result.standardError.toStdString();
        EXPECT_FALSE(QFile::exists(path("bad.bmp"))) << c.name;
    }
}

TEST_F(RenderProgram, OneBadInputDoesNotStopTheBatch)
{
    const QStringList inputs = {write("a.veltrane", TwoRecords), write("b.veltrane", ZeroWidthSecond),
                                write("c.veltrane", TwoRecords), path("missing.veltrane")};
    const ProgramRun result = run(QStringList{"-j", "2", "--outdir", path("out")} + inputs);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.standardError.contains("b.veltrane")) << result.standardError.toStdString();
    EXPECT_TRUE(result.standardError.contains("missing.veltrane")) << result.standardError.toStdString();
    // Piped, the batch prints no progress: one line per failure.
    EXPECT_EQ(result.standardError.count('\n'), 2) << result.standardError.toStdString();
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files), QStringList({"a.bmp", "c.bmp"}));
}

TEST_F(RenderProgram, TheOutputFolderIsMadeWhenMissingAndReportedWhenItCannotBe)
{
    const QString input = write("a.veltrane", TwoRecords);
    const ProgramRun made = run({"--outdir", path("new/folder"), input});
    EXPECT_EQ(made.exitCode, 0) << made.standardError.toStdString();
    EXPECT_TRUE(QFile::exists(path("new/folder/a.bmp")));

    write("plain-file", "not a folder");
    const ProgramRun refused = run({"--outdir", path("plain-file/folder"), input});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.standardError.contains("cannot create the folder")) << refused.standardError.toStdString();
}

TEST_F(RenderProgram, APipeGetsThePictureStraightAndIsKept)
{
    const QString input = write("a.veltrane", TwoRecords);
    const QString fifo = path("pipe");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    QByteArray received;
    std::thread reader([&] {
        QFile pipe(fifo);
        if (pipe.open(QIODevice::ReadOnly))
            received = pipe.readAll();
    });
    const ProgramRun result = run({"-o", fifo, input});
    reader.join();
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    EXPECT_EQ(received, expectedBitmap());
    struct stat status {};
    ASSERT_EQ(::stat(fifo.toLocal8Bit().constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST_F(RenderProgram, APipeThatNobodyReadsIsRefusedAtOnce)
{
    const QString input = write("a.veltrane", TwoRecords);
    const QString fifo = path("pipe");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const ProgramRun result = run({"-o", fifo, input});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.standardError.contains("no process reads from it")) << result.standardError.toStdString();
    struct stat status {};
    ASSERT_EQ(::stat(fifo.toLocal8Bit().constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST_F(RenderProgram, HelpVersionAndUsageErrors)
{
    const ProgramRun help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.standardOutput.startsWith("Usage: veltrane-render")) << help.standardOutput.toStdString();
    const ProgramRun version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.standardOutput, "veltrane-render 1.0\n");
    const ProgramRun wrong = run({"--frobnicate"});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_TRUE(wrong.standardOutput.isEmpty());
    EXPECT_TRUE(wrong.standardError.contains("Usage: veltrane-render")) << wrong.standardError.toStdString();
}

}  // namespace
