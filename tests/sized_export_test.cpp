// Export Picture As… at another size than 500 x 500: the composition drawn
// anew, the same bytes as veltrane-render --size; at 500 x 500 the picture on
// display as before.
#include "app/sized_export.h"
#include "render/job_memory.h"
#include "files/composition_file.h"
#include "files/picture_file.h"
#include "render/render_records.h"
#include "support/disk_files.h"
#include "support/message_boxes.h"
#include "support/native_process.h"
#include "support/test_pictures.h"
#include "support/window_fixture.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <string>

namespace {

// Edges off the picture on both sides, every style, records that touch.
const Composition Card{0x202020,
                       {{"Sky", {0, 0, 500, 200, Vertical, 0xFF8000, 0xFFFFFF}},
                        {"Sun", {-40, 30, 120, 190, Diamond1, 0x00FFFF, 0x0000FF}},
                        {"Hill", {100, 200, 561, 500, Diagonal1, 0x004000, 0x00C000}},
                        {"Path", {200, 300, 333, 500, Diagonal2, 0x808080, 0xFFFFFF}},
                        {"Kite", {333, 20, 480, 150, Diamond2, 0x0000FF, 0xFFFF00}},
                        {"Band", {0, 450, 500, 500, Horizontal, 0xFF0000, 0x00FF00}}}};

// What veltrane-render writes for `composition` at `size`, and what it says.
NativeResult renderWithProgram(const QString& composition, const QString& picture, PictureDimensions size)
{
    NativeRun run;
    run.arguments = {"--size", QStringLiteral("%1x%2").arg(size.width).arg(size.height).toUtf8(), "-o",
                     QFile::encodeName(picture), QFile::encodeName(composition)};
    return runNative(VELTRANE_RENDER_PROGRAM, run);
}

class SizedExport : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    // The composition opened from its file: its outlines on display.
    QString attach(const Composition& composition)
    {
        const QString file = path(QStringLiteral("card.veltrane"));
        WriteCompositionFile(composition, file);
        form->openCompositionFile(file);
        return file;
    }

