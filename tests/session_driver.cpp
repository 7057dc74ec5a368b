/*
 * Drives the real main window through a session and checks it against SessionModel after every
 * action. Each action is applied to the model first; the dialogs it predicts are queued as
 * scripted answers, and then the gesture is performed on the window. Dialogs and redraw counts are
 * compared after each action, files after gestures that can save, and the window's whole visible
 * state while it stays open. When the model says the window closed, a fresh window and model
 * start, carrying over whether gradients are shown. messagesSeen_, colorsSeen_ and savesSeen_ mark
 * how much of the scripted dialog records has already been checked.
 */
#include "session_driver.h"

#include "app/composition_menu.h"
#include "app/editing_settings.h"
#include "graphics/bitmap_file.h"
#include "session_generator.h"
#include "support/picture_compare.h"
#include "support/qt_test_application.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

#include <algorithm>
#include <ostream>

// Pasting digits of other scripts makes Qt ask fontconfig for a fallback font,
// and fontconfig's answer is never freed. That memory is the font system's, so
// LeakSanitizer is told to leave it out of the sessions' leak reports.
extern "C" const char* __lsan_default_suppressions()
{
    // Each line is one LeakSanitizer suppression of the form leak:pattern; the newline ends the
    // entry.
    return "leak:libfontconfig.so\n";
}

// Lets gtest print records when a slot differs. Colours print in hex, so ff is pure red in the
// layout colorOf builds.
void PrintTo(const GradientRect& record, std::ostream* out)
{
    *out << '(' << record.Left << ", " << record.Top << ", " << record.Right << ", " << record.Bottom << ", style "
         << int(record.Style) << ", " << std::hex << record.FromColor << " to " << record.ToColor << std::dec << ')';
}

namespace {

// How many recent action descriptions a failure report lists; play drops the oldest beyond this.
constexpr std::size_t HistoryLength = 25;

// Red goes in the low byte, green in the next and blue in the third. For example, QColor(255, 128,
// 0) gives 0x0080FF.
TColor colorOf(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return static_cast<TColor>(rgb.red()) | static_cast<TColor>(rgb.green()) << 8 |
           static_cast<TColor>(rgb.blue()) << 16;
}

// Gives failure messages readable text for QStrings.
std::string text(const QString& value)
{
    return value.toStdString();
}

}  // namespace

void SessionDriver::SetUp()
{
    // Every session starts with the setting as a first run has it, in the
    // test process's own settings folder, which the application object sets.
    EnsureQtApplication();
    EditingSettings().setGradientsShown(false);
    WindowFixture::SetUp();
    ASSERT_TRUE(folder_.isValid());
    // "folder" is the one entry compareFiles accepts besides files written in the session.
    ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("folder")));
    // model_ is still null here, so the model starts with gradients hidden, matching the setting
    // reset above.
    startModel();
}

// "From" and "To" start in the window's own colours, which come from the platform.
// A window after another shows the gradients as the closed one did.
void SessionDriver::startModel()
{
    const QPalette colors = QApplication::palette();
    // The old model's flag is read before it is replaced, which is how a closed window's choice
    // reaches the next model.
    const bool gradientsShown = model_ != nullptr && model_->gradientsShown();
    // From and To take the palette's Button and WindowText colours, packed by colorOf.
    model_ = std::make_unique<SessionModel>(QDir(folder_.path()), colorOf(colors.color(QPalette::Button)),
                                            colorOf(colors.color(QPalette::WindowText)), gradientsShown);
}

void SessionDriver::startNewWindow()
{
    // The old form goes first. The dialog records and their counters are reset because the new
    // window starts with none. files_ is kept, so files written by earlier windows are still
    // checked.
    form.reset();
    dialogs = ScriptedDialogs{};
    messagesSeen_ = colorsSeen_ = savesSeen_ = 0;
    ++closedWindows_;
    WindowFixture::SetUp();
    startModel();
}

