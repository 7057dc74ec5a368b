/*
 * Drives the main window through keys, clicks, drops and window closing to check how compositions
 * are opened from composition files or from PNG pictures that carry one, and how they are saved
 * and guarded against losing unsaved changes. Each test gets a fresh window from the fixture and a
 * Scenery file in a temporary folder. The fixture's helpers queue answers for the file and message
 * dialogs before the key or click that raises them, so each dialog takes the next queued answer.
 * Parameterised suites run one test body over tables of bad files, disk faults, close answers and
 * open answers. Outcomes are judged by the recorded dialog requests, the window's records, title,
 * attached path and undo stack, the rendered pictures and the bytes left on disk.
 */
#include "app/composition_menu.h"
#include "app/recent_compositions.h"
#include "files/composition_file.h"
#include "render/render_records.h"
#include "support/message_boxes.h"
#include "support/picture_compare.h"
#include "support/test_pictures.h"
#include "support/tmpfs_mount.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The filter list every Save As dialog is expected to show; unlike the open dialog, it offers
// composition files only.
const QStringList CompositionFilters = {QStringLiteral("Veltrane compositions (*.veltrane)"),
                                        QStringLiteral("All files (*)")};
// The open dialog also lists PNG pictures, because a composition can be read back out of a picture
// that carries one.
const QStringList OpenFilters = {QStringLiteral("Veltrane compositions (*.veltrane)"),
                                 QStringLiteral("PNG pictures with their composition (*.png)"),
                                 QStringLiteral("All files (*)")};

// Two named records over a blue background, the first one clipped at the right edge.
const Composition Scenery{0xFF0000,
                          {{"Sky", {300, 0, 700, 200, Vertical, 0xFF8000, 0xFFFFFF}},
                           {"Ground", {40, 300, 460, 500, Diamond1, 0x004000, 0x00C000}}}};

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one; tests use it to show that the bytes on disk did not change.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes raw bytes without going through the composition writer, so tests can plant malformed or
// foreign contents; the size check catches a short write.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The reader's own message for a file, as the error box words it.
MessageBoxRequest readerErrorFor(const QString& path)
{
    // The reader is asked for its own error text, so the expected box follows the reader's wording
    // instead of a copy kept in this file.
    try {
        ReadCompositionFile(path);
    } catch (const CompositionFileError& error) {
        return ErrorBox(ErrorBoxText(QString::fromUtf8(error.what())));
    }
    // A file the reader accepts is no bad-file case: the test is failed, and the empty request
    // that is returned matches no real box.
    ADD_FAILURE() << "the reader took " << path.toStdString();
    return {};
}

QString titleWith(const char* prefix)
{
    // For example, titleWith("*mine.veltrane") gives "*mine.veltrane — Veltrane V1.0"; in these
    // tests a leading asterisk marks unsaved changes.
    return QString::fromUtf8(prefix) + QStringLiteral(" — Veltrane V1.0");
}

class CompositionFiles : public WindowFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, so a window exists before the Scenery file is written next
        // to it.
        WindowFixture::SetUp();
        // Without a usable temporary folder every path built below would be meaningless, so the
        // test stops here.
        ASSERT_TRUE(folder.isValid());
        sceneryPath = path("scenery.veltrane");
        WriteCompositionFile(Scenery, sceneryPath);
    }

    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        // Keys go to the focused widget, as a real key press would, so shortcuts are resolved from
        // wherever the focus is; the form gets them when nothing has focus.
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : form.get(), key, modifiers);
    }

    void openWithKeys(const QString& file)
    {
        // The path is queued before the key, so the file dialog that Ctrl+O raises answers with
        // it.
        dialogs.fileAnswers.push_back(file);
        press(Qt::Key_O);
    }

    void saveWithKeys(const QString& file)
    {
        dialogs.fileAnswers.push_back(file);
        // Ctrl+Shift+S is Save As; later tests show that plain Ctrl+S writes an attached
        // composition file without a dialog.
        press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    }

    // The records in use with their list names and the background, as the window holds them.
    Composition composition() const { return form->currentComposition().composition; }

    void expectTitle(const QString& title)
    {
        // Both the widget title and the native window's title are compared, because the window
        // manager shows the latter.
        EXPECT_EQ(form->windowTitle().toStdString(), title.toStdString());
        EXPECT_EQ(form->windowHandle()->title().toStdString(), title.toStdString());
    }

    // QTemporaryDir removes its contents when the fixture is destroyed, so files written by one
    // test never reach the next.
    QTemporaryDir folder;
    QString sceneryPath;
};