    // The keys reach the window once it is active again after the busy box
    // of a large export.
    void pressExport()
    {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QTest::keySequence(form->Button3, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    }

    // Ctrl+Shift+E, the file and the size answered in the dialog.
    void exportAs(const QString& file, std::optional<PictureDimensions> size)
    {
        dialogs.fileAnswers.push_back(file);
        if (size)
            dialogs.sizeAnswers.push_back(*size);
        pressExport();
    }

    QTemporaryDir folder;
};

// A record 1 unit wide maps to no width in a picture 200 wide.
const Composition Thin{0x000000,
                       {{"Wide", {0, 0, 500, 500, Vertical, 0x0000FF, 0xFF0000}},
                        {"Hair", {10, 10, 11, 400, Horizontal, 0xFFFFFF, 0x000000}}}};

// What the window writes, against what veltrane-render does with the same file.
enum class Written {
    PictureOnDisplay,     // the outlines, where veltrane-render draws the composition
    SameAsRender,         // veltrane-render's file, byte for byte
    NothingAndItsMessage  // veltrane-render's message in the error box, no file
};

struct SizeCase {
    const char* what;
    const Composition& composition;
    PictureDimensions size;
    const char* picture;
    Written written;
};

const SizeCase SizeCases[] = {
    {"500 x 500 chosen", Card, {500, 500}, "card.png", Written::PictureOnDisplay},
    {"full HD as a PNG", Card, {1920, 1080}, "card.png", Written::SameAsRender},
    {"an odd size of another shape as a BMP", Card, {333, 777}, "card.bmp", Written::SameAsRender},
    {"wider than the window can show", Card, {3840, 2160}, "wide.png", Written::SameAsRender},
    {"a record mapped to no width", Thin, {200, 500}, "thin.png", Written::NothingAndItsMessage},
};

TEST_F(SizedExport, EachSizeWritesWhatItShould)
{
    for (const SizeCase& c : SizeCases) {
        SCOPED_TRACE(c.what);
        const QString composition = attach(c.composition);
        const Picture shown = display();
        const QString exported = path(QString::fromUtf8(c.picture));
        dialogs.messages.clear();
        if (c.written == Written::NothingAndItsMessage)
            dialogs.messageAnswers.push_back(QMessageBox::Ok);
        exportAs(exported, c.size);
        EXPECT_TRUE(dialogs.fileAnswers.empty());

        const QString rendered = path(QStringLiteral("rendered-") + QString::fromUtf8(c.picture));
        const NativeResult run = renderWithProgram(composition, rendered, c.size);
        switch (c.written) {
        case Written::PictureOnDisplay:
            ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
            EXPECT_EQ(contentsOf(exported), pngOf(shown, document().composition()));
            EXPECT_NE(contentsOf(exported), contentsOf(rendered));
            EXPECT_TRUE(dialogs.messages.empty());
            break;
        case Written::SameAsRender:
            ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
            ASSERT_FALSE(contentsOf(rendered).isEmpty());
            EXPECT_TRUE(contentsOf(exported) == contentsOf(rendered));
            EXPECT_TRUE(dialogs.messages.empty());
            break;
        case Written::NothingAndItsMessage: {
            ASSERT_EQ(run.exitCode, 1);
            const QByteArray prefix = "veltrane-render: ";
            ASSERT_TRUE(run.standardError.startsWith(prefix) && run.standardError.endsWith('\n'))
                << run.standardError.toStdString();
            const QString told = QString::fromUtf8(run.standardError.mid(prefix.size()).chopped(1));
            EXPECT_EQ(told.toStdString(),
                      QStringLiteral("%1: rectangles[1] (\"Hair\") cannot be drawn at 200x500: a horizontal or "
                                     "diamond fill needs a width above 0")
                          .arg(composition)
                          .toStdString());
            EXPECT_EQ(DescribeBoxes(dialogs.messages), DescribeBoxes({ErrorBox(told + QLatin1Char('.'))}));
            EXPECT_FALSE(QFile::exists(exported));
            EXPECT_FALSE(QFile::exists(rendered));
            break;
        }
        }
        QFile::remove(exported);
        QFile::remove(rendered);
    }
    // Nothing left beside the composition: no unfinished picture either.
    EXPECT_EQ(namesIn(folder.path()).join(QLatin1Char(' ')).toStdString(), "card.veltrane");
}

// Left alone, the size is 500 x 500 and the export the picture on display,
// whichever it is.
TEST_F(SizedExport, ASizeLeftAloneWritesThePictureOnDisplay)
{
    attach(Card);
    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    click(form->Button3);  // Test Render
    const QString untouched = path(QStringLiteral("untouched.bmp"));
    exportAs(untouched, std::nullopt);
    EXPECT_EQ(dialogs.offeredSizes, (std::vector<PictureDimensions>{{500, 500}}));
    EXPECT_EQ(contentsOf(untouched), EncodePicture(display(), PictureFormat::Bmp));
}

TEST_F(SizedExport, WithoutAFileTheMessageNamesTheComposition)
{
    click(form->Button1);  // New: 50 wide, no width at 2 x 2
    const QString exported = path(QStringLiteral("tiny.png"));
    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    exportAs(exported, PictureDimensions{2, 2});
    EXPECT_EQ(DescribeBoxes(dialogs.messages),
              DescribeBoxes({ErrorBox(QStringLiteral("The composition: rectangles[0] (\"Rect#0\") cannot be drawn at "
                                                     "2x2: a horizontal or diamond fill needs a width above 0."))}));
    EXPECT_FALSE(QFile::exists(exported));
}

TEST_F(SizedExport, TheSizeChosenIsOfferedAgainInTheSameRunOnly)
{
    attach(Card);
    exportAs(path(QStringLiteral("first.png")), PictureDimensions{1920, 1080});
    // Cancelled: nothing chosen, the last size stays.
    dialogs.fileAnswers.push_back(std::nullopt);
    pressExport();
    exportAs(path(QStringLiteral("second.png")), std::nullopt);
    // A name of no picture format is refused, yet its size was chosen.
    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    exportAs(path(QStringLiteral("third.jpg")), PictureDimensions{64, 48});
    exportAs(path(QStringLiteral("fourth.png")), std::nullopt);
    const std::vector<PictureDimensions> offered = {{500, 500}, {1920, 1080}, {1920, 1080}, {1920, 1080}, {64, 48}};
    EXPECT_EQ(dialogs.offeredSizes, offered);
    EXPECT_EQ(contentsOf(path(QStringLiteral("second.png"))), contentsOf(path(QStringLiteral("first.png"))));
    EXPECT_EQ(contentsOf(path(QStringLiteral("fourth.png"))),
              pngOf(RenderComposition(Card, {64, 48}), document().composition()));

    // The next start offers 500 x 500 again: nothing is kept in the settings.
    form.reset();
    WindowFixture::SetUp();
    dialogs.offeredSizes.clear();
    dialogs.fileAnswers.push_back(std::nullopt);
    pressExport();
    EXPECT_EQ(dialogs.offeredSizes, (std::vector<PictureDimensions>{{500, 500}}));
}

struct MemoryCase {
    const char* what;
    PictureDimensions size;
    std::uint64_t available;
    std::optional<const char*> refusal;
};

constexpr std::uint64_t MiB = 1024 * 1024;

TEST(ExportMemory, ASizeMemoryCannotHoldIsRefusedAndSaysWhy)
{
    const std::uint64_t largest = JobMemory({16384, 16384});
    const MemoryCase cases[] = {
        {"the largest picture in 8 GiB", {16384, 16384}, 8192 * MiB, std::nullopt},
        {"exactly what it needs", {16384, 16384}, largest, std::nullopt},
        {"a byte less", {16384, 16384}, largest - 1,
         "The picture was not exported: at 16384x16384 it needs 1793 MiB of memory, and 1792 MiB are free; choose a "
         "smaller size"},
        {"the largest picture in 1 GiB", {16384, 16384}, 1024 * MiB,
         "The picture was not exported: at 16384x16384 it needs 1793 MiB of memory, and 1024 MiB are free; choose a "
         "smaller size"},
        {"4K in 10 MiB", {3840, 2160}, 10 * MiB,
         "The picture was not exported: at 3840x2160 it needs 56 MiB of memory, and 10 MiB are free; choose a "
         "smaller size"},
        {"4K in 100 MiB", {3840, 2160}, 100 * MiB, std::nullopt},
    };
    for (const MemoryCase& c : cases) {
        const std::optional<QString> refusal = ExportMemoryShortage(c.size, c.available);
        ASSERT_EQ(refusal.has_value(), c.refusal.has_value()) << c.what;
        if (refusal) {
            EXPECT_EQ(refusal->toStdString(), std::string(*c.refusal)) << c.what;
        }
    }
}

}  // namespace
