/*
 * Tests how the window sends its work out: copying the displayed picture to the clipboard,
 * exporting it as PNG or BMP, saving the composition, and keeping the recent compositions across
 * restarts. The WindowFixture base supplies the window `form` and the scripted `dialogs`. Each
 * test queues file-dialog and message-box answers in `dialogs` before it presses a key or triggers
 * a menu action. It then checks files on disk, the clipboard and the dialog requests that were
 * recorded. The Commands table runs each command both by its shortcut and by its menu entry, and
 * failure cases use a small tmpfs and a FIFO to make writes fail.
 */
#include "app/composition_menu.h"
#include "files/composition_file.h"
#include "files/picture_file.h"
#include "support/message_boxes.h"
#include "support/picture_compare.h"
#include "support/test_pictures.h"
#include "support/tmpfs_mount.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>
#include <string>

#include <sys/stat.h>

namespace {

// A background and two named records; attachScenery writes it to disk, and the recent-files test
// compares a reopened file against it.
const Composition Scenery{0xFF0000,
                          {{"Sky", {0, 0, 500, 200, Vertical, 0xFF8000, 0xFFFFFF}},
                           {"Ground", {40, 300, 460, 500, Diamond1, 0x004000, 0x00C000}}}};

// An unopenable file gives an empty array, so a missing export compares unequal to any non-empty
// expected encoding instead of aborting the test.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The picture a clipboard image holds, as the window's pixels.
std::optional<Picture> clipboardPicture()
{
    // After a text copy, such as Ctrl+C in a spin box, the clipboard holds no image, and nullopt
    // lets a test assert that no picture went out.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasImage())
        return std::nullopt;
    // Converting to RGB32 makes every scan line an array of QRgb whatever format the clipboard
    // delivered, so the loop can index pixels directly.
    const QImage image = qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGB32);
    Picture picture(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        // Each row is fetched through its own scan line rather than by offsetting from the first,
        // so the row stride never has to be known.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            picture.row(y)[x] = PixelFromColor(FromQColor(QColor(line[x])));
    }
    return picture;
}

class PictureOut : public WindowFixture {
protected:
    void SetUp() override
    {
        // The base SetUp builds the window first. The clipboard is then cleared so that a picture
        // left by an earlier test cannot satisfy clipboardPicture.
        WindowFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        QGuiApplication::clipboard()->clear();
    }

    // Paths inside the per-test temporary folder, which is removed with the fixture.
    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }

    // A composition on display and attached, as after opening its file.
    QString attachScenery()
    {
        // Writing and then opening the file leaves the document attached to it; the path is
        // returned so tests can compare compositionPath or delete the file.
        const QString file = path("scenery.veltrane");
        WriteCompositionFile(Scenery, file);
        form->openCompositionFile(file);
        return file;
    }

    void press(QKeySequence keys, QWidget* target = nullptr)
    {
        // The key goes to the given widget, else the focused one, else the window itself, so
        // shortcuts still arrive when nothing has focus.
        QWidget* focused = target ? target : QApplication::focusWidget();
        QTest::keySequence(focused ? focused : form.get(), keys);
    }

    const CompositionMenu& menu() const { return form->compositionMenu(); }

    QTemporaryDir folder;
};

// How the user runs a command: its key, or its entry in the context menu.
enum class Way { Key, MenuEntry };

// One row of the command table; `action` is a member-function pointer, so the test fetches the
// very QAction that both the shortcut and the menu entry belong to.
struct CommandCase {
    const char* name;
    QKeySequence keys;
    QString entry;  // as the menu shows it
    QAction* (CompositionMenu::*action)() const;
    bool attach;  // a composition file is attached first
    std::optional<const char*> chosenFile;  // the file dialog's answer; nothing: no dialog may show
    // What must be on disk or on the clipboard afterwards.
    std::function<void(const TForm1&, const ScriptedDialogs&, const QString& chosen)> expect;
};

// Lets gtest name the case by its label in failure output instead of dumping its bytes.
void PrintTo(const CommandCase& c, std::ostream* out)
{
    *out << c.name;
}

