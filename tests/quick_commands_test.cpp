/*
 * Tests the window's keyboard quick commands (duplicate, drawing-order moves, colour swap, new
 * composition) through a WindowFixture. Most tests write a three-rectangle scenery into a
 * temporary folder, open it as the user does, choose a list entry and send a key chord to the
 * focused widget. They then check what the window shows, the undo step's text, and that undo and
 * redo restore the window exactly. DuplicateOf is also checked on its own against a table of
 * copies, and New Composition against each answer to its question.
 */
#include "app/composition_menu.h"
#include "app/quick_commands.h"
#include "files/composition_file.h"
#include "support/window_fixture.h"
#include "support/window_scenario.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <string>
#include <vector>

namespace {

// Fields run left, top, right, bottom, style, From colour, To colour; the tests below read Left,
// Top, Right, FromColor and ToColor by these positions.
constexpr GradientRect Sky{0, 0, 500, 200, Vertical, 0xFF8000, 0xFFFFFF};
constexpr GradientRect Sun{200, 50, 300, 150, Diamond1, 0x00FFFF, 0x0000FF};
constexpr GradientRect Ground{40, 300, 460, 500, Horizontal, 0x004000, 0x00C000};

// The list order Sky, Sun, Ground is the drawing order, so slot 0 is drawn first.
const Composition Scenery{0xFF0000, {{"Sky", Sky}, {"Sun", Sun}, {"Ground", Ground}}};

struct Chord {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers CtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// `shows` is the whole expected window after the chord: records, names, selected slot, box texts
// and label.
struct QuickCase {
    const char* name;
    int selected;  // the entry chosen first
    Chord chord;
    WindowShows shows;
    const char* step;  // the undo step it makes, nullptr for none
};

// gtest calls this to print a parameter, so a failing case shows its name rather than the struct's
// raw bytes.
void PrintTo(const QuickCase& c, std::ostream* out)
{
    *out << c.name;
}

// SunCopy is Sun moved 10 right and 10 down, with its size, style and colours kept.
constexpr GradientRect SunSwapped{200, 50, 300, 150, Diamond1, 0x0000FF, 0x00FFFF};
constexpr GradientRect SunCopy{210, 60, 310, 160, Diamond1, 0x00FFFF, 0x0000FF};
// Box texts are left, top, width and height: Ground 40..460 by 300..500 shows 420 by 200.
const std::array<const char*, 4> SunBoxes = {"200", "50", "100", "100"};
const std::array<const char*, 4> SkyBoxes = {"0", "0", "500", "200"};
const std::array<const char*, 4> GroundBoxes = {"40", "300", "420", "200"};

// Each move is read from the selected slot; for example, Ctrl+] with Sun in slot 1 swaps it with
// Ground, so Sun ends in slot 2 and stays selected. The last four cases push past an end of the
// order and must leave no step.
const std::vector<QuickCase> quickCases = {
    {"Ctrl+D appends a copy of the selected rectangle, moved and selected", 1, {Qt::Key_D, Ctrl},
     {{Sky, Sun, Ground, SunCopy}, {"Sky", "Sun", "Ground", "Sun copy"}, 3, {"210", "60", "100", "100"}, "Rec #3"},
     "Duplicate Sun"},
    {"Ctrl+] draws it one later", 1, {Qt::Key_BracketRight, Ctrl},
     {{Sky, Ground, Sun}, {"Sky", "Ground", "Sun"}, 2, SunBoxes, "Rec #2"}, "Bring Forward Sun"},
    {"Ctrl+Page Up draws it one later", 0, {Qt::Key_PageUp, Ctrl},
     {{Sun, Sky, Ground}, {"Sun", "Sky", "Ground"}, 1, SkyBoxes, "Rec #1"}, "Bring Forward Sky"},
    {"Ctrl+[ draws it one earlier", 1, {Qt::Key_BracketLeft, Ctrl},
     {{Sun, Sky, Ground}, {"Sun", "Sky", "Ground"}, 0, SunBoxes, "Rec #0"}, "Send Backward Sun"},
    {"Ctrl+Page Down draws it one earlier", 2, {Qt::Key_PageDown, Ctrl},
     {{Sky, Ground, Sun}, {"Sky", "Ground", "Sun"}, 1, GroundBoxes, "Rec #1"}, "Send Backward Ground"},
    {"Ctrl+Shift+] draws it last", 0, {Qt::Key_BracketRight, CtrlShift},
     {{Sun, Ground, Sky}, {"Sun", "Ground", "Sky"}, 2, SkyBoxes, "Rec #2"}, "Bring to Front Sky"},
    {"Ctrl+Shift+Page Up draws it last", 0, {Qt::Key_PageUp, CtrlShift},
     {{Sun, Ground, Sky}, {"Sun", "Ground", "Sky"}, 2, SkyBoxes, "Rec #2"}, "Bring to Front Sky"},
    {"Ctrl+Shift+[ draws it first", 2, {Qt::Key_BracketLeft, CtrlShift},
     {{Ground, Sky, Sun}, {"Ground", "Sky", "Sun"}, 0, GroundBoxes, "Rec #0"}, "Send to Back Ground"},
    {"Ctrl+Shift+Page Down draws it first", 2, {Qt::Key_PageDown, CtrlShift},
     {{Ground, Sky, Sun}, {"Ground", "Sky", "Sun"}, 0, GroundBoxes, "Rec #0"}, "Send to Back Ground"},
    {"Ctrl+Shift+X exchanges From and To", 1, {Qt::Key_X, CtrlShift},
     {{Sky, SunSwapped, Ground}, {"Sky", "Sun", "Ground"}, 1, SunBoxes, "Rec #1"}, "Swap Colors Sun"},
    {"Bring Forward on the last does nothing", 2, {Qt::Key_BracketRight, Ctrl},
     {{Sky, Sun, Ground}, {"Sky", "Sun", "Ground"}, 2, GroundBoxes, "Rec #2"}, nullptr},
    {"Bring to Front on the last does nothing", 2, {Qt::Key_PageUp, CtrlShift},
     {{Sky, Sun, Ground}, {"Sky", "Sun", "Ground"}, 2, GroundBoxes, "Rec #2"}, nullptr},
    {"Send Backward on the first does nothing", 0, {Qt::Key_PageDown, Ctrl},
     {{Sky, Sun, Ground}, {"Sky", "Sun", "Ground"}, 0, SkyBoxes, "Rec #0"}, nullptr},
    {"Send to Back on the first does nothing", 0, {Qt::Key_BracketLeft, CtrlShift},
     {{Sky, Sun, Ground}, {"Sky", "Sun", "Ground"}, 0, SkyBoxes, "Rec #0"}, nullptr},
};

class QuickCommands : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // Stops the test here if no folder could be made, since openScenery writes its file into
        // it.
        ASSERT_TRUE(folder.isValid());
    }