// The model is applied before the gesture so its expected dialogs can be queued as answers before
// the window asks for them. The redraw counts are taken before both, so only this action's deltas
// are compared.
bool SessionDriver::play(const SessionAction& action)
{
    history_.push_back(describe(action));
    if (history_.size() > HistoryLength)
        history_.pop_front();
    // Every failure raised during this action carries the action's description.
    SCOPED_TRACE(text(history_.back()));

    // The spy is created per call, so it counts only overlayRedrawn signals from this action.
    const QSignalSpy windowRedraws(form.get(), &TForm1::overlayRedrawn);
    const int modelRedraws = model_->redraws();
    const std::vector<ExpectedDialog> expected = model_->apply(action);
    queueAnswers(expected);
    perform(action.gesture);
    compareDialogs(expected);
    // For example, if the model's count went from 10 to 12, the window must have emitted the
    // signal exactly twice.
    EXPECT_EQ(windowRedraws.count(), model_->redraws() - modelRedraws)
        << "overlay redraws in this action";
    // Only saving writes files, and reading them back is not free.
    const ActionKind kind = action.gesture.kind;
    if (kind == ActionKind::ClickSave || kind == ActionKind::ClickClose || kind == ActionKind::ClickCloseBox ||
        kind == ActionKind::PressSpace)
        compareFiles();
    // A new window is started only when nothing has failed, so a failing state is left for the
    // report.
    if (!model_->windowOpen()) {
        EXPECT_FALSE(form->isVisible()) << "the window should have closed";
        if (!HasFailure())
            startNewWindow();
    } else {
        EXPECT_TRUE(form->isVisible()) << "the window should have stayed open";
        compareWindow();
    }
    // HasFailure covers the whole test so far, so once anything fails every later call returns
    // false.
    return !HasFailure();
}

void SessionDriver::playRandomSession(std::uint32_t seed, int steps, std::ostream* progress, int progressInterval)
{
    ActionGenerator generator(seed);
    for (int step = 1; step <= steps; ++step) {
        // The generator is handed the model's current state for each step.
        const SessionAction action = generator.next(*model_);
        if (!play(action)) {
            std::string recent;
            for (const QString& line : history_)
                recent += "\n  " + text(line);
            // Steps count from 1, the numbering that the replay line passes to the script.
            ADD_FAILURE() << "random session with seed " << seed << " went wrong at step " << step
                          << "; replay: scripts/soak.sh " << seed << ' ' << step << "\nlast actions:" << recent;
            return;
        }
        // Needs a positive progressInterval whenever progress is given.
        if (progress && step % progressInterval == 0)
            *progress << "seed " << seed << ": " << step << " steps, " << closedWindows_ << " windows closed"
                      << std::endl;
    }
}

void SessionDriver::queueAnswers(const std::vector<ExpectedDialog>& expected)
{
    // Answers are split by kind, each kind keeping the order in which the model expects its
    // dialogs.
    for (const ExpectedDialog& dialog : expected) {
        switch (dialog.kind) {
        case ExpectedDialog::Kind::Message: dialogs.messageAnswers.push_back(dialog.answer); break;
        case ExpectedDialog::Kind::Color: dialogs.colorAnswers.push_back(dialog.colorAnswer); break;
        case ExpectedDialog::Kind::SaveFile: dialogs.saveAnswers.push_back(dialog.pathAnswer); break;
        }
    }
}

// Each kind of dialog in the order shown; the scripted seam records the kinds apart.
void SessionDriver::compareDialogs(const std::vector<ExpectedDialog>& expected)
{
    // Records are read from the counters onward, so only dialogs shown during this action are
    // checked.
    for (const ExpectedDialog& dialog : expected) {
        switch (dialog.kind) {
        case ExpectedDialog::Kind::Message: {
            // A failed ASSERT returns from this method at once, leaving later dialogs unchecked
            // and the answer queues uncleared.
            ASSERT_LT(messagesSeen_, dialogs.messages.size())
                << "missing message box \"" << text(dialog.text.value_or(QString())) << '"';
            const MessageBoxRequest& shown = dialogs.messages[messagesSeen_++];
            // A message expected without text has only its title, icon, buttons and default button
            // checked.
            if (dialog.text) {
                EXPECT_EQ(text(shown.text), text(*dialog.text));
            }
            EXPECT_EQ(text(shown.title), text(dialog.title)) << text(shown.text);
            EXPECT_EQ(shown.icon, dialog.icon) << text(shown.text);
            EXPECT_EQ(shown.buttons, dialog.buttons) << text(shown.text);
            EXPECT_EQ(shown.defaultButton, dialog.defaultButton) << text(shown.text);
            break;
        }
        case ExpectedDialog::Kind::Color:
            ASSERT_LT(colorsSeen_, dialogs.colorPresets.size()) << "missing colour dialog";
            EXPECT_EQ(dialogs.colorPresets[colorsSeen_++], dialog.colorPreset) << "colour dialog preset";
            break;
        case ExpectedDialog::Kind::SaveFile:
            ASSERT_LT(savesSeen_, dialogs.saveRequests.size()) << "missing save dialog";
            EXPECT_EQ(text(dialogs.saveRequests[savesSeen_++].presetPath), text(dialog.presetPath))
                << "save dialog preset";
            break;
        }
    }
    // A record beyond the expected ones counts as an unexpected dialog.
    EXPECT_EQ(dialogs.messages.size(), messagesSeen_) << "unexpected message box: "
                                                      << text(dialogs.messages.back().text);
    EXPECT_EQ(dialogs.colorPresets.size(), colorsSeen_) << "unexpected colour dialog";
    EXPECT_EQ(dialogs.saveRequests.size(), savesSeen_) << "unexpected save dialog";
    // The counters move to the end even after a mismatch, so the next action does not report the
    // same extra dialogs again. Unused answers are dropped for the same reason.
    messagesSeen_ = dialogs.messages.size();
    colorsSeen_ = dialogs.colorPresets.size();
    savesSeen_ = dialogs.saveRequests.size();
    dialogs.messageAnswers.clear();
    dialogs.colorAnswers.clear();
    dialogs.saveAnswers.clear();
}

