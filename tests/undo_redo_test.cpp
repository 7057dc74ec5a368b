#include "files/composition_file.h"
#include "render/overlay.h"
#include "support/picture_compare.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <string>
#include <vector>

namespace {

constexpr GradientRect D = DefaultRect();

constexpr GradientRect rect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                            std::uint8_t style = Horizontal)
{
    return {left, top, right, bottom, style, 0x000000, 0xFFFFFF};
}

// The composition the scenarios open: two named records over a blue background.
const Composition Scenery{0xFF0000,
                          {{"Sky", {0, 0, 500, 200, Vertical, 0xFF8000, 0xFFFFFF}},
                           {"Ground", {40, 300, 460, 500, Horizontal, 0x004000, 0x00C000}}}};

enum class Act {
    New,
    RemoveYes,
    Choose,     // target: list entry
    Type,       // target: box 1..4; selects the box's text and types over it
    Tab,
    Style,      // target: style item
    BackColor,  // target: the colour chosen
    FromColor,  // target: the colour chosen
    Undo,       // Ctrl+Z where the focus is
    Redo,       // Ctrl+Shift+Z where the focus is
    RedoY,      // Ctrl+Y where the focus is
    Open,       // Ctrl+O, then the scenery file in the dialog
};

constexpr int Start = -1;  // the window as it opened

struct Expected {
    std::vector<GradientRect> records;
    std::vector<const char*> entries;
    int selected;
    std::array<const char*, 4> boxes;
    const char* caption;
    TColor background;
    const char* undo;  // the step Undo would take back, nullptr for none
    const char* redo;
    // Undo and redo: the window equals what it was after this step, every
    // control and colour label included.
    std::optional<int> sameAsAfter = std::nullopt;
};

struct Step {
    Act act;
    unsigned target;
    const char* keys;
    Expected expected;
};

struct Scenario {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const Scenario& scenario, std::ostream* out)
{
    *out << scenario.name;
}

const std::array<const char*, 4> defaultBoxes = {"0", "0", "50", "50"};
const std::array<const char*, 4> startBoxes = {"0", "0", "0", "0"};

constexpr GradientRect blueFrom{0, 0, 50, 50, Horizontal, 0x0000FF, 0xFFFFFF};

const Step firstNew = {Act::New, 0, "", {{D}, {"Rect#0"}, 0, defaultBoxes, "Rec #0", 0, "New Rect#0", nullptr}};