    // Opens the scenery as the user does and chooses `entry` in the list,
    // so that the list has the focus.
    void openScenery(int entry)
    {
        const QString path = folder.filePath(QStringLiteral("scenery.veltrane"));
        WriteCompositionFile(Scenery, path);
        form->openCompositionFile(path);
        ASSERT_EQ(document().composition(), Scenery);
        chooseListEntry(entry);
        ASSERT_EQ(document().selection(), entry);
    }

    void press(Chord chord)
    {
        QWidget* focused = QApplication::focusWidget();
        // Keys go to whatever has the focus, as a real key press would; if no widget has the
        // focus, the form itself takes them.
        QTest::keyClick(focused ? focused : form.get(), chord.key, chord.modifiers);
    }

    // Gives an empty string when there is nothing to undo, so a case that makes no step compares
    // equal whether or not an earlier step exists.
    QString undoText() const { return form->undoStack().canUndo() ? form->undoStack().undoText() : QString(); }

    // QTemporaryDir deletes the folder and the scenery file with the fixture.
    QTemporaryDir folder;
};

class QuickCommandKeys : public QuickCommands, public ::testing::WithParamInterface<QuickCase> {};

// Each command is one step; undo puts back every record, name, box, colour
// label and the selection exactly, and redo brings the command's result back.
TEST_P(QuickCommandKeys, MakeOneStepThatUndoTakesBackExactly)
{
    const QuickCase& c = GetParam();
    openScenery(c.selected);
    // The whole window state and the top undo step are taken before the key so that a do-nothing
    // case can be compared against them.
    const WindowComposition before = form->currentComposition();
    const QString stepBefore = undoText();
    int redraws = 0;
    // Counts overlay redraws so the test can tell whether the labels were redrawn after the key.
    QObject::connect(form.get(), &TForm1::overlayRedrawn, form.get(), [&redraws] { ++redraws; });

    press(c.chord);
    expectWindowShows(c.shows, *form, "after the key");
    EXPECT_TRUE(dialogs.messages.empty());
    // A command at an end of the order must change nothing: same window, same undo step, no
    // redraw.
    if (c.step == nullptr) {
        EXPECT_EQ(form->currentComposition(), before);
        EXPECT_EQ(undoText(), stepBefore) << "an entry at the end of the order made a step";
        EXPECT_EQ(redraws, 0);
        return;
    }
    EXPECT_GE(redraws, 1) << "the labels do not show the new slots";
    EXPECT_EQ(undoText().toStdString(), c.step);
    // The colour labels follow the slot selected after the command, not the one chosen before it.
    const int slot = c.shows.selected;
    const NamedRect& selected = document().composition().rectangles.at(static_cast<std::size_t>(slot));
    EXPECT_EQ(form->Label6->color(), selected.record.FromColor);
    EXPECT_EQ(form->Label7->color(), selected.record.ToColor);
    const WindowComposition after = form->currentComposition();

    // Undo must restore the window captured before the key, and redo the one captured after it,
    // field for field.
    form->compositionMenu().undoAction()->trigger();
    EXPECT_EQ(form->currentComposition(), before) << "undo";
    form->compositionMenu().redoAction()->trigger();
    EXPECT_EQ(form->currentComposition(), after) << "redo";
}