// The controls that take the focus, but for the style group's items.
std::vector<SessionDriver::FocusStop> SessionDriver::focusStops() const
{
    // Pairs each model focus target with its widget and the name used in messages. The style
    // group's items are left out because the model names them by index.
    return {
        {FocusTarget::List, form->ComboBox1, "the list"},
        {FocusTarget::New, form->Button1, "New"},
        {FocusTarget::Remove, form->Button2, "Remove"},
        {FocusTarget::BoxX, form->SpinEdit1, "X"},
        {FocusTarget::BoxY, form->SpinEdit2, "Y"},
        {FocusTarget::RenderThis, form->Button5, "Render This"},
        {FocusTarget::BoxW, form->SpinEdit3, "W"},
        {FocusTarget::BoxH, form->SpinEdit4, "H"},
        {FocusTarget::TestRender, form->Button3, "Test Render"},
        {FocusTarget::Save, form->Button4, "Save"},
        {FocusTarget::RenderToMemory, form->Button6, "Render to Memory"},
        {FocusTarget::Close, form->Button7, "Close"},
        {FocusTarget::ShowMemory, form->Button8, "Show Memory Image"},
    };
}

// Tries the focus stops, then the six style items, then falls back to the widget's class name, or
// "nothing" for null.
std::string SessionDriver::controlName(const QWidget* control) const
{
    for (const FocusStop& stop : focusStops())
        if (stop.control == control)
            return stop.name;
    for (int item = 0; item < 6; ++item)
        if (form->RadioGroup1->item(item) == control)
            return "style item " + std::to_string(item);
    return control ? control->metaObject()->className() : "nothing";
}

// nullptr means the model expects no widget to hold focus, which compareWindow checks against
// QApplication::focusWidget.
QWidget* SessionDriver::expectedFocus() const
{
    if (model_->focus() == FocusTarget::StyleGroup)
        return form->RadioGroup1->item(model_->focusedStyleItem());
    for (const FocusStop& stop : focusStops())
        if (stop.target == model_->focus())
            return stop.control;
    return nullptr;
}