class Commands : public PictureOut,
                 public ::testing::WithParamInterface<std::tuple<CommandCase, Way>> {};

TEST_P(Commands, DoWhatTheySayByKeyAndByMenuEntry)
{
    const auto& [c, way] = GetParam();
    if (c.attach)
        attachScenery();
    // Button1 and then Button3, with an Ok queued for Test Render's message box, leave the
    // document changed and a rendered picture on display before any command runs.
    click(form->Button1);  // a change, and outlines on display
    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    click(form->Button3);  // Test Render

    // Empty when the case expects no dialog; only a case with a dialog answer queues one.
    const QString chosen = c.chosenFile ? path(*c.chosenFile) : QString();
    if (c.chosenFile)
        dialogs.fileAnswers.push_back(chosen);
    // Requests made while rendering are dropped, so the count checked after the command is the
    // command's own.
    dialogs.fileRequests.clear();
    QAction* action = (menu().*c.action)();
    // The action must really sit in the menu and carry the menu's text, or triggering it would not
    // prove that the user's entry works.
    ASSERT_TRUE(menu().actions().contains(action));
    EXPECT_EQ(action->text(), c.entry);
    // By key, the shortcut goes to Button3; by menu, the action is triggered directly, and both
    // must give the same result.
    if (way == Way::Key)
        press(c.keys, form->Button3);
    else
        action->trigger();

    EXPECT_EQ(dialogs.fileRequests.size(), c.chosenFile ? 1u : 0u);
    c.expect(*form, dialogs, chosen);
}

// Columns: label, shortcut, menu text, action getter, whether a file is attached first, dialog
// answer, and the check run afterwards.
const CommandCase CommandCases[] = {
    {"Copy Picture", QKeySequence(Qt::CTRL | Qt::Key_C), QStringLiteral("&Copy Picture"), &CompositionMenu::copyPictureAction, false,
     std::nullopt,
     [](const TForm1& form, const ScriptedDialogs&, const QString&) {
         const std::optional<Picture> copied = clipboardPicture();
         ASSERT_TRUE(copied);
         EXPECT_TRUE(PicturesEqual(form.Image1->picture(), *copied, "clipboard"));
         // Beside the image, the bytes Export would write.
         const QMimeData* data = QGuiApplication::clipboard()->mimeData();
         // Besides the QImage, the clipboard must offer an image/png format whose bytes equal
         // EncodePicture's PNG of the displayed picture.
         EXPECT_TRUE(data->formats().contains(QStringLiteral("image/png")));
         EXPECT_EQ(data->data(QStringLiteral("image/png")), EncodePicture(form.Image1->picture(), PictureFormat::Png));
     }},
    {"Export Picture As, PNG", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
     QStringLiteral("&Export Picture As…"), &CompositionMenu::exportPictureAction, false, "exported.png",
     [](const TForm1& form, const ScriptedDialogs&, const QString& chosen) {
         // The export must equal pngOf for the displayed picture together with the document's
         // current composition.
         EXPECT_EQ(contentsOf(chosen), pngOf(form.Image1->picture(), form.document().composition()));
     }},
    {"Export Picture As, BMP", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
     QStringLiteral("&Export Picture As…"), &CompositionMenu::exportPictureAction, false, "exported.BMP",
     [](const TForm1& form, const ScriptedDialogs&, const QString& chosen) {
         // An upper-case ".BMP" suffix still selects BMP, and the file holds the plain BMP
         // encoding.
         EXPECT_EQ(contentsOf(chosen), EncodePicture(form.Image1->picture(), PictureFormat::Bmp));
     }},
    {"Save Composition with a file attached", QKeySequence(Qt::CTRL | Qt::Key_S), QStringLiteral("&Save Composition"),
     &CompositionMenu::saveAction, true, std::nullopt,
     [](const TForm1& form, const ScriptedDialogs&, const QString&) {
         // Saving to the attached file must write the document, mark the undo stack clean and drop
         // the '*' from the title.
         EXPECT_EQ(ReadCompositionFile(form.compositionPath()), form.document().composition());
         EXPECT_TRUE(form.undoStack().isClean());
         EXPECT_FALSE(form.windowTitle().startsWith(QLatin1Char('*')));
     }},
    {"Save Composition without a file asks for one", QKeySequence(Qt::CTRL | Qt::Key_S), QStringLiteral("&Save Composition"),
     &CompositionMenu::saveAction, false, "mine.veltrane",
     [](const TForm1& form, const ScriptedDialogs& dialogs, const QString& chosen) {
         // With no file attached, Save asks through a "Save Composition As" dialog, writes the
         // chosen file and attaches it.
         EXPECT_EQ(dialogs.fileRequests.at(0).title, QStringLiteral("Save Composition As"));
         EXPECT_EQ(ReadCompositionFile(chosen), form.document().composition());
         EXPECT_EQ(form.compositionPath(), chosen);
     }},
};