INSTANTIATE_TEST_SUITE_P(Table, QuickCommandKeys, ::testing::ValuesIn(quickCases));

TEST_F(QuickCommands, SwapColorsExchangesTheColorsOfTheSelectedRectangleOnly)
{
    openScenery(1);
    press({Qt::Key_X, CtrlShift});
    EXPECT_EQ(document().RectTable()[1], SunSwapped);
    EXPECT_EQ(document().RectTable()[0], Sky);
    EXPECT_EQ(document().RectTable()[2], Ground);
    // The From label's text colour is the inverse of its new From colour, so it changes along with
    // the swap.
    EXPECT_EQ(form->Label6->textColor(), InvertColor(SunSwapped.FromColor));
}

// A typed value outside 0..500 becomes 500 first, as leaving the box makes
// it, in the box's own step; the copy is made of the record with that value.
TEST_F(QuickCommands, DuplicateFromABoxFirstBringsItsTypedValueIntoRange)
{
    openScenery(1);
    typeInto(form->SpinEdit1, QStringLiteral("700"));
    // A typed value reaches the record at once, before it is brought into range, so Left reads 700
    // here.
    ASSERT_EQ(document().RectTable()[1].Left, 700);
    press({Qt::Key_D, Ctrl});
    ASSERT_EQ(document().RectCount(), 4);
    // Duplicate first brings 700 down to 500; Right follows to 600 because the width of 100 is
    // kept.
    EXPECT_EQ(document().RectTable()[1].Left, 500);
    EXPECT_EQ(document().RectTable()[1].Right, 600);
    // The copy's Left would be 500 + 10 but stays at 500; its Top is 50 + 10 = 60.
    EXPECT_EQ(document().RectTable()[3].Left, 500) << "the copy goes no further right than 500";
    EXPECT_EQ(document().RectTable()[3].Top, 60);
    EXPECT_EQ(undoText(), QStringLiteral("Duplicate Sun"));
    form->compositionMenu().undoAction()->trigger();
    EXPECT_EQ(form->SpinEdit1->text(), QStringLiteral("500"));
    // The first undo takes away only the copy; the box then shows 500 and the step below is the
    // move, which holds both the typing and the bringing into range.
    EXPECT_EQ(undoText(), QStringLiteral("Move Sun")) << "typing and bringing into range are one step";
    form->compositionMenu().undoAction()->trigger();
    EXPECT_EQ(document().RectTable()[1], Sun);
}

