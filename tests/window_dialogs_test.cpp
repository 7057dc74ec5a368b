#include "app/handler_guard.h"
#include "app/qt_dialogs.h"
#include "app/tform1.h"
#include "support/qt_test_application.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// Waits inside the dialog's own event loop until a modal dialog of the given
// kind is up, then lets the test inspect and close it. Fails the test if none
// appears.
template <typename Dialog>
class ModalDialogHandler {
public:
    explicit ModalDialogHandler(std::function<void(Dialog*)> handle) : handle_(std::move(handle))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible())
                return;
            timer_.stop();
            handled_ = true;
            handle_(dialog);
        });
        timer_.start(10);
        deadline_.setSingleShot(true);
        QObject::connect(&deadline_, &QTimer::timeout, [this] { timer_.stop(); });
        deadline_.start(5000);
    }

    ~ModalDialogHandler() { EXPECT_TRUE(handled_) << "no " << Dialog::staticMetaObject.className() << " appeared"; }

private:
    std::function<void(Dialog*)> handle_;
    QTimer timer_;
    QTimer deadline_;
    bool handled_ = false;
};

class RealDialogs : public ::testing::Test {
protected:
    void SetUp() override { EnsureQtApplication(); }

    QtDialogs dialogs;
};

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
    EXPECT_EQ(dialogs.messageBox(request), QMessageBox::No);
}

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

struct ColorCase {
    TColor preset;
    QColor presetShown;
    QColor chosen;
    TColor result;
};

TEST_F(RealDialogs, ColorDialogIsPresetAndGivesRedInTheLowByte)
{
    const ColorCase cases[] = {
        {.preset = 0x0000FF, .presetShown = QColor(255, 0, 0), .chosen = QColor(1, 2, 3), .result = 0x030201},
        {.preset = 0xFF0000, .presetShown = QColor(0, 0, 255), .chosen = QColor(0, 255, 0), .result = 0x00FF00},
        {.preset = 0x808080, .presetShown = QColor(128, 128, 128), .chosen = QColor(255, 255, 255), .result = 0xFFFFFF},
    };
    for (const ColorCase& c : cases) {
        ModalDialogHandler<QColorDialog> handler([&](QColorDialog* dialog) {
            EXPECT_EQ(dialog->currentColor(), c.presetShown);
            dialog->setCurrentColor(c.chosen);
            dialog->accept();
        });
        EXPECT_EQ(dialogs.chooseColor(c.preset), std::optional<TColor>(c.result));
    }
}

TEST_F(RealDialogs, CancellingTheColorDialogGivesNothing)
{
    ModalDialogHandler<QColorDialog> handler([](QColorDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    EXPECT_EQ(dialogs.chooseColor(0x000000), std::nullopt);
}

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
        EXPECT_EQ(dialog->selectedFiles().value(0), preset);
        dialog->selectFile(chosen);
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(dialogs.chooseSaveFile(preset, filters), std::optional<QString>(chosen));
}

// The window itself asks through the real dialogs when it is given them.
class WindowWithRealDialogs : public RealDialogs {
protected:
    void SetUp() override
    {
        RealDialogs::SetUp();
        form = std::make_unique<TForm1>(dialogs);
        form->show();
    }

    std::unique_ptr<TForm1> form;
};

TEST_F(WindowWithRealDialogs, RemoveAsksInARealQuestionBox)
{
    ModalDialogHandler<QMessageBox> handler([](QMessageBox* box) {
        EXPECT_EQ(box->text(), QStringLiteral("Are you sure?"));
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Confirm Delete"));
        box->button(QMessageBox::Yes)->click();
    });
    QTest::mouseClick(form->Button2, Qt::LeftButton);
}

TEST_F(WindowWithRealDialogs, BackColorOpensTheRealColorDialog)
{
    ModalDialogHandler<QColorDialog> handler([](QColorDialog* dialog) {
        EXPECT_EQ(dialog->currentColor(), QColor(0, 0, 0));
        dialog->reject();
    });
    QTest::mouseClick(form->Label10, Qt::LeftButton);
    EXPECT_EQ(form->document().BackColor(), 0x000000u);
}

TEST_F(WindowWithRealDialogs, SaveOpensTheRealSaveDialogWithTheGermanFilters)
{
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

}  // namespace