// Combine crosses the five rows with both ways, which gives ten test instances.
INSTANTIATE_TEST_SUITE_P(Table, Commands,
                         ::testing::Combine(::testing::ValuesIn(CommandCases),
                                            ::testing::Values(Way::Key, Way::MenuEntry)));

TEST_F(PictureOut, CtrlCInABoxCopiesItsText)
{
    // Typing "123" and pressing Ctrl+A in the spin box makes its own copy handle Ctrl+C, so the
    // clipboard gets that text and no picture.
    click(form->Button1);
    typeInto(form->SpinEdit3, QStringLiteral("123"));
    QTest::keyClick(form->SpinEdit3, Qt::Key_A, Qt::ControlModifier);
    press(QKeySequence::Copy, form->SpinEdit3);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("123"));
    EXPECT_FALSE(clipboardPicture());
}

// Whichever picture is on display goes out: a single render, the memory image.
TEST_F(PictureOut, CopyAndExportTakeThePictureOnDisplay)
{
    // Render This puts a single render on display; Copy must take that picture, not some other
    // stored image.
    click(form->Button1);
    click(form->Button5);  // Render This
    press(QKeySequence::Copy, form->Button5);
    std::optional<Picture> copied = clipboardPicture();
    ASSERT_TRUE(copied);
    EXPECT_TRUE(PicturesEqual(display(), *copied, "render-this-clipboard"));

    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    // Render to Memory shows one message box, answered by the queued Ok; Show Memory Image then
    // brings the memory image back onto the display.
    click(form->Button6);  // Render to Memory
    typeInto(form->SpinEdit1, QStringLiteral("100"));  // outlines again
    click(form->Button8);  // Show Memory Image
    // Kept before the export so the exported bytes can be compared with exactly these pixels.
    const Picture memory = pictures().MemoryImage;
    ASSERT_TRUE(PicturesEqual(memory, display(), "memory-on-display"));
    const bool savedBefore = pictures().MemoryImageSaved;
    const QString exported = path("memory.png");
    dialogs.fileAnswers.push_back(exported);
    press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), form->Button8);
    // The memory image's pixels, with the composition as it is now.
    EXPECT_EQ(contentsOf(exported), pngOf(memory, document().composition()));
    // Export is not Save: it asks nothing and leaves Save's flag alone.
    EXPECT_EQ(pictures().MemoryImageSaved, savedBefore);
    EXPECT_EQ(dialogs.messages.size(), 1u);  // "Operation complete!" of Render to Memory only
}

// The threads of this process, from the kernel's list of them.
qsizetype threadCount()
{
    // Each directory under /proc/self/task is one thread of this process, so this works on Linux
    // only.
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// The encoder's threads end before Copy Picture and Export return, so the
// window is again the one thread it was between events.
TEST_F(PictureOut, CopyAndExportLeaveNoThreadBehind)
{
    click(form->Button1);
    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    click(form->Button3);  // Test Render: a picture that takes a while to deflate
    // Counted after the render, so only threads that Copy or Export start and leave running could
    // change the number.
    const qsizetype before = threadCount();
    press(QKeySequence::Copy, form->Button3);
    EXPECT_EQ(threadCount(), before) << "after Copy Picture";
    dialogs.fileAnswers.push_back(path("picture.png"));
    press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), form->Button3);
    ASSERT_TRUE(QFile::exists(path("picture.png")));
    EXPECT_EQ(threadCount(), before) << "after Export";
}