// The same through the menu, which takes the focus from the box without
// leaving it.
TEST_F(QuickCommands, MenuEntriesBringATypedValueIntoRangeToo)
{
    openScenery(1);
    // SpinEdit2 is the Top box; -40 is below the range and must become 0 before the menu entry
    // acts.
    typeInto(form->SpinEdit2, QStringLiteral("-40"));
    form->compositionMenu().orderAction(OrderMove::ToFront)->trigger();
    // To Front puts Sun at the back of the list, which is the slot drawn last.
    EXPECT_EQ(document().composition().rectangles.back().name, "Sun");
    EXPECT_EQ(document().RectTable()[2].Top, 0);
    EXPECT_EQ(form->SpinEdit2->text(), QStringLiteral("0"));
}

TEST_F(QuickCommands, AtFiftyOneRectanglesDuplicateShowsNewsMessage)
{
    // Each click of Button1 adds one rectangle, so this fills every slot; the last click's step is
    // named "New Rect#50".
    for (int i = 0; i < RectSlotCount; ++i)
        click(form->Button1);
    ASSERT_EQ(document().RectCount(), RectSlotCount);
    const WindowComposition before = form->currentComposition();
    // Queued so the scripted dialog answers the full-slots message with Ok.
    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    press({Qt::Key_D, Ctrl});
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("All 51 rectangles are in use. Remove one before adding another."));
    // A refused duplicate leaves the window unchanged and adds no undo step.
    EXPECT_EQ(form->currentComposition(), before);
    EXPECT_EQ(undoText(), QStringLiteral("New Rect#50"));
}

// Without a selection the commands on a rectangle are not offered, and at
// either end of the drawing order the moves past it are not.
TEST_F(QuickCommands, EntriesAreOfferedOnlyWhereTheyCanDoSomething)
{
    const CompositionMenu& menu = form->compositionMenu();
    // Reads the enabled state of the six entries in a fixed order: duplicate, swap, forward, to
    // front, backward, to back.
    const auto offered = [&menu] {
        return std::array<bool, 6>{menu.duplicateAction()->isEnabled(),
                                   menu.swapColorsAction()->isEnabled(),
                                   menu.orderAction(OrderMove::Forward)->isEnabled(),
                                   menu.orderAction(OrderMove::ToFront)->isEnabled(),
                                   menu.orderAction(OrderMove::Backward)->isEnabled(),
                                   menu.orderAction(OrderMove::ToBack)->isEnabled()};
    };
    using Offer = std::array<bool, 6>;
    EXPECT_EQ(offered(), (Offer{false, false, false, false, false, false})) << "at start";
    openScenery(0);
    // With the first entry selected, the two moves toward the start are not offered; with the
    // middle one, all six are.
    EXPECT_EQ(offered(), (Offer{true, true, true, true, false, false})) << "the first selected";
    chooseListEntry(1);
    EXPECT_EQ(offered(), (Offer{true, true, true, true, true, true})) << "the middle selected";
    // Moving the middle entry forward puts it last, so both forward moves turn off until undo
    // returns it to the middle.
    press({Qt::Key_BracketRight, Ctrl});
    EXPECT_EQ(offered(), (Offer{true, true, false, false, true, true})) << "moved to the end";
    form->compositionMenu().undoAction()->trigger();
    EXPECT_EQ(offered(), (Offer{true, true, true, true, true, true})) << "undone";
    // New Composition needs no selection and stays offered throughout.
    EXPECT_TRUE(menu.newCompositionAction()->isEnabled());
}