TEST_F(CompositionFiles, OpeningShowsTheRecordsAsIfAddedAndTheFirstChosen)
{
    // Adding a record gives the window unsaved changes, so the open below has something to ask
    // about.
    click(form->Button1);
    // The composition made here was never saved: opening asks first.
    dialogs.messageAnswers.push_back(QMessageBox::No);
    openWithKeys(sceneryPath);

    // Only the question box is expected; the answer No discards the added record and lets the open
    // go on, and Cancel is the box's default button.
    EXPECT_EQ(DescribeBoxes(dialogs.messages),
              DescribeBoxes({{QStringLiteral("The composition has unsaved changes. Save them now?"),
                              QStringLiteral("Composition Warning"), QMessageBox::Warning,
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel}}));
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    const FileDialogRequest& request = dialogs.fileRequests[0];
    EXPECT_EQ(request.purpose, FileDialogRequest::Purpose::Open);
    EXPECT_EQ(request.title, QStringLiteral("Open Composition"));
    EXPECT_EQ(request.filters, OpenFilters);
    // No file is attached yet, so the dialog offers no starting path.
    EXPECT_TRUE(request.presetPath.isEmpty());

    EXPECT_EQ(composition(), Scenery);
    EXPECT_EQ(form->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(form->GroupBox1->title(), QStringLiteral("Rec #0"));
    // The boxes show the first record, X 300 and W 400 as they are.
    EXPECT_EQ(form->SpinEdit1->text(), QStringLiteral("300"));
    EXPECT_EQ(form->SpinEdit2->text(), QStringLiteral("0"));
    // Sky is stored as left 300, top 0, right 700, bottom 200, so the width box shows 700 − 300 =
    // 400 and the height box shows 200 − 0 = 200.
    EXPECT_EQ(form->SpinEdit3->text(), QStringLiteral("400"));
    EXPECT_EQ(form->SpinEdit4->text(), QStringLiteral("200"));
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), Vertical);
    // Label6 and Label7 show the first record's two colours and Label10 the background; the text
    // colour of each label is checked too.
    EXPECT_EQ(form->Label6->color(), 0xFF8000u);
    EXPECT_EQ(form->Label6->textColor(), 0x007FFFu);
    EXPECT_EQ(form->Label7->color(), 0xFFFFFFu);
    EXPECT_EQ(form->Label10->color(), 0xFF0000u);
    EXPECT_EQ(form->Label10->textColor(), 0x00FFFFu);

    // Outlines over the plain new background, as after "Back Color".
    const Picture background = plainPicture(0xFF0000);
    EXPECT_TRUE(PicturesEqual(background, pictures().BackgroundImage, "opened-background"));
    // Both records are expected in the overlay, Sky included, although its right edge at 700 lies
    // past the picture.
    const std::vector<GradientRect> records = {Scenery.rectangles[0].record, Scenery.rectangles[1].record};
    EXPECT_TRUE(PicturesEqual(overlayOver(background, records, 0xFF0000), display(), "opened-display"));

    // The memory image and its flags are not the composition's.
    EXPECT_TRUE(PicturesEqual(plainPicture(0x000000), pictures().MemoryImage, "opened-memory"));
    // Opening a composition leaves the memory image alone: it is still the plain picture, marked
    // saved and absent, so closing later asks nothing about it.
    EXPECT_TRUE(pictures().MemoryImageSaved);
    EXPECT_FALSE(pictures().MemoryImageExists);
    EXPECT_FALSE(pictures().DisplayIsMemoryImage);

    expectTitle(titleWith("scenery.veltrane"));
    EXPECT_EQ(form->compositionPath(), sceneryPath);
    // Nothing from before the file can be undone into its name.
    EXPECT_FALSE(form->undoStack().canUndo());
    EXPECT_FALSE(form->undoStack().canRedo());
}

// One case for the bad-file suite: a printable name, the file to create in the test folder, and
// the bytes to put in it.
struct BadFile {
    const char* name;
    const char* file;
    std::optional<QByteArray> contents;  // nothing: the file does not exist
};

// Makes gtest print the case name when it reports a parameter, instead of dumping the bytes of the
// struct.
void PrintTo(const BadFile& bad, std::ostream* out)
{
    *out << bad.name;
}