const std::vector<Scenario> scenarios = {
    {"undo New puts the empty window back; redo adds the record again",
     {
         firstNew,
         {Act::Undo, 0, "", {{}, {}, -1, startBoxes, "Rect #", 0, nullptr, "New Rect#0", Start}},
         {Act::Redo, 0, "", {{D}, {"Rect#0"}, 0, defaultBoxes, "Rec #0", 0, "New Rect#0", nullptr, 0}},
         {Act::Undo, 0, "", {{}, {}, -1, startBoxes, "Rect #", 0, nullptr, "New Rect#0", Start}},
         {Act::RedoY, 0, "", {{D}, {"Rect#0"}, 0, defaultBoxes, "Rec #0", 0, "New Rect#0", nullptr, 0}},
     }},
    {"undo Remove of the middle of three brings the record, its name and the selection back",
     {
         firstNew,
         {Act::Type, 1, "10",
          {{rect(10, 0, 60, 50)}, {"Rect#0"}, 0, {"10", "0", "50", "50"}, "Rec #0", 0, "Move Rect#0", nullptr}},
         {Act::New, 0, "",
          {{rect(10, 0, 60, 50), D}, {"Rect#0", "Rect#1"}, 1, defaultBoxes, "Rec #1", 0, "New Rect#1", nullptr}},
         {Act::Type, 1, "20",
          {{rect(10, 0, 60, 50), rect(20, 0, 70, 50)}, {"Rect#0", "Rect#1"}, 1, {"20", "0", "50", "50"}, "Rec #1", 0,
           "Move Rect#1", nullptr}},
         {Act::New, 0, "",
          {{rect(10, 0, 60, 50), rect(20, 0, 70, 50), D}, {"Rect#0", "Rect#1", "Rect#2"}, 2, defaultBoxes, "Rec #2", 0,
           "New Rect#2", nullptr}},
         {Act::Choose, 1, "",
          {{rect(10, 0, 60, 50), rect(20, 0, 70, 50), D}, {"Rect#0", "Rect#1", "Rect#2"}, 1, {"20", "0", "50", "50"},
           "Rec #1", 0, "New Rect#2", nullptr}},
         {Act::RemoveYes, 0, "",
          {{rect(10, 0, 60, 50), D}, {"Rect#0", "Rect#2"}, -1, {"20", "0", "50", "50"}, "Rec #1", 0, "Remove Rect#1",
           nullptr}},
         {Act::Undo, 0, "",
          {{rect(10, 0, 60, 50), rect(20, 0, 70, 50), D}, {"Rect#0", "Rect#1", "Rect#2"}, 1, {"20", "0", "50", "50"},
           "Rec #1", 0, "New Rect#2", "Remove Rect#1", 5}},
         {Act::Redo, 0, "",
          {{rect(10, 0, 60, 50), D}, {"Rect#0", "Rect#2"}, -1, {"20", "0", "50", "50"}, "Rec #1", 0, "Remove Rect#1",
           nullptr, 6}},
     }},
    {"a typed value and the clamp on leaving the box are one step",
     {
         firstNew,
         {Act::Type, 1, "700",
          {{rect(700, 0, 750, 50)}, {"Rect#0"}, 0, {"700", "0", "50", "50"}, "Rec #0", 0, "Move Rect#0", nullptr}},
         {Act::Tab, 0, "",
          {{rect(500, 0, 550, 50)}, {"Rect#0"}, 0, {"500", "0", "50", "50"}, "Rec #0", 0, "Move Rect#0", nullptr}},
         // The Y box has the focus and nothing typed of its own: Ctrl+Z is the window's.
         {Act::Undo, 0, "", {{D}, {"Rect#0"}, 0, defaultBoxes, "Rec #0", 0, "New Rect#0", "Move Rect#0", 0}},
         {Act::Redo, 0, "",
          {{rect(500, 0, 550, 50)}, {"Rect#0"}, 0, {"500", "0", "50", "50"}, "Rec #0", 0, "Move Rect#0", nullptr, 2}},
     }},
    {"a box takes back its own typing first, then Ctrl+Z undoes the window's steps",
     {
         firstNew,
         {Act::Type, 1, "7",
          {{rect(7, 0, 57, 50)}, {"Rect#0"}, 0, {"7", "0", "50", "50"}, "Rec #0", 0, "Move Rect#0", nullptr}},
         // The box's own undo is typing too: the record follows, and the step
         // that is left changed nothing, so it is gone.
         {Act::Undo, 0, "", {{D}, {"Rect#0"}, 0, defaultBoxes, "Rec #0", 0, "New Rect#0", nullptr}},
         {Act::Undo, 0, "", {{}, {}, -1, startBoxes, "Rect #", 0, nullptr, "New Rect#0", Start}},
     }},
    {"undo across an opened file brings the composition from before it back",
     {
         firstNew,
         {Act::Type, 1, "100",
          {{rect(100, 0, 150, 50)}, {"Rect#0"}, 0, {"100", "0", "50", "50"}, "Rec #0", 0, "Move Rect#0", nullptr}},
         {Act::Open, 0, "",
          {{Scenery.rectangles[0].record, Scenery.rectangles[1].record}, {"Sky", "Ground"}, 0, {"0", "0", "500", "200"},
           "Rec #0", 0xFF0000, "Open scenery.veltrane", nullptr}},
         {Act::Undo, 0, "",
          {{rect(100, 0, 150, 50)}, {"Rect#0"}, 0, {"100", "0", "50", "50"},
           "Rec #0", 0, "Move Rect#0", "Open scenery.veltrane", 1}},
         {Act::Redo, 0, "",
          {{Scenery.rectangles[0].record, Scenery.rectangles[1].record}, {"Sky", "Ground"}, 0, {"0", "0", "500", "200"},
           "Rec #0", 0xFF0000, "Open scenery.veltrane", nullptr, 2}},
     }},
    {"a new edit after an undo leaves nothing to redo",
     {
         firstNew,
         {Act::New, 0, "", {{D, D}, {"Rect#0", "Rect#1"}, 1, defaultBoxes, "Rec #1", 0, "New Rect#1", nullptr}},
         {Act::Undo, 0, "", {{D}, {"Rect#0"}, 0, defaultBoxes, "Rec #0", 0, "New Rect#0", "New Rect#1", 0}},
         {Act::Style, 3, "",
          {{rect(0, 0, 50, 50, Diamond2)}, {"Rect#0"}, 0, defaultBoxes, "Rec #0", 0, "Restyle Rect#0", nullptr}},
         {Act::Redo, 0, "",
          {{rect(0, 0, 50, 50, Diamond2)}, {"Rect#0"}, 0, defaultBoxes, "Rec #0", 0, "Restyle Rect#0", nullptr, 3}},
     }},
    {"after an undo, typing into the same box again is a step of its own",
     {
         firstNew,
         {Act::Type, 1, "7",
          {{rect(7, 0, 57, 50)}, {"Rect#0"}, 0, {"7", "0", "50", "50"}, "Rec #0", 0, "Move Rect#0", nullptr}},
         {Act::Type, 2, "3",
          {{rect(7, 3, 57, 53)}, {"Rect#0"}, 0, {"7", "3", "50", "50"}, "Rec #0", 0, "Move Rect#0", nullptr}},
         {Act::Tab, 0, "",
          {{rect(7, 3, 57, 53)}, {"Rect#0"}, 0, {"7", "3", "50", "50"}, "Rec #0", 0, "Move Rect#0", nullptr}},
         {Act::Undo, 0, "",
          {{rect(7, 0, 57, 50)}, {"Rect#0"}, 0, {"7", "0", "50", "50"}, "Rec #0", 0, "Move Rect#0", "Move Rect#0", 1}},
         // Without the undo between them this would merge into the X step before.
         {Act::Type, 1, "8",
          {{rect(8, 0, 58, 50)}, {"Rect#0"}, 0, {"8", "0", "50", "50"}, "Rec #0", 0, "Move Rect#0", nullptr}},
         {Act::Tab, 0, "",
          {{rect(8, 0, 58, 50)}, {"Rect#0"}, 0, {"8", "0", "50", "50"}, "Rec #0", 0, "Move Rect#0", nullptr}},
         {Act::Undo, 0, "",
          {{rect(7, 0, 57, 50)}, {"Rect#0"}, 0, {"7", "0", "50", "50"}, "Rec #0", 0, "Move Rect#0", "Move Rect#0", 4}},
     }},
    {"steps that change nothing are not recorded",
     {
         firstNew,
         {Act::Choose, 0, "", {{D}, {"Rect#0"}, 0, defaultBoxes, "Rec #0", 0, "New Rect#0", nullptr}},
         {Act::Style, 0, "", {{D}, {"Rect#0"}, 0, defaultBoxes, "Rec #0", 0, "New Rect#0", nullptr}},
         {Act::BackColor, 0x000000, "", {{D}, {"Rect#0"}, 0, defaultBoxes, "Rec #0", 0, "New Rect#0", nullptr}},
         {Act::Type, 1, "5",
          {{rect(5, 0, 55, 50)}, {"Rect#0"}, 0, {"5", "0", "50", "50"}, "Rec #0", 0, "Move Rect#0", nullptr}},
         {Act::Type, 1, "0", {{D}, {"Rect#0"}, 0, defaultBoxes, "Rec #0", 0, "New Rect#0", nullptr}},
     }},
    {"colours and the background colour are steps; undo shows the old ones again",
     {
         firstNew,
         {Act::FromColor, 0x0000FF, "",
          {{blueFrom}, {"Rect#0"}, 0, defaultBoxes, "Rec #0", 0, "Recolor Rect#0", nullptr}},
         {Act::BackColor, 0x00FFFF, "",
          {{blueFrom}, {"Rect#0"}, 0, defaultBoxes, "Rec #0", 0x00FFFF, "Back Color", nullptr}},
         {Act::Undo, 0, "",
          {{blueFrom}, {"Rect#0"}, 0, defaultBoxes, "Rec #0", 0, "Recolor Rect#0", "Back Color", 1}},
         {Act::Undo, 0, "", {{D}, {"Rect#0"}, 0, defaultBoxes, "Rec #0", 0, "New Rect#0", "Recolor Rect#0", 0}},
     }},
};