TEST_F(PictureOut, ExportProposesTheCompositionsNameAsAPng)
{
    attachScenery();
    // A nullopt answer cancels the dialog, so the request is still recorded but nothing is
    // written.
    dialogs.fileAnswers.push_back(std::nullopt);
    press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), form->Button3);
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    const FileDialogRequest& request = dialogs.fileRequests[0];
    EXPECT_EQ(request.purpose, FileDialogRequest::Purpose::Save);
    EXPECT_EQ(request.title, QStringLiteral("Export Picture As"));
    // The preset path is the attached composition's name with its suffix replaced by .png, in the
    // same folder.
    EXPECT_EQ(request.presetPath, path("scenery.png"));
    EXPECT_EQ(request.filters,
              (QStringList{QStringLiteral("PNG pictures (*.png)"), QStringLiteral("BMP pictures (*.bmp)")}));
    EXPECT_EQ(request.defaultSuffix, QStringLiteral("png"));
    // Cancelling must write nothing under the proposed name.
    EXPECT_FALSE(QFile::exists(path("scenery.png")));
}

TEST_F(PictureOut, ExportRefusesANameOfAnotherFormat)
{
    // A .jpg name is neither PNG nor BMP; an Ok is queued for the error box, and no file may
    // appear.
    const QString jpeg = path("picture.jpg");
    dialogs.fileAnswers.push_back(jpeg);
    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), form->Button3);
    EXPECT_EQ(DescribeBoxes(dialogs.messages),
              DescribeBoxes({ErrorBox(QStringLiteral("The picture was not exported: %1 is no PNG or BMP name; give "
                                                     "it the suffix .png or .bmp.")
                                          .arg(jpeg))}));
    EXPECT_FALSE(QFile::exists(jpeg));
}

// A full or read-only disk, or a pipe in the file's place: the old file stays
// byte for byte and the box says why.
TEST_F(PictureOut, AFailedExportKeepsTheOldFileAndSaysWhy)
{
    const QString disk = path("disk");
    // A tmpfs of 64 KiB mounted on the folder; without the privilege to mount, the test is skipped
    // rather than failed.
    ASSERT_TRUE(QDir().mkpath(disk));
    TmpfsMount mount(disk, "size=64k");
    if (!mount.mounted()) {
        GTEST_SKIP() << "cannot mount a tmpfs here (" << mount.failure() << "); that needs root";
    }
    const QString target = disk + QStringLiteral("/old.png");
    {
        // The old file is written while the disk is still writable; once the disk is remounted
        // read-only, any replacement must fail.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an old picture");
    }
    const QString pipe = path("pipe.png");
    // The FIFO lives in the ordinary temporary folder, not on the tmpfs, so it fails in a
    // different way from the read-only targets.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(mount.remountReadOnly());

    // A new name on the read-only disk: the folder takes no new file.
    const QString newFile = disk + QStringLiteral("/new.png");
    // Each target gets its own dialog answer and an Ok for the error box it must raise, so three
    // exports make three boxes.
    for (const QString& file : {target, pipe, newFile}) {
        dialogs.fileAnswers.push_back(file);
        dialogs.messageAnswers.push_back(QMessageBox::Ok);
        press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), form->Button3);
    }
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_EQ(DescribeBox(dialogs.messages[0]),
              DescribeBox(ErrorBox(
                  QStringLiteral("The picture could not be exported as %1: Read-only file system.").arg(target))));
    // For the pipe, only the part of the text up to the reason is fixed.
    EXPECT_TRUE(dialogs.messages[1].text.startsWith(QStringLiteral("The picture could not be exported as %1: ").arg(pipe)))
        << dialogs.messages[1].text.toStdString();
    EXPECT_EQ(DescribeBox(dialogs.messages[2]),
              DescribeBox(ErrorBox(QStringLiteral("The picture could not be exported as %1: cannot create a file in "
                                                  "%2/: Read-only file system.")
                                       .arg(newFile, disk))));
    // The old file's bytes are unchanged, and the pipe is still a FIFO rather than being replaced
    // by a regular file.
    EXPECT_EQ(contentsOf(target), QByteArray("an old picture"));
    struct stat node {};
    ASSERT_EQ(stat(QFile::encodeName(pipe).constData(), &node), 0);
    EXPECT_TRUE(S_ISFIFO(node.st_mode));
}