const std::vector<BadFile> badFiles = {
    {"missing", "missing.veltrane", std::nullopt},
    {"empty", "empty.veltrane", QByteArray()},
    {"not JSON", "text.veltrane", QByteArray("Rect#0 at 0, 0\n")},
    {"truncated", "cut.veltrane", QByteArray("{\"format\": \"veltrane-composition\", \"version\": 1, \"backgr")},
    {"another format", "other.veltrane",
     QByteArray(R"({"format": "something-else", "version": 1, "background": "#000000", "rectangles": []})")},
    {"a version from the future", "future.veltrane",
     QByteArray(R"({"format": "veltrane-composition", "version": 2, "background": "#000000", "rectangles": []})")},
    {"an unknown style", "style.veltrane",
     QByteArray(R"({"format": "veltrane-composition", "version": 1, "background": "#000000", "rectangles": [
        {"name": "Rect#0", "x": 0, "y": 0, "width": 50, "height": 50, "style": "spiral",
         "from": "#000000", "to": "#FFFFFF"}]})")},
    {"a name over two lines", "lines.veltrane",
     QByteArray(R"({"format": "veltrane-composition", "version": 1, "background": "#000000", "rectangles": [
        {"name": "First\u2028Second", "x": 0, "y": 0, "width": 50, "height": 50, "style": "vertical",
         "from": "#000000", "to": "#FFFFFF"}]})")},
};

// A PNG is read by its contents, whatever its name.
const std::vector<BadFile> badPictures = {
    {"a PNG without a composition", "photo.png", pngWithoutComposition(Scenery)},
    {"a PNG cut short inside its composition", "cut.png", pngCarrying(Scenery).left(60)},
    {"a PNG without a composition under a composition's name", "photo.veltrane", pngWithoutComposition(Scenery)},
};

// Combines the fixture with a BadFile parameter, so one test body runs over both tables.
class OpeningABadFile : public CompositionFiles, public ::testing::WithParamInterface<BadFile> {};

// Whatever is wrong with the file, the reader's message is shown and the
// window, its title, its attached file and its history stay as they were.
TEST_P(OpeningABadFile, ShowsTheReadersMessageAndChangesNothing)
{
    // An attached and edited composition is set up first, so the test can show that a failed open
    // disturbs neither the attachment nor the edits.
    openWithKeys(sceneryPath);
    click(form->Button1);
    dialogs.fileRequests.clear();
    const QString bad = path(GetParam().file);
    // The missing case has no contents, so nothing is written and the path stays absent.
    if (GetParam().contents)
        writeFile(bad, *GetParam().contents);
    // The expected box is built before the window reads the file, while the file is still exactly
    // as planted.
    const MessageBoxRequest expectedBox = readerErrorFor(bad);
    // Snapshots of everything a failed open must leave alone: records and background, the rendered
    // display, the undo depth and the title.
    const WindowComposition before = form->currentComposition();
    const Picture displayBefore = display();
    const int steps = form->undoStack().count();
    const QString title = form->windowTitle();

    dialogs.messageAnswers.push_back(QMessageBox::No);  // the changes to scenery.veltrane are dropped
    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    // The unsaved-changes question takes the first queued answer and the error box the second;
    // both are queued before Ctrl+O.
    openWithKeys(bad);

    // Message 0 is the unsaved-changes question, so message 1 must be the reader's error.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(DescribeBox(dialogs.messages[1]), DescribeBox(expectedBox));
    // The error must name the file by at least its bare file name; if it does not, the full text
    // is printed.
    EXPECT_TRUE(dialogs.messages[1].text.contains(QFileInfo(bad).fileName())) << dialogs.messages[1].text.toStdString();
    EXPECT_EQ(form->currentComposition(), before);
    EXPECT_TRUE(PicturesEqual(displayBefore, display(), "bad-file-display"));
    EXPECT_EQ(form->undoStack().count(), steps);
    EXPECT_EQ(form->windowTitle(), title);
    EXPECT_EQ(form->compositionPath(), sceneryPath);
}

// The two tables run under separate prefixes, so the case names stay distinct between them.
INSTANTIATE_TEST_SUITE_P(Files, OpeningABadFile, ::testing::ValuesIn(badFiles));
INSTANTIATE_TEST_SUITE_P(Pictures, OpeningABadFile, ::testing::ValuesIn(badPictures));

TEST_F(CompositionFiles, APngWithoutACompositionIsToldApartFromOtherFaults)
{
    const QString photo = path("photo.png");
    writeFile(photo, pngWithoutComposition(Scenery));
    // A PNG that carries no composition gets its own sentence, apart from the general read errors,
    // and it names the full path.
    EXPECT_EQ(readerErrorFor(photo).text,
              ErrorBoxText(photo + QStringLiteral(": is a PNG picture without a Veltrane composition")));
}

// What `veltrane missing.veltrane` does once the window is up.
TEST_F(CompositionFiles, AMissingFileGivenOnTheCommandLineIsReportedOverTheWindow)
{
    const QString missing = path("missing.veltrane");
    // The file is opened directly, without the file dialog, so the only queued answer is the Ok
    // for the error box.
    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    form->openCompositionFile(missing);
    EXPECT_EQ(DescribeBoxes(dialogs.messages), DescribeBoxes({readerErrorFor(missing)}));
    // A failed first open leaves the window with the bare program title, no attached file and
    // nothing to undo.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Veltrane V1.0"));
    EXPECT_TRUE(form->compositionPath().isEmpty());
    EXPECT_EQ(form->undoStack().count(), 0);
}

// A record outside the picture, as a script may write it: opening shows it
// and changes nothing, so the window renders what veltrane-render renders.
TEST_F(CompositionFiles, AnOpenedRecordOutsideThePictureStaysAsTheFileHasIt)
{
    // Big starts above and to the left of the picture's origin: left −100, top −100, right 600,
    // bottom 600, so its width and height are both 700.
    const Composition outside{0x204060,
                              {{"Big", {-100, -100, 600, 600, Diagonal1, 0x0000FF, 0x00FF00}},
                               {"Small", {10, 20, 60, 70, Horizontal, 0x000000, 0xFFFFFF}}}};
    const QString file = path("outside.veltrane");
    WriteCompositionFile(outside, file);
    // The file's bytes are kept to show that opening, rendering and undoing never write the file.
    const QByteArray fileBefore = contentsOf(file);

    form->openCompositionFile(file);
    EXPECT_EQ(composition(), outside);
    expectTitle(titleWith("outside.veltrane"));
    // The boxes show the stored values without clamping: X is −100 and W is 600 − (−100) = 700.
    EXPECT_EQ(form->SpinEdit1->text(), QStringLiteral("-100"));
    EXPECT_EQ(form->SpinEdit2->text(), QStringLiteral("-100"));
    EXPECT_EQ(form->SpinEdit3->text(), QStringLiteral("700"));
    EXPECT_EQ(form->SpinEdit4->text(), QStringLiteral("700"));

    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    // Button3 renders the composition and raises a box, answered with Ok above; the display must
    // match RenderComposition applied to the file's records.
    click(form->Button3);
    EXPECT_TRUE(PicturesEqual(RenderComposition(outside), display(), "opened-outside-test-render"));
    // Rendering changes neither the records nor the clean state of the title.
    EXPECT_EQ(composition(), outside);
    expectTitle(titleWith("outside.veltrane"));

    // Leaving the X box is the user's edit: it brings X into the picture as
    // one step, and Undo gives the file's value back.
    click(form->SpinEdit1);
    // Tab leaves the X box: X −100 becomes 0 and right moves from 600 to 700, so the width stays
    // 700 while top and bottom are untouched.
    QTest::keyClick(form->SpinEdit1, Qt::Key_Tab);
    EXPECT_EQ(document().RectTable()[0], (GradientRect{0, -100, 700, 600, Diagonal1, 0x0000FF, 0x00FF00}));
    // That correction is a single undo step, and it puts the asterisk in the title.
    EXPECT_EQ(form->undoStack().count(), 1);
    expectTitle(titleWith("*outside.veltrane"));
    // Ctrl+Z restores −100, and the title is clean again because the records once more equal the
    // file.
    press(Qt::Key_Z);
    EXPECT_EQ(composition(), outside);
    expectTitle(titleWith("outside.veltrane"));
    // Undo changes only the window; the file was never written.
    EXPECT_EQ(contentsOf(file), fileBefore);
}

// Reading a pipe whose writer stays would never end: the window refuses it at once.
TEST_F(CompositionFiles, APipeIsRefusedWithoutWaitingForItsWriter)
{
    // The FIFO carries a composition's name, so only its file type can give it away.
    const QString pipe = path("stall.veltrane");
    // Mode 0600 gives read and write to the owner alone.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A writer that never writes nor closes: opened for reading and writing,
    // which does not wait for the other end.
    const int writer = ::open(QFile::encodeName(pipe).constData(), O_RDWR);
    ASSERT_GE(writer, 0);
    const WindowComposition before = form->currentComposition();

    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    // This call must return with its error box while the writer is still open; otherwise the test
    // would hang here.
    form->openCompositionFile(pipe);
    ::close(writer);

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(DescribeBox(dialogs.messages[0]),
              DescribeBox(ErrorBox(QStringLiteral("%1: not a regular file; Veltrane opens composition files, not "
                                                  "folders, pipes or devices.")
                                       .arg(pipe))));
    EXPECT_EQ(form->currentComposition(), before);
    // A refused open attaches nothing.
    EXPECT_TRUE(form->compositionPath().isEmpty());
}

// `veltrane sub/scene.veltrane`: the file stays attached under its whole
// path, wherever the working folder goes.
TEST_F(CompositionFiles, AFileOpenedByARelativePathStaysAttachedByItsWholePath)
{
    // sub holds a second copy of Scenery, which is opened only through a relative path.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    const QString inSub = path("sub/scene.veltrane");
    WriteCompositionFile(Scenery, inSub);
    const QString before = QDir::currentPath();
    // The working folder is changed only for the open and restored right after, so by the time the
    // open returns the attached path must already be whole.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    form->openCompositionFile(QStringLiteral("sub/scene.veltrane"));
    ASSERT_TRUE(QDir::setCurrent(before));

    // inSub is the absolute form of sub/scene.veltrane; matching it shows that the relative form
    // was not kept.
    EXPECT_EQ(form->compositionPath(), inSub);
    // A cancelled Save As is enough to read the path the dialog was offered.
    dialogs.fileAnswers.push_back(std::nullopt);
    press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].presetPath, inSub);
}