class UndoRedo : public WindowFixture, public ::testing::WithParamInterface<Scenario> {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        sceneryPath = folder.filePath(QStringLiteral("scenery.veltrane"));
        WriteCompositionFile(Scenery, sceneryPath);
    }

    SpinEdit* box(unsigned number) const
    {
        const std::array<SpinEdit*, 4> boxes = {form->SpinEdit1, form->SpinEdit2, form->SpinEdit3, form->SpinEdit4};
        return boxes.at(number - 1);
    }

    void pressOnFocus(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : form.get(), key, modifiers);
    }

    void perform(const Step& step)
    {
        switch (step.act) {
        case Act::New: click(form->Button1); break;
        case Act::RemoveYes:
            dialogs.messageAnswers.push_back(QMessageBox::Yes);
            click(form->Button2);
            break;
        case Act::Choose: chooseListEntry(static_cast<int>(step.target)); break;
        case Act::Type: typeInto(box(step.target), QString::fromLatin1(step.keys)); break;
        case Act::Tab: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); break;
        case Act::Style: clickStyle(static_cast<int>(step.target)); break;
        case Act::BackColor:
            dialogs.colorAnswers.push_back(step.target);
            click(form->Label10);
            break;
        case Act::FromColor:
            dialogs.colorAnswers.push_back(step.target);
            click(form->Label6);
            break;
        case Act::Undo: pressOnFocus(Qt::Key_Z, Qt::ControlModifier); break;
        case Act::Redo: pressOnFocus(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); break;
        case Act::RedoY: pressOnFocus(Qt::Key_Y, Qt::ControlModifier); break;
        case Act::Open:
            dialogs.fileAnswers.push_back(sceneryPath);
            pressOnFocus(Qt::Key_O, Qt::ControlModifier);
            break;
        }
    }

    void check(const Step& step, const Picture& displayBefore, const std::vector<WindowComposition>& afterSteps,
               const WindowComposition& atStart)
    {
        const Expected& expected = step.expected;
        const std::vector<GradientRect> records(state.RectTable.begin(), state.RectTable.begin() + state.RectCount);
        EXPECT_EQ(records, expected.records);
        ASSERT_EQ(form->ComboBox1->count(), static_cast<int>(expected.entries.size()));
        for (int entry = 0; entry < form->ComboBox1->count(); ++entry)
            EXPECT_EQ(form->ComboBox1->itemText(entry).toStdString(), expected.entries[entry]) << "entry " << entry;
        EXPECT_EQ(form->ComboBox1->currentIndex(), expected.selected);
        for (unsigned b = 1; b <= 4; ++b)
            EXPECT_EQ(box(b)->text().toStdString(), expected.boxes[b - 1]) << "box " << "XYWH"[b - 1];
        EXPECT_EQ(form->GroupBox1->title().toStdString(), expected.caption);
        EXPECT_EQ(form->BackColor(), expected.background);
        EXPECT_EQ(form->undoStack().undoText().toStdString(), expected.undo ? expected.undo : "");
        EXPECT_EQ(form->undoStack().canUndo(), expected.undo != nullptr);
        EXPECT_EQ(form->undoStack().redoText().toStdString(), expected.redo ? expected.redo : "");
        EXPECT_EQ(form->undoStack().canRedo(), expected.redo != nullptr);
        if (expected.sameAsAfter) {
            const int step = *expected.sameAsAfter;
            EXPECT_EQ(form->currentComposition(),
                      step == Start ? atStart : afterSteps.at(static_cast<std::size_t>(step)));
        }

        // The outlines over the plain background, as every edit leaves them.
        Picture background(500, 500);
        background.fill(expected.background);
        EXPECT_TRUE(PicturesEqual(background, state.BackgroundImage, "undo-background"));
        Picture overlay(500, 500);
        RasterSurface surface(overlay);
        SetUpOverlayFont(surface, expected.background);
        RedrawOverlay(surface, background, records, expected.background);
        // Remove alone leaves the display as it was until the next redraw.
        EXPECT_TRUE(PicturesEqual(step.act == Act::RemoveYes ? displayBefore : overlay, display(), "undo-display"));
    }

    QTemporaryDir folder;
    QString sceneryPath;
};