struct CopyCase {
    const char* name;
    NamedRect original;
    NamedRect copy;
};

void PrintTo(const CopyCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string repeated(const std::string& piece, int times)
{
    // For example, "é" repeated 252 times is 252 characters but 504 UTF-8 bytes.
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

class DuplicateCopies : public ::testing::TestWithParam<CopyCase> {};

TEST_P(DuplicateCopies, KeepSizeStyleAndColours)
{
    EXPECT_EQ(DuplicateOf(GetParam().original), GetParam().copy);
}

// Copies move 10 right and down but no edge is pushed past 500: 495 becomes 500, while 600 read
// from a file is already past 500 and stays. Size is kept by moving the far edge with the near
// one, wrapping at the int limits: bottom INT_MAX minus top INT_MIN wraps to a height of -1, so
// the new top INT_MIN + 10 gives bottom INT_MIN + 9. Names get " copy" cut to 255 characters,
// counting each character once: 252 + " co" and 254 + " " both reach 255; a 255-character name
// gets no suffix. An empty record moves to 10, 10, 10, 10.
const std::vector<CopyCase> copyCases = {
    {"moved 10 right and down", {"A", {0, 0, 50, 50, Horizontal, 1, 2}}, {"A copy", {10, 10, 60, 60, Horizontal, 1, 2}}},
    {"not past 500", {"A", {495, 500, 505, 510, Vertical, 3, 4}}, {"A copy", {500, 500, 510, 510, Vertical, 3, 4}}},
    {"beyond 500 from a file it stays", {"A", {600, 700, 650, 710, Diamond2, 3, 4}},
     {"A copy", {600, 700, 650, 710, Diamond2, 3, 4}}},
    {"from a negative edge", {"A", {-100, -5, 0, 5, Diagonal1, 5, 6}}, {"A copy", {-90, 5, 10, 15, Diagonal1, 5, 6}}},
    {"at the largest edge the width stays as it was, wrapping",
     {"A", {INT_MAX, INT_MIN, INT_MIN, INT_MAX, Diagonal2, 7, 8}},
     {"A copy", {INT_MAX, INT_MIN + 10, INT_MIN, INT_MIN + 9, Diagonal2, 7, 8}}},
    {"a name of 255 characters at most", {repeated("é", 252), {}}, {repeated("é", 252) + " co", {10, 10, 10, 10}}},
    {"characters beyond the basic plane count once", {repeated("\U0001F600", 254), {}},
     {repeated("\U0001F600", 254) + " ", {10, 10, 10, 10}}},
    {"a full name stays as it is", {repeated("x", 255), {}}, {repeated("x", 255), {10, 10, 10, 10}}},
};

INSTANTIATE_TEST_SUITE_P(Table, DuplicateCopies, ::testing::ValuesIn(copyCases));

}  // namespace

namespace {

// attachFile opens the scenery from a file, otherwise Button1 adds an unsaved rectangle;
// changeAfterwards types into a box so that there is something unsaved to ask about.
struct NewCompositionCase {
    const char* name;
    bool attachFile;
    bool changeAfterwards;
    std::vector<QMessageBox::StandardButton> answers;
    bool asked;
    bool replaced;
};

void PrintTo(const NewCompositionCase& c, std::ostream* out)
{
    *out << c.name;
}

// Cancel is the only answer that keeps the composition; a saved file with no changes is replaced
// without a question.
const std::vector<NewCompositionCase> newCompositionCases = {
    {"a saved file: no question", true, false, {}, false, true},
    {"a changed file, No: its changes are dropped", true, true, {QMessageBox::No}, true, true},
    {"a changed file, Cancel: nothing changes", true, true, {QMessageBox::Cancel}, true, false},
    {"a changed file, Yes: saved to it first", true, true, {QMessageBox::Yes}, true, true},
    {"a composition never saved, No", false, true, {QMessageBox::No}, true, true},
    {"a composition never saved, Cancel", false, true, {QMessageBox::Cancel}, true, false},
};

class NewComposition : public QuickCommands, public ::testing::WithParamInterface<NewCompositionCase> {};

// Afterwards the window is the one a fresh start shows, but for the memory
// image, which is no part of a composition.
TEST_P(NewComposition, AsksAsOpenDoesAndThenShowsTheWindowAsAtStart)
{
    const NewCompositionCase& c = GetParam();
    if (c.attachFile)
        openScenery(1);
    else
        click(form->Button1);
    if (c.changeAfterwards)
        typeInto(form->SpinEdit2, QStringLiteral("77"));
    // Button6 makes the memory image and shows a message, answered here; that image must survive
    // New Composition.
    dialogs.messageAnswers.push_back(QMessageBox::Ok);  // "Operation complete!"
    click(form->Button6);
    const WindowPictures kept = form->pictures();
    const WindowComposition before = form->currentComposition();
    const QString titleBefore = form->windowTitle();
    // Clears the earlier message so that only New Composition's question is counted below.
    dialogs.messages.clear();
    for (QMessageBox::StandardButton answer : c.answers)
        dialogs.messageAnswers.push_back(answer);

    press({Qt::Key_N, Ctrl});

    ASSERT_EQ(dialogs.messages.size(), c.asked ? 1u : 0u);
    if (c.asked) {
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Composition Warning"));
    }
    // Every queued answer must be used, so an unasked question or an extra one fails here.
    EXPECT_TRUE(dialogs.messageAnswers.empty());
    EXPECT_EQ(kept.MemoryImage, form->pictures().MemoryImage);
    EXPECT_EQ(kept.MemoryImageSaved, form->pictures().MemoryImageSaved);
    EXPECT_TRUE(form->pictures().MemoryImageExists);
    EXPECT_EQ(kept.DisplayIsMemoryImage, form->pictures().DisplayIsMemoryImage);
    if (!c.replaced) {
        EXPECT_EQ(form->currentComposition(), before);
        EXPECT_EQ(form->windowTitle(), titleBefore);
        return;
    }
    if (c.answers == std::vector{QMessageBox::Yes}) {
        // With Yes, the file must hold the composition as it was just before New Composition,
        // including the typed 77.
        EXPECT_EQ(ReadCompositionFile(folder.filePath(QStringLiteral("scenery.veltrane"))), before.composition);
    }
    ScriptedDialogs freshDialogs;
    // A freshly built window with its own dialogs gives the start state to compare against.
    const TForm1 fresh(freshDialogs);
    EXPECT_EQ(form->currentComposition(), fresh.currentComposition());
    EXPECT_EQ(form->ComboBox1->count(), 0);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Veltrane V1.0"));
    EXPECT_TRUE(form->compositionPath().isEmpty());
    EXPECT_FALSE(form->undoStack().canUndo()) << "New Composition is no step";
    EXPECT_FALSE(form->undoStack().canRedo());
    EXPECT_EQ(form->Label10->color(), TColor{0x000000});
    EXPECT_EQ(form->pictures().BackgroundImage, fresh.pictures().BackgroundImage);
    EXPECT_EQ(display(), fresh.Image1->picture());
    // The next save asks for a name: no file is attached.
    dialogs.fileAnswers.push_back(std::nullopt);
    form->compositionMenu().saveAction()->trigger();
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].purpose, FileDialogRequest::Purpose::Save);
}

INSTANTIATE_TEST_SUITE_P(Table, NewComposition, ::testing::ValuesIn(newCompositionCases));

}  // namespace