TEST_F(CompositionFiles, SaveAsWritesTheCompositionAndTheTitleFollowsIt)
{
    // A fresh window has no attached file, so its title is the bare program name.
    expectTitle(QStringLiteral("Veltrane V1.0"));
    click(form->Button1);
    // Typing 700 moves the new Rect#0 from left 0 to 700 while the focus stays in the box; its
    // width of 50 puts the right edge at 750.
    typeInto(form->SpinEdit1, QStringLiteral("700"));
    // Saved while the box still holds 700: the file keeps what the record holds.
    const QString saved = path("mine.veltrane");
    saveWithKeys(saved);

    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    const FileDialogRequest& request = dialogs.fileRequests[0];
    EXPECT_EQ(request.purpose, FileDialogRequest::Purpose::Save);
    EXPECT_EQ(request.title, QStringLiteral("Save Composition As"));
    EXPECT_EQ(request.filters, CompositionFilters);
    // The default suffix lets a name typed without one become a .veltrane file.
    EXPECT_EQ(request.defaultSuffix, QStringLiteral("veltrane"));
    EXPECT_TRUE(request.presetPath.isEmpty());

    const Composition expected{0x000000, {{"Rect#0", {700, 0, 750, 50, Horizontal, 0x000000, 0xFFFFFF}}}};
    // The bytes must equal the formatter's output and must also read back as the same composition.
    EXPECT_EQ(contentsOf(saved), FormatComposition(expected));
    EXPECT_EQ(ReadCompositionFile(saved), expected);
    expectTitle(titleWith("mine.veltrane"));
    // A save that succeeds shows no box.
    EXPECT_TRUE(dialogs.messages.empty());

    // Leaving the box brings 700 to 500, a change of the saved composition.
    QTest::keyClick(form->SpinEdit1, Qt::Key_Tab);
    // The right edge goes from 750 to 550 and the width of 50 is kept; the record now differs from
    // the file, so the asterisk appears.
    expectTitle(titleWith("*mine.veltrane"));
    press(Qt::Key_Z);
    // Undo returns exactly to what was saved, so the title is clean; redo brings the asterisk
    // back.
    expectTitle(titleWith("mine.veltrane"));
    press(Qt::Key_Y);
    expectTitle(titleWith("*mine.veltrane"));

    // The next Save As offers the attached file.
    saveWithKeys(path("again.veltrane"));
    // Save As starts from the file that is attached at that moment.
    EXPECT_EQ(dialogs.fileRequests.back().presetPath, saved);
    expectTitle(titleWith("again.veltrane"));
    // The second file holds the corrected record, left 500 and right 550, and becomes the attached
    // file.
    EXPECT_EQ(ReadCompositionFile(path("again.veltrane")),
              (Composition{0x000000, {{"Rect#0", {500, 0, 550, 50, Horizontal, 0x000000, 0xFFFFFF}}}}));
}

// The two ways the failure suite makes a disk refuse a save.
enum class DiskFault { ReadOnly, Full };

// One save-failure case; the message is a QString::arg template checked against the error box.
struct SaveFailure {
    const char* name;
    DiskFault fault;
    const char* message;  // %1 is the path, %2 its folder
    bool newFile = false;  // saved under a name the disk does not hold yet
};

void PrintTo(const SaveFailure& failure, std::ostream* out)
{
    *out << failure.name;
}

class SavingFails : public CompositionFiles, public ::testing::WithParamInterface<SaveFailure> {};