TEST_P(UndoRedo, Scenario)
{
    const Scenario& scenario = GetParam();
    const WindowComposition atStart = form->currentComposition();
    std::vector<WindowComposition> afterSteps;
    for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        const Picture displayBefore = display();
        perform(scenario.steps[i]);
        afterSteps.push_back(form->currentComposition());
        check(scenario.steps[i], displayBefore, afterSteps, atStart);
    }
    EXPECT_EQ(dialogs.messageAnswers.size(), 0u);
    EXPECT_EQ(dialogs.colorAnswers.size(), 0u);
    EXPECT_EQ(dialogs.fileAnswers.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, UndoRedo, ::testing::ValuesIn(scenarios));

class UndoAndTheMemoryImage : public WindowFixture {};

// The memory image, its flags and a test render are no part of the
// composition: undo redraws the outlines over the background snapshot, as
// an edit does, and leaves the rest alone.
TEST_F(UndoAndTheMemoryImage, UndoLeavesTheMemoryImageAndTheSnapshotAsTheyAre)
{
    click(form->Button1);
    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    click(form->Button3);  // Test Render: the snapshot under the outlines
    typeInto(form->SpinEdit1, QStringLiteral("100"));
    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    click(form->Button6);  // Render to Memory
    const Picture memory = state.MemoryImage;
    const Picture snapshot = state.BackgroundImage;
    ASSERT_TRUE(state.DisplayIsMemoryImage);

    QTest::keyClick(form->Button6, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(state.RectTable[0], D);
    EXPECT_TRUE(PicturesEqual(memory, state.MemoryImage, "undo-memory"));
    EXPECT_TRUE(PicturesEqual(snapshot, state.BackgroundImage, "undo-snapshot"));
    EXPECT_TRUE(state.MemoryImageExists);
    EXPECT_FALSE(state.MemoryImageSaved);
    EXPECT_TRUE(state.DisplayIsMemoryImage);
    Picture overlay(500, 500);
    RasterSurface surface(overlay);
    SetUpOverlayFont(surface, 0x000000);
    RedrawOverlay(surface, snapshot, std::vector<GradientRect>{D}, 0x000000);
    EXPECT_TRUE(PicturesEqual(overlay, display(), "undo-over-test-render"));
    EXPECT_EQ(dialogs.messageAnswers.size(), 0u);
}

}  // namespace
