/*
 * Drives the real Qt dialogs, first through QtDialogs directly, then through the window built with
 * them. A dialog opened with exec blocks the test in its own event loop, so each test first
 * creates a ModalDialogHandler. The handler's timer fires inside that loop, finds the modal widget
 * of the wanted type, runs the test's checks and closes it, and the destructor fails the test if
 * nothing was found. The window tests cover Remove, the background colour, Save, Export with its
 * filters, pipe refusal and picture size, and the question about a file changed on disk.
 */
#include "app/handler_guard.h"
#include "app/qt_dialogs.h"
#include "app/tform1.h"
#include "files/composition_file.h"
#include "files/picture_file.h"
#include "files/png_composition.h"
#include "render/render_records.h"
#include "support/disk_files.h"
#include "support/qt_test_application.h"
#include "support/test_pictures.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

#include <sys/stat.h>

namespace {

// Waits inside the dialog's own event loop until a modal dialog of the given
// kind is up, then lets the test inspect and close it. Fails the test if none
// appears.
template <typename Dialog>
class ModalDialogHandler {
public:
    // The timers start at once. Construct the handler before the call that opens the dialog, since
    // that call only returns once the dialog is closed.
    explicit ModalDialogHandler(std::function<void(Dialog*)> handle) : handle_(std::move(handle))
    {
        // Capturing this is fine because both timers are members and die with the handler.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            // A modal widget of another type, or one not yet shown, is skipped and tried again on
            // the next tick. This lets two handlers wait side by side.
            if (dialog == nullptr || !dialog->isVisible())
                return;
            // Stopped before handle_ runs, so a handler that spins events, for example by clicking
            // keys, is not called a second time.
            timer_.stop();
            handled_ = true;
            handle_(dialog);
        });
        // Polls every 10 ms.
        timer_.start(10);
        deadline_.setSingleShot(true);
        // After five seconds polling stops; handled_ stays false and the destructor reports the
        // missing dialog.
        QObject::connect(&deadline_, &QTimer::timeout, [this] { timer_.stop(); });
        deadline_.start(5000);
    }

    // The check runs when the handler leaves scope, which is why tests put handlers in their own
    // blocks.
    ~ModalDialogHandler() { EXPECT_TRUE(handled_) << "no " << Dialog::staticMetaObject.className() << " appeared"; }

private:
    std::function<void(Dialog*)> handle_;
    QTimer timer_;
    QTimer deadline_;
    // Set only once a matching visible dialog has been handed to handle_.
    bool handled_ = false;
};

class RealDialogs : public ::testing::Test {
protected:
    // A QApplication must exist before any dialog widget is shown.
    void SetUp() override { EnsureQtApplication(); }

    QtDialogs dialogs;
};

// The request's fields are the text, title, icon, buttons and default button; the answer is
// whichever button the handler clicks.
TEST_F(RealDialogs, MessageBoxShowsTitleTextIconButtonsAndDefault)
{
    const MessageBoxRequest request{QStringLiteral("Are you sure?"), QStringLiteral("Confirm Delete"),
                                    QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes};
    ModalDialogHandler<QMessageBox> handler([](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Confirm Delete"));
        EXPECT_EQ(box->text(), QStringLiteral("Are you sure?"));
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
        box->button(QMessageBox::No)->click();
    });
    // No is returned because the handler clicked No, even though Yes is the default.
    EXPECT_EQ(dialogs.messageBox(request), QMessageBox::No);
}

// Escape on a box that has Cancel closes it as Cancel, which here is also the default.
TEST_F(RealDialogs, EscapeAnswersCancelWhenTheBoxHasCancel)
{
    const MessageBoxRequest request{QStringLiteral("Memory Image not save! Save now?"),
                                    QStringLiteral("Memory Warning"), QMessageBox::Warning,
                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel};
    ModalDialogHandler<QMessageBox> handler([](QMessageBox* box) {
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Cancel));
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(dialogs.messageBox(request), QMessageBox::Cancel);
}