TEST_P(SavingFails, TheOldFileStaysAndNothingIsAttached)
{
    // disk becomes a 64 KiB tmpfs mount point, so a full or read-only file system can be made
    // without touching the real disk.
    const QString disk = path("disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    TmpfsMount mount(disk, "size=64k");
    // Mounting needs privileges; without them the case is skipped instead of failed.
    if (!mount.mounted()) {
        GTEST_SKIP() << "cannot mount a tmpfs here (" << mount.failure() << "); that needs root";
    }
    // newFile cases aim at a name the disk does not hold, so the failure comes from creating a
    // file rather than from replacing one.
    const QString target = disk + (GetParam().newFile ? QStringLiteral("/new.veltrane") : QStringLiteral("/old.veltrane"));
    const QByteArray old = FormatComposition(Scenery);
    // old.veltrane is written before the fault, so each case has an earlier file to protect.
    writeFile(disk + QStringLiteral("/old.veltrane"), old);
    if (GetParam().fault == DiskFault::ReadOnly) {
        // Remounting read-only after the write keeps old.veltrane readable while any further write
        // is refused.
        ASSERT_TRUE(mount.remountReadOnly());
    } else {
        // Fill every page that is left.
        QFile filler(disk + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        // The loop stops at the first short write or failed flush, once the mount has no room
        // left; the filler file stays.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    // Adding a record gives the window an unsaved composition to write.
    click(form->Button1);
    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    saveWithKeys(target);

    QString message = QString::fromUtf8(GetParam().message);
    // A template with %2 gets both the target path and its folder, and one with only %1 gets the
    // path alone, both in native separators.
    if (message.contains(QStringLiteral("%2")))
        message = message.arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(disk));
    else if (message.contains(QStringLiteral("%1")))
        message = message.arg(QDir::toNativeSeparators(target));
    EXPECT_EQ(DescribeBoxes(dialogs.messages), DescribeBoxes({ErrorBox(message)}));
    // After the failed save, the earlier file must still hold its old bytes.
    EXPECT_EQ(contentsOf(disk + QStringLiteral("/old.veltrane")), old);
    // Hidden entries are listed too, so any temporary file that the failed save left behind would
    // show up.
    const QStringList left = QDir(disk).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(left, GetParam().fault == DiskFault::ReadOnly ? QStringList{QStringLiteral("old.veltrane")}
                                                            : (QStringList{QStringLiteral("filler"),
                                                                           QStringLiteral("old.veltrane")}));
    // A failed Save As attaches nothing, and the title stays the bare program name.
    expectTitle(QStringLiteral("Veltrane V1.0"));
    EXPECT_TRUE(form->compositionPath().isEmpty());
}

// In the new-name case the message also names the folder, with a trailing slash, where the file
// could not be created.
INSTANTIATE_TEST_SUITE_P(Disks, SavingFails,
                         ::testing::Values(SaveFailure{"read-only", DiskFault::ReadOnly,
                                                       "The composition could not be saved as %1: Read-only file system."},
                                           SaveFailure{"full", DiskFault::Full,
                                                       "The composition could not be saved as %1: No space left on device."},
                                           SaveFailure{"read-only, a new name", DiskFault::ReadOnly,
                                                       "The composition could not be saved as %1: cannot create a file "
                                                       "in %2/: Read-only file system.",
                                                       true}));

// How the composition question is answered when the window closes.
struct CloseCase {
    const char* name;
    bool attach;           // a composition file is attached
    bool edit;             // the composition is changed after that
    bool renderToMemory;   // a memory image waits to be saved as well
    std::optional<QMessageBox::StandardButton> compositionAnswer;  // nothing: not asked
    std::optional<QMessageBox::StandardButton> memoryAnswer;       // nothing: not asked
    bool closes;
    bool fileRewritten;
};

void PrintTo(const CloseCase& c, std::ostream* out)
{
    *out << c.name;
}

// In each entry the composition question, if asked, is expected before the memory question; Cancel
// on the composition question ends the close with nothing written and no further question.
const std::vector<CloseCase> closeCases = {
    {"no file attached: edits are not asked about", false, true, false, std::nullopt, std::nullopt, true, false},
    {"the attached file is saved: no question", true, false, false, std::nullopt, std::nullopt, true, false},
    {"Cancel keeps the window open", true, true, false, QMessageBox::Cancel, std::nullopt, false, false},
    {"No closes without saving", true, true, false, QMessageBox::No, std::nullopt, true, false},
    {"Yes saves to the attached file and closes", true, true, false, QMessageBox::Yes, std::nullopt, true, true},
    {"the composition comes first, then the memory image", true, true, true, QMessageBox::Yes, QMessageBox::No, true,
     true},
    {"Cancel on the composition asks nothing about the memory image", true, true, true, QMessageBox::Cancel,
     std::nullopt, false, false},
};

class ClosingWithAComposition : public CompositionFiles, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingWithAComposition, AsksAboutUnsavedChangesFirst)
{
    const CloseCase& c = GetParam();
    if (c.attach)
        openWithKeys(sceneryPath);
    if (c.edit)
        click(form->Button1);
    if (c.renderToMemory) {
        dialogs.messageAnswers.push_back(QMessageBox::Ok);
        // Button6 renders into the memory image so that it waits to be saved, and the box it shows
        // is answered with Ok.
        click(form->Button6);
    }
    // Boxes from the set-up are dropped, so only the closing questions are compared.
    dialogs.messages.clear();
    const Composition current = composition();
    // The bytes before closing, to show the file is untouched unless Yes was answered.
    const QByteArray fileBefore = contentsOf(sceneryPath);

    std::vector<MessageBoxRequest> expected;
    if (c.compositionAnswer) {
        dialogs.messageAnswers.push_back(*c.compositionAnswer);
        // The question names the attached file and has Cancel as its default.
        expected.push_back({QStringLiteral("The composition scenery.veltrane has unsaved changes. Save them now?"),
                            QStringLiteral("Composition Warning"), QMessageBox::Warning,
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel});
    }
    if (c.memoryAnswer) {
        dialogs.messageAnswers.push_back(*c.memoryAnswer);
        expected.push_back({QStringLiteral("Memory Image not save! Save now?"), QStringLiteral("Memory Warning"),
                            QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                            QMessageBox::Cancel});
    }
    // Closing through the native window sends the close event a window manager would send, which
    // runs the questions.
    form->windowHandle()->close();

    EXPECT_EQ(DescribeBoxes(dialogs.messages), DescribeBoxes(expected));
    // A close that is cancelled leaves the window visible; every other outcome hides it.
    EXPECT_EQ(form->isVisible(), !c.closes);
    if (c.fileRewritten) {
        // Yes writes the composition as it stood, edits included, into the attached file.
        EXPECT_EQ(ReadCompositionFile(sceneryPath), current);
    } else {
        EXPECT_EQ(contentsOf(sceneryPath), fileBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ClosingWithAComposition, ::testing::ValuesIn(closeCases));

TEST_F(CompositionFiles, ASaveThatFailsWhileClosingKeepsTheWindowOpen)
{
    openWithKeys(sceneryPath);
    click(form->Button1);
    // The attached file's place is taken by a folder, which is never replaced
    // although the user answers that it may be overwritten.
    ASSERT_TRUE(QFile::remove(sceneryPath));
    // A folder now stands under the attached name, so the file looks changed on disk and no save
    // to that name can succeed.
    ASSERT_TRUE(QDir().mkdir(sceneryPath));
    dialogs.messageAnswers.push_back(QMessageBox::Yes);  // save the changes
    dialogs.messageAnswers.push_back(QMessageBox::Yes);  // overwrite what changed on disk
    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    form->windowHandle()->close();
    // Three boxes: the unsaved-changes question, the changed-on-disk question, and the error.
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_TRUE(dialogs.messages[1].text.contains(QStringLiteral("has changed on disk")))
        << dialogs.messages[1].text.toStdString();
    EXPECT_EQ(DescribeBox(dialogs.messages[2]),
              DescribeBox(ErrorBox(QStringLiteral("The composition could not be saved as %1: is a folder.")
                                       .arg(QDir::toNativeSeparators(sceneryPath)))));
    // A save that fails cancels the close: the window stays open and keeps its unsaved mark.
    EXPECT_TRUE(form->isVisible());
    expectTitle(titleWith("*scenery.veltrane"));
}

// One answer to the unsaved-changes question that Ctrl+O raises, together with whether the file
// dialog should follow and whether scenery.veltrane should be rewritten.
struct OpenAnotherCase {
    const char* name;
    QMessageBox::StandardButton answer;
    bool dialogShown;
    bool oldFileSaved;
};

void PrintTo(const OpenAnotherCase& c, std::ostream* out)
{
    *out << c.name;
}

class OpeningAnother : public CompositionFiles, public ::testing::WithParamInterface<OpenAnotherCase> {};

TEST_P(OpeningAnother, AsksAboutUnsavedChangesBeforeTheDialog)
{
    const OpenAnotherCase& c = GetParam();
    const QString other = path("other.veltrane");
    // A single default record that differs from Scenery, so the composition that ends up in the
    // window is easy to tell apart.
    const Composition otherComposition{0x00FF00, {{"Only", DefaultRect()}}};
    WriteCompositionFile(otherComposition, other);
    openWithKeys(sceneryPath);
    click(form->Button1);
    const Composition edited = composition();
    const QByteArray sceneryBefore = contentsOf(sceneryPath);
    dialogs.fileRequests.clear();

    dialogs.messageAnswers.push_back(c.answer);
    // A file answer is queued only when the dialog is expected; after Cancel the dialog must not
    // appear.
    if (c.dialogShown)
        dialogs.fileAnswers.push_back(other);
    press(Qt::Key_O);

    // Exactly one box, the question, asked before any file dialog.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Composition Warning"));
    EXPECT_EQ(dialogs.fileRequests.size(), c.dialogShown ? 1u : 0u);
    // After Cancel the edited composition and its marked title stay; otherwise the window holds
    // other.veltrane.
    EXPECT_EQ(composition(), c.dialogShown ? otherComposition : edited);
    expectTitle(c.dialogShown ? titleWith("other.veltrane") : titleWith("*scenery.veltrane"));
    if (c.oldFileSaved) {
        EXPECT_EQ(ReadCompositionFile(sceneryPath), edited);
    } else {
        EXPECT_EQ(contentsOf(sceneryPath), sceneryBefore);
    }
}

// Yes writes the edits into scenery.veltrane before the dialog opens; No opens the other file and
// leaves scenery.veltrane as it was.
INSTANTIATE_TEST_SUITE_P(Answers, OpeningAnother,
                         ::testing::Values(OpenAnotherCase{"Cancel opens nothing", QMessageBox::Cancel, false, false},
                                           OpenAnotherCase{"No drops the changes", QMessageBox::No, true, false},
                                           OpenAnotherCase{"Yes saves them first", QMessageBox::Yes, true, true}));

// What a file manager delivers when files are dropped on the window.
bool dropOnWindow(QWidget* window, const QStringList& files)
{
    QMimeData data;
    QList<QUrl> urls;
    // Each file becomes a local file URL, the form in which a file manager hands files over.
    for (const QString& file : files)
        urls << QUrl::fromLocalFile(file);
    data.setUrls(urls);
    const QPoint at(250, 250);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    // Qt delivers a drop only after the enter event is accepted, so a refused enter means the
    // window does not take the drop.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    // The result tells whether the target took the drop, not whether the open succeeded.
    return drop.isAccepted();
}

bool dropOnWindow(QWidget* window, const QString& file)
{
    return dropOnWindow(window, QStringList{file});
}

TEST_F(CompositionFiles, ACompositionDroppedOnTheWindowIsOpened)
{
    // The window has no unsaved changes, so the dropped file opens without a question.
    EXPECT_TRUE(dropOnWindow(form.get(), sceneryPath));
    EXPECT_EQ(composition(), Scenery);
    expectTitle(titleWith("scenery.veltrane"));
}

// A box would take the dragged file's name as typed text.
TEST_F(CompositionFiles, ACompositionDroppedOnABoxIsOpenedNotTyped)
{
    click(form->Button1);
    dialogs.messageAnswers.push_back(QMessageBox::No);  // the unsaved composition is dropped
    // The drop on SpinEdit3 must reach the window's own handling, so the box then shows Sky's
    // width of 400 and not the file's path.
    EXPECT_TRUE(dropOnWindow(form->SpinEdit3, sceneryPath));
    EXPECT_EQ(composition(), Scenery);
    EXPECT_EQ(form->SpinEdit3->text(), QStringLiteral("400"));
}

TEST_F(CompositionFiles, OtherFilesAreNotTakenWhenDropped)
{
    const QString picture = path("picture.bmp");
    // The bytes are a valid composition, yet a file named .bmp is not accepted, and no box
    // explains the refusal.
    writeFile(picture, FormatComposition(Scenery));
    EXPECT_FALSE(dropOnWindow(form.get(), picture));
    EXPECT_EQ(form->ComboBox1->count(), 0);
    EXPECT_TRUE(dialogs.messages.empty());
}

// Opening one after the other, each would replace the one before: none is
// opened, and the window says why.
TEST_F(CompositionFiles, SeveralFilesDroppedAreRefusedWithAWord)
{
    const QString other = path("other.veltrane");
    // other.veltrane holds no records.
    WriteCompositionFile(Composition{0x00FF00, {}}, other);
    const QString picture = path("picture.bmp");
    writeFile(picture, QByteArray("BM"));
    // Two composition files together, and a non-composition mixed with a composition, are both
    // taken as drops and then refused with the same box.
    for (const QStringList& files : {QStringList{sceneryPath, other}, QStringList{picture, sceneryPath}}) {
        dialogs.messages.clear();
        dialogs.messageAnswers.push_back(QMessageBox::Ok);
        // The drop is accepted only so that the box can explain the refusal.
        EXPECT_TRUE(dropOnWindow(form.get(), files)) << files.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(DescribeBoxes(dialogs.messages),
                  DescribeBoxes({{QStringLiteral("Drop one composition at a time"), QStringLiteral("Veltrane V1.0"),
                                  QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok}}));
        // Neither list opens anything.
        EXPECT_EQ(form->ComboBox1->count(), 0);
        EXPECT_TRUE(form->compositionPath().isEmpty());
    }
    // Several files without a composition among them are no drop for the window.
    dialogs.messages.clear();
    EXPECT_FALSE(dropOnWindow(form.get(), {picture, picture}));
    // A drop the window does not take raises no box.
    EXPECT_TRUE(dialogs.messages.empty());
}

// A name may hold characters that hide, break the line or turn the text
// around; the title and the menu show them in escapes, on one line.
TEST_F(CompositionFiles, TheTitleAndTheUndoStepShowHiddenCharactersAsEscapes)
{
    // The file name holds a line separator and a right-to-left override just before the suffix.
    const QString file = path("First\u2028Second\u202E.veltrane");
    // The list shows the name as it is; a character the test's font has
    // keeps the sanitizer's run free of font fallback.
    WriteCompositionFile(Composition{0x000000, {{"abc\u00A0" "FEDCBA", DefaultRect()}}}, file);
    openWithKeys(file);
    expectTitle(QStringLiteral(R"(First\u2028Second\u202E.veltrane — Veltrane V1.0)"));
    // Yes confirms removing the record.
    dialogs.messageAnswers.push_back(QMessageBox::Yes);
    click(form->Button2);  // Remove
    // The undo action's text names the removed record, with its no-break space escaped the same
    // way.
    EXPECT_EQ(form->compositionMenu().undoAction()->text().toStdString(), R"(&Undo Remove abc\u00A0FEDCBA)");
}

class CompositionFromPicture : public CompositionFiles {
protected:
    // Adds a PNG carrying Scenery and keeps its bytes, so each test can show that the picture is
    // never written.
    void SetUp() override
    {
        CompositionFiles::SetUp();
        pngPath = path("scenery.png");
        writeFile(pngPath, pngCarrying(Scenery));
        pngBefore = contentsOf(pngPath);
    }

    QString pngPath;
    QByteArray pngBefore;
};

// The picture opens as the composition it carries, named after the picture
// and with nothing to save.
TEST_F(CompositionFromPicture, OpensCleanUnderThePicturesName)
{
    openWithKeys(pngPath);
    EXPECT_EQ(composition(), Scenery);
    expectTitle(titleWith("scenery.png"));
    EXPECT_EQ(form->compositionPath(), pngPath);
    // The picture heads the recent list; value(0) gives an empty string on an empty list, so the
    // comparison then fails without going out of range.
    EXPECT_EQ(RecentCompositions().paths().value(0), pngPath);
    EXPECT_TRUE(dialogs.messages.empty());
    // Nothing to save: opening another asks nothing.
    openWithKeys(sceneryPath);
    EXPECT_TRUE(dialogs.messages.empty());
    expectTitle(titleWith("scenery.veltrane"));
    EXPECT_EQ(contentsOf(pngPath), pngBefore);
}

TEST_F(CompositionFromPicture, CtrlSAsksForACompositionsNameAndLeavesThePictureAlone)
{
    openWithKeys(pngPath);
    // Typing 123 and tabbing out edits the first record, which marks the title of the composition
    // opened from the picture.
    typeInto(form->SpinEdit1, QStringLiteral("123"));
    QTest::keyClick(form->SpinEdit1, Qt::Key_Tab);
    expectTitle(titleWith("*scenery.png"));
    const Composition edited = composition();
    dialogs.fileRequests.clear();

    // Cancelled: nothing is written anywhere.
    dialogs.fileAnswers.push_back(std::nullopt);
    // With a picture attached, Ctrl+S still opens Save As, offering the picture's name with the
    // .veltrane suffix in the same folder.
    press(Qt::Key_S);
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    const FileDialogRequest request = dialogs.fileRequests[0];
    EXPECT_EQ(request.purpose, FileDialogRequest::Purpose::Save);
    EXPECT_EQ(request.title, QStringLiteral("Save Composition As"));
    EXPECT_EQ(request.presetPath, path("scenery.veltrane"));
    EXPECT_EQ(request.filters, CompositionFilters);
    EXPECT_EQ(request.defaultSuffix, QStringLiteral("veltrane"));
    EXPECT_EQ(contentsOf(pngPath), pngBefore);
    expectTitle(titleWith("*scenery.png"));

    const QString saved = path("edited.veltrane");
    dialogs.fileAnswers.push_back(saved);
    press(Qt::Key_S);
    // A second dialog was shown, and the save attaches edited.veltrane.
    EXPECT_EQ(dialogs.fileRequests.size(), 2u);
    EXPECT_EQ(ReadCompositionFile(saved), edited);
    EXPECT_EQ(contentsOf(pngPath), pngBefore);
    expectTitle(titleWith("edited.veltrane"));
    EXPECT_EQ(form->compositionPath(), saved);

    // From now on the composition file is attached: Ctrl+S writes it unasked.
    typeInto(form->SpinEdit1, QStringLiteral("7"));
    QTest::keyClick(form->SpinEdit1, Qt::Key_Tab);
    press(Qt::Key_S);
    // The count stays at 2: this Ctrl+S wrote the attached file without a dialog.
    EXPECT_EQ(dialogs.fileRequests.size(), 2u);
    EXPECT_EQ(ReadCompositionFile(saved), composition());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(CompositionFromPicture, ClosingAsksOnlyAfterEditsAndSavesUnderANewName)
{
    openWithKeys(pngPath);
    // Without edits, closing asks nothing, even though the attachment is a picture.
    form->windowHandle()->close();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(form->isVisible());

    form->show();
    // The window is shown again and must be active before the clicks reach it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    click(form->Button1);
    expectTitle(titleWith("*scenery.png"));
    // Yes leads on to Save As, since the picture is not written; the queued path answers that
    // dialog.
    dialogs.messageAnswers.push_back(QMessageBox::Yes);
    dialogs.fileAnswers.push_back(path("closed.veltrane"));
    form->windowHandle()->close();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("The composition scenery.png has unsaved changes. Save them now?"));
    // The dialog offers scenery.veltrane next to the picture.
    EXPECT_EQ(dialogs.fileRequests.back().presetPath, path("scenery.veltrane"));
    EXPECT_EQ(ReadCompositionFile(path("closed.veltrane")), composition());
    EXPECT_EQ(contentsOf(pngPath), pngBefore);
    EXPECT_FALSE(form->isVisible());
}

// A new composition has no name to offer.
TEST_F(CompositionFromPicture, ANewCompositionAfterwardsHasNoNameToSaveUnder)
{
    openWithKeys(pngPath);
    // Ctrl+N leaves the picture behind, and the title returns to the bare program name.
    press(Qt::Key_N);
    expectTitle(QStringLiteral("Veltrane V1.0"));
    click(form->Button1);
    dialogs.fileRequests.clear();
    dialogs.fileAnswers.push_back(std::nullopt);
    press(Qt::Key_S);
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    // The empty preset shows that the earlier picture's name is not offered.
    EXPECT_TRUE(dialogs.fileRequests[0].presetPath.isEmpty()) << dialogs.fileRequests[0].presetPath.toStdString();
    EXPECT_EQ(contentsOf(pngPath), pngBefore);
}

// Chosen by hand, the picture's own name is still refused: the composition's
// text would take the place of the picture.
TEST_F(CompositionFromPicture, SaveAsOverThePictureItCameFromIsRefused)
{
    openWithKeys(pngPath);
    click(form->Button1);
    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    // The picture's own path is given to Save As directly.
    saveWithKeys(pngPath);
    EXPECT_EQ(DescribeBoxes(dialogs.messages),
              DescribeBoxes({ErrorBox(QStringLiteral("The composition was not saved: %1 is the picture it was opened "
                                                     "from, and a composition file would replace the picture; choose "
                                                     "another name, such as %2.")
                                          .arg(pngPath, path("scenery.veltrane")))}));
    EXPECT_EQ(contentsOf(pngPath), pngBefore);
    // Nothing was saved, so the title keeps its asterisk.
    expectTitle(titleWith("*scenery.png"));
}

// A file manager may name the picture any way; its first bytes tell.
TEST_F(CompositionFromPicture, IsOpenedWhenDroppedWhateverItsName)
{
    const QString picture = path("picture.dat");
    writeFile(picture, pngCarrying(Scenery));
    // picture.dat holds PNG bytes, so it is taken even though its name says nothing of PNG.
    EXPECT_TRUE(dropOnWindow(form.get(), picture));
    EXPECT_EQ(composition(), Scenery);
    expectTitle(titleWith("picture.dat"));
    // A PNG without a composition is taken too, to say why it cannot be opened.
    const QString photo = path("photo.png");
    writeFile(photo, pngWithoutComposition(Scenery));
    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    // This drop is accepted so that the reader's error can be shown, and the earlier composition
    // stays attached.
    EXPECT_TRUE(dropOnWindow(form.get(), photo));
    EXPECT_EQ(DescribeBoxes(dialogs.messages), DescribeBoxes({readerErrorFor(photo)}));
    expectTitle(titleWith("picture.dat"));
}

// Export writes the composition as it is now into the picture, which opens
// again as that composition.
TEST_F(CompositionFromPicture, AnExportedPictureOpensAsTheEditedComposition)
{
    openWithKeys(pngPath);
    click(form->Button1);
    const Composition edited = composition();
    dialogs.fileAnswers.push_back(path("exported.png"));
    // Ctrl+Shift+E exports; the queued path answers its file dialog, and the exported PNG must
    // read back as the edited composition.
    press(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ReadCompositionFile(path("exported.png")), edited);
    EXPECT_EQ(contentsOf(pngPath), pngBefore);
}

}  // namespace