// The entries of "Open Recent" as the user sees them, one a line.
std::string recentEntries(const CompositionMenu& menu)
{
    QStringList entries;
    // Separators are skipped, and a disabled entry is marked with a suffix, so one string shows
    // both order and state.
    for (QAction* action : menu.recentMenu()->actions())
        if (!action->isSeparator())
            entries << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
    return entries.join(QLatin1Char('\n')).toStdString();
}

std::string lines(const QStringList& texts)
{
    return texts.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PictureOut, RecentCompositionsAreKeptForTheNextStart)
{
    // Empties the stored list, so entries left by earlier tests cannot appear.
    RecentCompositions().clear();
    const QString opened = attachScenery();
    const QString saved = path("copy.veltrane");
    dialogs.fileAnswers.push_back(saved);
    // Save As through Ctrl+Shift+S puts the new file at the top, above the file that was opened,
    // with Clear last.
    press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), form->Button3);
    EXPECT_EQ(recentEntries(menu()), lines({saved, opened, QStringLiteral("&Clear")}));

    // A new start offers them, a file that is gone disabled.
    ASSERT_TRUE(QFile::remove(opened));
    // Destroying the window and setting the fixture up again acts as a restart that reads the list
    // back from the settings.
    form.reset();
    WindowFixture::SetUp();
    // The menu is built when it is about to show, which is when it checks each file and disables
    // the one that was removed.
    emit menu().recentMenu()->aboutToShow();
    EXPECT_EQ(recentEntries(menu()), lines({saved, opened + QStringLiteral(" (disabled)"), QStringLiteral("&Clear")}));

    // Choosing one opens it.
    menu().recentMenu()->actions().first()->trigger();
    EXPECT_EQ(form->compositionPath(), saved);
    EXPECT_EQ(document().composition(), Scenery);

    // The last entry is Clear; afterwards only a disabled Clear remains and the stored list is
    // empty.
    menu().recentMenu()->actions().last()->trigger();
    EXPECT_EQ(recentEntries(menu()), lines({QStringLiteral("&Clear (disabled)")}));
    EXPECT_TRUE(RecentCompositions().paths().isEmpty());
}

TEST_F(PictureOut, RecentCompositionsKeepTheLastEight)
{
    RecentCompositions recent;
    recent.clear();
    // Ten adds keep 9 down to 2, which is eight paths. Adding 5 again moves it to the front
    // instead of duplicating it, giving 5, 9, 8, 7, 6, 4, 3, 2.
    for (int i = 0; i < 10; ++i)
        recent.add(QStringLiteral("/compositions/%1.veltrane").arg(i));
    recent.add(QStringLiteral("/compositions/5.veltrane"));
    QStringList expected = {QStringLiteral("/compositions/5.veltrane")};
    for (int i = 9; i >= 2; --i)
        if (i != 5)
            expected << QStringLiteral("/compositions/%1.veltrane").arg(i);
    EXPECT_EQ(recent.paths().join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
}

// A settings file edited by hand may name a file twice: it is one entry.
TEST_F(PictureOut, RecentCompositionsShowAPathNamedTwiceOnce)
{
    const QString twice = attachScenery();
    const QString other = path("other.veltrane");
    // Writes the list directly into the settings, with one path twice; the new window must
    // collapse the repeat, keeping the first place.
    QSettings(QStringLiteral("veltrane"), QStringLiteral("veltrane"))
        .setValue(QStringLiteral("recentCompositions"), QStringList{twice, other, twice});
    form.reset();
    WindowFixture::SetUp();
    EXPECT_EQ(lines(RecentCompositions().paths()), lines({twice, other}));
    // `other` was never written, so it shows disabled.
    EXPECT_EQ(recentEntries(menu()), lines({twice, other + QStringLiteral(" (disabled)"), QStringLiteral("&Clear")}));
}

}  // namespace