void SessionDriver::compareWindow()
{
    const SessionModel& m = *model_;
    // Asserting on the count first keeps the slot loop from indexing past either table.
    ASSERT_EQ(document().RectCount(), m.count()) << "RectCount";
    for (int slot = 0; slot < m.count(); ++slot)
        EXPECT_EQ(document().RectTable()[slot], m.table()[slot]) << "slot " << slot;

    ASSERT_EQ(form->ComboBox1->count(), static_cast<int>(m.entries().size())) << "list entries";
    for (int entry = 0; entry < form->ComboBox1->count(); ++entry)
        EXPECT_EQ(text(form->ComboBox1->itemText(entry)), text(m.entries()[entry])) << "entry " << entry;
    EXPECT_EQ(form->ComboBox1->currentIndex(), m.selection()) << "selection";

    // box(0) to box(3) are the X, Y, W and H fields, labelled by indexing "XYWH".
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(text(box(b)->text()), text(m.boxTexts()[b])) << "box " << "XYWH"[b];
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), m.styleItem()) << "style item";
    EXPECT_EQ(text(form->GroupBox1->title()), text(m.groupCaption())) << "group box caption";
    EXPECT_EQ((LabelColors{form->Label6->color(), form->Label6->textColor()}), m.fromLabel()) << "From";
    EXPECT_EQ((LabelColors{form->Label7->color(), form->Label7->textColor()}), m.toLabel()) << "To";
    EXPECT_EQ((LabelColors{form->Label10->color(), form->Label10->textColor()}), m.backLabel()) << "Back Color";
    EXPECT_EQ(form->document().BackColor(), m.backLabel().background) << "BackColor";

    EXPECT_EQ(pictures().MemoryImageSaved, m.memoryImageSaved()) << "MemoryImageSaved";
    EXPECT_EQ(pictures().MemoryImageExists, m.memoryImageExists()) << "MemoryImageExists";
    EXPECT_EQ(pictures().DisplayIsMemoryImage, m.displayIsMemoryImage()) << "DisplayIsMemoryImage";

    QWidget* focused = QApplication::focusWidget();
    EXPECT_EQ(focused, expectedFocus()) << "focus on " << controlName(focused) << " instead of "
                                        << controlName(expectedFocus());

    const CompositionMenu& menu = form->compositionMenu();
    // The command is followed by the step's name: for example, "&Undo" with step "Move" gives
    // "&Undo Move", and no step gives the bare command.
    const auto itemText = [](const char* command, const std::optional<QString>& step) {
        return std::string(command) + (step ? " " + text(*step) : std::string());
    };
    EXPECT_EQ(text(menu.undoAction()->text()), itemText("&Undo", m.undoStep()));
    EXPECT_EQ(menu.undoAction()->isEnabled(), m.undoStep().has_value()) << "Undo enabled";
    EXPECT_EQ(text(menu.redoAction()->text()), itemText("&Redo", m.redoStep()));
    EXPECT_EQ(menu.redoAction()->isEnabled(), m.redoStep().has_value()) << "Redo enabled";
    EXPECT_EQ(form->gradientsShown(), m.gradientsShown()) << "gradients shown";
    EXPECT_EQ(menu.showGradientsAction()->isChecked(), m.gradientsShown()) << "Show Gradients checked";
    const QList<QAction*> recordCommands = menu.recordCommandActions();
    // The menu's record commands are matched by position, so the i-th action must correspond to
    // offered[i].
    const std::array<QuickCommand, 6> offered = {QuickCommand::Duplicate,    QuickCommand::BringForward,
                                                 QuickCommand::SendBackward, QuickCommand::BringToFront,
                                                 QuickCommand::SendToBack,   QuickCommand::SwapColors};
    for (std::size_t i = 0; i < offered.size(); ++i)
        EXPECT_EQ(recordCommands.at(static_cast<qsizetype>(i))->isEnabled(), m.offers(offered[i]))
            << text(recordCommands.at(static_cast<qsizetype>(i))->text()) << " offered";
    // A clean undo stack stands for the model having no unsaved changes.
    EXPECT_EQ(form->undoStack().isClean(), !m.hasUnsavedChanges()) << "saved";

    EXPECT_TRUE(PicturesEqual(m.display(), display(), "session-display"));
    EXPECT_TRUE(PicturesEqual(m.background(), pictures().BackgroundImage, "session-background"));
    EXPECT_TRUE(PicturesEqual(m.memory(), pictures().MemoryImage, "session-memory"));
}

// Every file holds the last picture written to it, and nothing else lies in
// the folder: no temporary file, nothing under a name that failed.
void SessionDriver::compareFiles()
{
    // files_ holds every path saved during the session, across windows; a later write to a path
    // replaces its picture.
    for (const WrittenFile& file : model_->writtenFiles())
        files_[file.path] = file.picture;
    for (const auto& [path, picture] : files_) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << text(path);
        const QByteArray bytes = file.readAll();
        const std::vector<std::uint8_t> expected = EncodeBitmap(picture);
        // The sizes are compared first, so std::equal never reads past the file's bytes.
        EXPECT_TRUE(bytes.size() == static_cast<qsizetype>(expected.size()) &&
                    std::equal(expected.begin(), expected.end(), reinterpret_cast<const std::uint8_t*>(bytes.data())))
            << "the file " << text(path) << " does not hold the picture last saved to it";
    }
    // Hidden is included so dot-named temporary files also count as unexpected entries.
    const QStringList entries = QDir(folder_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& entry : entries)
        EXPECT_TRUE(entry == QStringLiteral("folder") || files_.count(QDir(folder_.path()).filePath(entry)) == 1)
            << "unexpected file in the save folder: " << text(entry);
}