// A carriage return in the request text shows as a newline in the box.
TEST_F(RealDialogs, CarriageReturnsBreakTheLines)
{
    const MessageBoxRequest request{QStringLiteral("Current Image is not Memory Image!\rSave this Image instead?"),
                                    QStringLiteral("Memory Warning"), QMessageBox::Warning,
                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel};
    ModalDialogHandler<QMessageBox> handler([](QMessageBox* box) {
        EXPECT_EQ(box->text(), QStringLiteral("Current Image is not Memory Image!\nSave this Image instead?"));
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(dialogs.messageBox(request), QMessageBox::Yes);
}

// run returns false when the function throws. The exception text is shown with a full stop added,
// in a critical box with only Ok.
TEST_F(RealDialogs, TheGuardsErrorBoxIsACriticalBoxWithOk)
{
    HandlerGuard guard(dialogs);
    ModalDialogHandler<QMessageBox> handler([](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Veltrane V1.0"));
        EXPECT_EQ(box->text(), QStringLiteral("Ungültige Gleitkommaoperation."));
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_FALSE(guard.run([] { throw std::runtime_error("Ungültige Gleitkommaoperation"); }));
}

// preset and result are TColor values; presetShown and chosen are the same colours as the dialog
// holds them.
struct ColorCase {
    TColor preset;
    QColor presetShown;
    QColor chosen;
    TColor result;
};

// TColor keeps red in the low byte. So preset 0x0000FF shows as QColor(255, 0, 0), and choosing
// QColor(1, 2, 3) gives 0x030201. Grey, with all three bytes equal, is the same either way.
TEST_F(RealDialogs, ColorDialogIsPresetAndGivesRedInTheLowByte)
{
    const ColorCase cases[] = {
        {.preset = 0x0000FF, .presetShown = QColor(255, 0, 0), .chosen = QColor(1, 2, 3), .result = 0x030201},
        {.preset = 0xFF0000, .presetShown = QColor(0, 0, 255), .chosen = QColor(0, 255, 0), .result = 0x00FF00},
        {.preset = 0x808080, .presetShown = QColor(128, 128, 128), .chosen = QColor(255, 255, 255), .result = 0xFFFFFF},
    };
    for (const ColorCase& c : cases) {
        // A new handler per case, so each case must open its own dialog.
        ModalDialogHandler<QColorDialog> handler([&](QColorDialog* dialog) {
            EXPECT_EQ(dialog->currentColor(), c.presetShown);
            dialog->setCurrentColor(c.chosen);
            dialog->accept();
        });
        EXPECT_EQ(dialogs.chooseColor(c.preset), std::optional<TColor>(c.result));
    }
}

// Cancelling gives no colour at all, not the preset.
TEST_F(RealDialogs, CancellingTheColorDialogGivesNothing)
{
    ModalDialogHandler<QColorDialog> handler([](QColorDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    EXPECT_EQ(dialogs.chooseColor(0x000000), std::nullopt);
}

// The dialog opens on the preset path with the first filter selected, no overwrite question and no
// default suffix. The typed name "picture" comes back without .bmp appended.
TEST_F(RealDialogs, SaveDialogTakesTheNameAsTypedWithoutAsking)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString preset = folder.filePath(QStringLiteral("earlier.bmp"));
    const QString chosen = folder.filePath(QStringLiteral("picture"));
    const QStringList filters = {QStringLiteral("Alle (*.bmp *.ico *.emf *.wmf)"), QStringLiteral("Bitmaps (*.bmp)")};
    ModalDialogHandler<QFileDialog> handler([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->nameFilters(), filters);
        EXPECT_EQ(dialog->selectedNameFilter(), filters.first());
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_TRUE(dialog->defaultSuffix().isEmpty());
        // The preset path is already chosen when the dialog opens.
        EXPECT_EQ(dialog->selectedFiles().value(0), preset);
        dialog->selectFile(chosen);
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(dialogs.chooseSaveFile(preset, filters), std::optional<QString>(chosen));
}

// The window itself asks through the real dialogs when it is given them.
class WindowWithRealDialogs : public RealDialogs {
protected:
    // form is created after RealDialogs::SetUp, so the application exists before the window does.
    void SetUp() override
    {
        RealDialogs::SetUp();
        // The window asks its questions through these real dialogs.
        form = std::make_unique<TForm1>(dialogs);
        form->show();
    }

    // Destroyed at fixture teardown.
    std::unique_ptr<TForm1> form;
};

// Button2 is Remove; the question must be the real one with the given text and title.
TEST_F(WindowWithRealDialogs, RemoveAsksInARealQuestionBox)
{
    ModalDialogHandler<QMessageBox> handler([](QMessageBox* box) {
        EXPECT_EQ(box->text(), QStringLiteral("Are you sure?"));
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Confirm Delete"));
        box->button(QMessageBox::Yes)->click();
    });
    // The click only returns once the handler has answered the box.
    QTest::mouseClick(form->Button2, Qt::LeftButton);
}

// Label10 opens the colour dialog preset to the current black background. Rejecting it keeps the
// background 0x000000.
TEST_F(WindowWithRealDialogs, BackColorOpensTheRealColorDialog)
{
    ModalDialogHandler<QColorDialog> handler([](QColorDialog* dialog) {
        EXPECT_EQ(dialog->currentColor(), QColor(0, 0, 0));
        dialog->reject();
    });
    QTest::mouseClick(form->Label10, Qt::LeftButton);
    EXPECT_EQ(form->document().BackColor(), 0x000000u);
}

// Button4 first asks a Memory Warning question, answered Yes, then opens the save dialog with five
// filters, which is cancelled. The test then expects MemoryImageSaved to be true.
TEST_F(WindowWithRealDialogs, SaveOpensTheRealSaveDialogWithTheGermanFilters)
{
    // Both handlers poll at the same time; the type check in each keeps the question handler off
    // the file dialog, and the reverse.
    ModalDialogHandler<QMessageBox> question([](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Memory Warning"));
        box->button(QMessageBox::Yes)->click();
    });
    ModalDialogHandler<QFileDialog> saveDialog([](QFileDialog* dialog) {
        EXPECT_EQ(dialog->nameFilters(),
                  QStringList({"Alle (*.bmp *.ico *.emf *.wmf)", "Bitmaps (*.bmp)", "Symbole (*.ico)",
                               "Erweiterte Metadateien (*.emf)", "Metadateien (*.wmf)"}));
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        dialog->reject();
    });
    QTest::mouseClick(form->Button4, Qt::LeftButton);
    EXPECT_TRUE(form->pictures().MemoryImageSaved);
}

// The window with real dialogs, active, so that its keys reach it.
class ActiveWindowWithRealDialogs : public WindowWithRealDialogs {
protected:
    // The window must be active for the key clicks below to reach its shortcuts.
    void SetUp() override
    {
        WindowWithRealDialogs::SetUp();
        ASSERT_TRUE(folder.isValid());
        // The ASSERT on the next line stops the test if the window never becomes active.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // The keys reach the window once it is active again after a dialog.
    void pressExport()
    {
        // Activated again because a dialog that has just closed may leave the window inactive.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // Ctrl+Shift+E starts Export.
        QTest::keyClick(form.get(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    }

    // A full path inside this test's own folder.
    QString path(const QString& name) const { return folder.filePath(name); }

    // Export tests write here and check the names found in it.
    QTemporaryDir folder;
};

// Chooses `filter`, then types `name` in the folder and clicks Save, as the user does.
void typeNameUnderFilter(QFileDialog* dialog, const QString& folder, const QString& filter, const QString& name)
{
    // The folder is set first, so the typed name is saved there.
    dialog->setDirectory(folder);
    dialog->selectNameFilter(filter);
    // The children are found by object name, which relies on the Qt-drawn file dialog rather than
    // a native one.
    auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    // An ASSERT in this void helper ends only the helper; the failure is still recorded for the
    // test.
    ASSERT_TRUE(nameBox != nullptr && buttons != nullptr && buttons->button(QDialogButtonBox::Save) != nullptr);
    nameBox->setText(name);
    // Clicking Save, as a user would, runs the dialog's own accept handling, including what it
    // does with the name and the filter.
    buttons->button(QDialogButtonBox::Save)->click();
}

struct ExportFilterCase {
    // Shown with a failure, to tell the cases apart.
    const char* what;
    const char* filter;
    const char* typed;
    // The one file name expected in the folder afterwards.
    const char* written;
    // The format the expected bytes are encoded in, following the written suffix rather than the
    // filter.
    PictureFormat format;
};

// In the third case, "card.png" typed under the BMP filter is written as card.png and encoded as
// PNG.
const ExportFilterCase ExportFilterCases[] = {
    {"the BMP filter gives a name without suffix .bmp", "BMP pictures (*.bmp)", "card", "card.bmp", PictureFormat::Bmp},
    {"the PNG filter gives it .png", "PNG pictures (*.png)", "card", "card.png", PictureFormat::Png},
    {"a typed suffix wins over the filter", "BMP pictures (*.bmp)", "card.png", "card.png", PictureFormat::Png},
};

TEST_F(ActiveWindowWithRealDialogs, ExportTakesTheSuffixOfTheChosenFilter)
{
    for (const ExportFilterCase& c : ExportFilterCases) {
        {
            // The inner block ends the handler before the checks, so its "appeared" check runs
            // first.
            ModalDialogHandler<QFileDialog> handler([&](QFileDialog* dialog) {
                typeNameUnderFilter(dialog, folder.path(), QString::fromUtf8(c.filter), QString::fromUtf8(c.typed));
            });
            pressExport();
        }
        // The folder must hold exactly the expected name, which also shows that no second file was
        // written.
        EXPECT_EQ(namesIn(folder.path()).join(QLatin1Char(' ')).toStdString(), std::string(c.written)) << c.what;
        QByteArray expected;
        // The expected bytes are encoded from the picture on display and the document's
        // composition.
        EncodeCompositionPicture(form->Image1->picture(), c.format, form->document().composition(), expected);
        EXPECT_EQ(contentsOf(path(QString::fromUtf8(c.written))), expected) << c.what;
        // Removed, so the next case starts from an empty folder.
        QFile::remove(path(QString::fromUtf8(c.written)));
    }
}

// Nothing can replace a pipe or a device, so there is nothing to ask: the
// export refuses it at once and says why.
TEST_F(ActiveWindowWithRealDialogs, ExportOntoAPipeIsRefusedWithoutAskingToReplaceIt)
{
    const QString pipe = path(QStringLiteral("pipe.png"));
    // A named pipe with that name already exists before the export.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QString told;
    ModalDialogHandler<QFileDialog> chooser([&](QFileDialog* dialog) {
        typeNameUnderFilter(dialog, folder.path(), QStringLiteral("PNG pictures (*.png)"), QStringLiteral("pipe.png"));
    });
    // Only one message box may appear: the refusal. A question about replacing the file would be
    // handled here instead.
    ModalDialogHandler<QMessageBox> box([&](QMessageBox* shown) {
        told = shown->text();
        // The box's parent is checked after rejecting, to close the file dialog too when the box
        // was asked from inside it.
        shown->reject();
        // Asked inside the file dialog: that closes as well.
        if (auto* dialog = qobject_cast<QFileDialog*>(shown->parentWidget()))
            dialog->reject();
    });
    pressExport();
    // The message names the full path and says it is a pipe.
    EXPECT_EQ(told.toStdString(), QStringLiteral("The picture could not be exported as %1: is a pipe.").arg(pipe).toStdString());
    struct stat node {};
    ASSERT_EQ(stat(QFile::encodeName(pipe).constData(), &node), 0);
    // The pipe is still a pipe afterwards, so nothing replaced it.
    EXPECT_TRUE(S_ISFIFO(node.st_mode));
}

// The size under the name and type: the line under it says what is written,
// and the next Export offers the size chosen.
TEST_F(ActiveWindowWithRealDialogs, ExportAsksForTheSizeAndSaysWhatItWrites)
{
    // Button1 is New, which gives Export a record to draw.
    QTest::mouseClick(form->Button1, Qt::LeftButton);  // New: a record to draw
    // The note when the size equals the 500 × 500 display: the picture is written as shown.
    const QString onDisplay = QStringLiteral("500 × 500: the picture on display, as it is shown.");
    // The note for any other size: the composition is rendered anew at that size.
    const QString drawnAnew =
        QStringLiteral("1920 × 1080: the composition rendered anew, as veltrane-render --size renders it.");
    // EXPECT rather than ASSERT, since gtest's ASSERT cannot be used in a lambda that returns a
    // value.
    const auto sizeRow = [](QFileDialog* dialog) {
        auto* width = dialog->findChild<QSpinBox*>(QStringLiteral("pictureWidth"));
        auto* height = dialog->findChild<QSpinBox*>(QStringLiteral("pictureHeight"));
        auto* note = dialog->findChild<QLabel*>(QStringLiteral("pictureSizeNote"));
        EXPECT_TRUE(width != nullptr && height != nullptr && note != nullptr);
        return std::make_tuple(width, height, note);
    };
    {
        ModalDialogHandler<QFileDialog> handler([&](QFileDialog* dialog) {
            const auto [width, height, note] = sizeRow(dialog);
            // This lambda returns void, so ASSERT can stop the handler here before the null
            // pointers are used.
            ASSERT_TRUE(width != nullptr && height != nullptr && note != nullptr);
            EXPECT_TRUE(width->isVisible() && height->isVisible() && note->isVisible());
            // Both sides start at the display's 500 and accept 1 to 16384.
            for (const QSpinBox* side : {width, height}) {
                EXPECT_EQ(side->value(), 500);
                EXPECT_EQ(side->minimum(), 1);
                EXPECT_EQ(side->maximum(), 16384);
            }
            EXPECT_EQ(width->accessibleName(), QStringLiteral("Width"));
            EXPECT_EQ(height->accessibleName(), QStringLiteral("Height"));
            EXPECT_EQ(note->text().toStdString(), onDisplay.toStdString());
            // Each box is focused and its text selected, so the typed digits replace 500.
            for (const auto& [side, typed] : {std::pair{width, "1920"}, std::pair{height, "1080"}}) {
                side->setFocus();
                side->selectAll();
                QTest::keyClicks(side, QString::fromUtf8(typed));
            }
            // Typing changed the size, so the note switched to the rendered-anew text.
            EXPECT_EQ(note->text().toStdString(), drawnAnew.toStdString());
            typeNameUnderFilter(dialog, folder.path(), QStringLiteral("PNG pictures (*.png)"), QStringLiteral("large"));
        });
        pressExport();
    }
    // The written file is the PNG of the composition rendered at 1920 × 1080, not the picture on
    // display.
    EXPECT_EQ(contentsOf(path(QStringLiteral("large.png"))),
              pngOf(RenderComposition(form->document().composition(), {1920, 1080}), form->document().composition()));
    {
        // A second Export offers the size chosen last time, with the matching note.
        ModalDialogHandler<QFileDialog> handler([&](QFileDialog* dialog) {
            const auto [width, height, note] = sizeRow(dialog);
            ASSERT_TRUE(width != nullptr && height != nullptr && note != nullptr);
            EXPECT_EQ(width->value(), 1920);
            EXPECT_EQ(height->value(), 1080);
            EXPECT_EQ(note->text().toStdString(), drawnAnew.toStdString());
            // Rejected, so nothing more is written.
            dialog->reject();
        });
        pressExport();
    }
}

// The question about a file changed on disk says what its buttons do, and
// Escape is Cancel: nothing is written.
TEST_F(ActiveWindowWithRealDialogs, EscapeAtTheChangedOnDiskQuestionWritesNothing)
{
    const QString file = path(QStringLiteral("scene.veltrane"));
    // The file first holds a red background with no records, and the window opens it.
    WriteCompositionFile(Composition{0xFF0000, {}}, file);
    form->openCompositionFile(file);
    const QByteArray other = FormatComposition(Composition{0x00FF00, {}});
    // The file changes on disk after opening, so the next save finds it different.
    writeFile(file, other);
    QStringList buttons;
    ModalDialogHandler<QMessageBox> question([&](QMessageBox* box) {
        for (const QMessageBox::StandardButton button : {QMessageBox::Yes, QMessageBox::Save, QMessageBox::Cancel})
            buttons << (box->button(button) ? box->button(button)->text() : QStringLiteral("<none>"));
        QTest::keyClick(box, Qt::Key_Escape);
    });
    // Ctrl+S saves to the opened file, which raises the changed-on-disk question.
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    // Yes is labelled Overwrite and Save is labelled Save As….
    EXPECT_EQ(buttons.join(QLatin1Char('|')).toStdString(), "&Overwrite|Save &As…|Cancel");
    // Escape left the file with the other program's contents.
    EXPECT_EQ(contentsOf(file), other);
}

}  // namespace
