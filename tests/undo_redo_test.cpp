/*
 * Replays undo and redo scenarios against the main window and checks the window after every step.
 * Each step runs an action, answering its dialogs from a queue. The check then covers what the
 * window shows, the background colour, the undo and redo texts and whether each is available, and
 * the two pictures. A step may also say that the composition equals the one recorded after an
 * earlier step, or the one at the start. A separate test covers Ctrl+Z after a render to memory,
 * where the memory image, its flags and the background snapshot must stay as they were.
 */
#include "files/composition_file.h"
#include "support/picture_compare.h"
#include "support/test_pictures.h"
#include "support/window_fixture.h"
#include "support/window_scenario.h"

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

// The record a New click adds, with boxes reading 0, 0, 50, 50. Typing X back to 0 on a fresh
// record gives exactly this record again, so that step leaves only "New Rect#0" to undo.
constexpr GradientRect D = DefaultRect();

// The composition the scenarios open: two named records over a blue background.
const Composition Scenery{0xFF0000,
                          {{"Sky", {0, 0, 500, 200, Vertical, 0xFF8000, 0xFFFFFF}},
                           {"Ground", {40, 300, 460, 500, Horizontal, 0x004000, 0x00C000}}}};

// A value for sameAsAfter that names no step: check compares against the composition read before
// the first step instead of indexing afterSteps.
constexpr int Start = -1;  // the window as it opened

// The undo-specific half of a step's expectation, checked after the shared window expectations in
// shows.
struct UndoAlso {
    // The document's BackColor, and also the colour of the plain picture that the background
    // snapshot must equal.
    TColor background;
    // A non-null text also means canUndo must be true; nullptr means the text must be empty and
    // canUndo false.
    const char* undo;  // the step Undo would take back, nullptr for none
    // Same rule as undo, for the redo text and canRedo.
    const char* redo;
    // Undo and redo: the window equals what it was after this step, every
    // control and colour label included.
    std::optional<int> sameAsAfter = std::nullopt;
};

using Step = ScenarioStep<UndoAlso>;
using UndoScenario = Scenario<Step>;

// Box texts when a record with the default geometry is selected.
const std::array<const char*, 4> defaultBoxes = {"0", "0", "50", "50"};
// Box texts before any record exists, and again once the last New is undone and nothing is
// selected.
const std::array<const char*, 4> startBoxes = {"0", "0", "0", "0"};

// The fresh record after the From colour is set to 0x0000FF; the colour scenario's later undo must
// not touch it while taking back the background.
constexpr GradientRect blueFrom{0, 0, 50, 50, Horizontal, 0x0000FF, 0xFFFFFF};

// Every scenario begins with this step, so afterSteps[0] is always the window holding one fresh
// record, and sameAsAfter = 0 means "back to one default record".
const Step firstNew = {.action = act(ActionKind::ClickNew),
                       .shows = {.records = {D}, .entries = {"Rect#0"}, .selected = 0, .boxes = defaultBoxes,
                                 .caption = "Rec #0"},
                       .also = {.background = 0, .undo = "New Rect#0", .redo = nullptr}};

// Indexes in sameAsAfter count steps within the scenario, from 0. In the Remove scenario, Undo at
// step 6 names step 5, where Rect#1 was chosen again, and Redo at step 7 names step 6, right after
// the remove. In the clamp scenario, typing 700 into X gives rect(700, 0, 750, 50). Tab then
// clamps it to rect(500, 0, 550, 50), keeping the width of 50 and still under the single "Move
// Rect#0" step.
const std::vector<UndoScenario> scenarios = {
    {"undo New puts the empty window back; redo adds the record again",
     {
         firstNew,
         {.action = act(ActionKind::Undo),
          .shows = {.records = {}, .entries = {}, .selected = -1, .boxes = startBoxes, .caption = "Rect #"},
          .also = {.background = 0, .undo = nullptr, .redo = "New Rect#0", .sameAsAfter = Start}},
         {.action = act(ActionKind::Redo),
          .shows = {.records = {D}, .entries = {"Rect#0"}, .selected = 0, .boxes = defaultBoxes, .caption = "Rec #0"},
          .also = {.background = 0, .undo = "New Rect#0", .redo = nullptr, .sameAsAfter = 0}},
         {.action = act(ActionKind::Undo),
          .shows = {.records = {}, .entries = {}, .selected = -1, .boxes = startBoxes, .caption = "Rect #"},
          .also = {.background = 0, .undo = nullptr, .redo = "New Rect#0", .sameAsAfter = Start}},
         {.action = act(ActionKind::Redo, 1),
          .shows = {.records = {D}, .entries = {"Rect#0"}, .selected = 0, .boxes = defaultBoxes, .caption = "Rec #0"},
          .also = {.background = 0, .undo = "New Rect#0", .redo = nullptr, .sameAsAfter = 0}},
     }},
    {"undo Remove of the middle of three brings the record, its name and the selection back",
     {
         firstNew,
         {.action = typed(BoxX, "10"),
          .shows = {.records = {rect(10, 0, 60, 50)}, .entries = {"Rect#0"}, .selected = 0,
                    .boxes = {"10", "0", "50", "50"}, .caption = "Rec #0"},
          .also = {.background = 0, .undo = "Move Rect#0", .redo = nullptr}},
         {.action = act(ActionKind::ClickNew),
          .shows = {.records = {rect(10, 0, 60, 50), D}, .entries = {"Rect#0", "Rect#1"}, .selected = 1,
                    .boxes = defaultBoxes, .caption = "Rec #1"},
          .also = {.background = 0, .undo = "New Rect#1", .redo = nullptr}},
         {.action = typed(BoxX, "20"),
          .shows = {.records = {rect(10, 0, 60, 50), rect(20, 0, 70, 50)}, .entries = {"Rect#0", "Rect#1"},
                    .selected = 1, .boxes = {"20", "0", "50", "50"}, .caption = "Rec #1"},
          .also = {.background = 0, .undo = "Move Rect#1", .redo = nullptr}},
         {.action = act(ActionKind::ClickNew),
          .shows = {.records = {rect(10, 0, 60, 50), rect(20, 0, 70, 50), D},
                    .entries = {"Rect#0", "Rect#1", "Rect#2"}, .selected = 2, .boxes = defaultBoxes,
                    .caption = "Rec #2"},
          .also = {.background = 0, .undo = "New Rect#2", .redo = nullptr}},
         {.action = act(ActionKind::ChooseEntry, 1),
          .shows = {.records = {rect(10, 0, 60, 50), rect(20, 0, 70, 50), D},
                    .entries = {"Rect#0", "Rect#1", "Rect#2"}, .selected = 1, .boxes = {"20", "0", "50", "50"},
                    .caption = "Rec #1"},
          .also = {.background = 0, .undo = "New Rect#2", .redo = nullptr}},
         {.action = act(ActionKind::ClickRemove),
          .answers = {.messages = {QMessageBox::Yes}},
          .shows = {.records = {rect(10, 0, 60, 50), D}, .entries = {"Rect#0", "Rect#2"}, .selected = -1,
                    .boxes = {"20", "0", "50", "50"}, .caption = "Rec #1"},
          .also = {.background = 0, .undo = "Remove Rect#1", .redo = nullptr}},
         {.action = act(ActionKind::Undo),
          .shows = {.records = {rect(10, 0, 60, 50), rect(20, 0, 70, 50), D},
                    .entries = {"Rect#0", "Rect#1", "Rect#2"}, .selected = 1, .boxes = {"20", "0", "50", "50"},
                    .caption = "Rec #1"},
          .also = {.background = 0, .undo = "New Rect#2", .redo = "Remove Rect#1", .sameAsAfter = 5}},
         {.action = act(ActionKind::Redo),
          .shows = {.records = {rect(10, 0, 60, 50), D}, .entries = {"Rect#0", "Rect#2"}, .selected = -1,
                    .boxes = {"20", "0", "50", "50"}, .caption = "Rec #1"},
          .also = {.background = 0, .undo = "Remove Rect#1", .redo = nullptr, .sameAsAfter = 6}},
     }},
    {"a typed value and the clamp on leaving the box are one step",
     {
         firstNew,
         {.action = typed(BoxX, "700"),
          .shows = {.records = {rect(700, 0, 750, 50)}, .entries = {"Rect#0"}, .selected = 0,
                    .boxes = {"700", "0", "50", "50"}, .caption = "Rec #0"},
          .also = {.background = 0, .undo = "Move Rect#0", .redo = nullptr}},
         {.action = act(ActionKind::PressTab),
          .shows = {.records = {rect(500, 0, 550, 50)}, .entries = {"Rect#0"}, .selected = 0,
                    .boxes = {"500", "0", "50", "50"}, .caption = "Rec #0"},
          .also = {.background = 0, .undo = "Move Rect#0", .redo = nullptr}},
         // The Y box has the focus and nothing typed of its own: Ctrl+Z is the window's.
         {.action = act(ActionKind::Undo),
          .shows = {.records = {D}, .entries = {"Rect#0"}, .selected = 0, .boxes = defaultBoxes, .caption = "Rec #0"},
          .also = {.background = 0, .undo = "New Rect#0", .redo = "Move Rect#0", .sameAsAfter = 0}},
         {.action = act(ActionKind::Redo),
          .shows = {.records = {rect(500, 0, 550, 50)}, .entries = {"Rect#0"}, .selected = 0,
                    .boxes = {"500", "0", "50", "50"}, .caption = "Rec #0"},
          .also = {.background = 0, .undo = "Move Rect#0", .redo = nullptr, .sameAsAfter = 2}},
     }},
    {"a box takes back its own typing first, then Ctrl+Z undoes the window's steps",
     {
         firstNew,
         {.action = typed(BoxX, "7"),
          .shows = {.records = {rect(7, 0, 57, 50)}, .entries = {"Rect#0"}, .selected = 0,
                    .boxes = {"7", "0", "50", "50"}, .caption = "Rec #0"},
          .also = {.background = 0, .undo = "Move Rect#0", .redo = nullptr}},
         // The box's own undo is typing too: the record follows, and the step
         // that is left changed nothing, so it is gone.
         {.action = act(ActionKind::Undo),
          .shows = {.records = {D}, .entries = {"Rect#0"}, .selected = 0, .boxes = defaultBoxes, .caption = "Rec #0"},
          .also = {.background = 0, .undo = "New Rect#0", .redo = nullptr}},
         {.action = act(ActionKind::Undo),
          .shows = {.records = {}, .entries = {}, .selected = -1, .boxes = startBoxes, .caption = "Rect #"},
          .also = {.background = 0, .undo = nullptr, .redo = "New Rect#0", .sameAsAfter = Start}},
     }},
    {"an opened file starts a history of its own",
     {
         firstNew,
         {.action = typed(BoxX, "100"),
          .shows = {.records = {rect(100, 0, 150, 50)}, .entries = {"Rect#0"}, .selected = 0,
                    .boxes = {"100", "0", "50", "50"}, .caption = "Rec #0"},
          .also = {.background = 0, .undo = "Move Rect#0", .redo = nullptr}},
         // The unsaved composition is dropped when asked.
         {.action = act(ActionKind::Open),
          .answers = {.messages = {QMessageBox::No}},
          .shows = {.records = {Scenery.rectangles[0].record, Scenery.rectangles[1].record},
                    .entries = {"Sky", "Ground"}, .selected = 0, .boxes = {"0", "0", "500", "200"},
                    .caption = "Rec #0"},
          .also = {.background = 0xFF0000, .undo = nullptr, .redo = nullptr}},
         {.action = act(ActionKind::Undo),
          .shows = {.records = {Scenery.rectangles[0].record, Scenery.rectangles[1].record},
                    .entries = {"Sky", "Ground"}, .selected = 0, .boxes = {"0", "0", "500", "200"},
                    .caption = "Rec #0"},
          .also = {.background = 0xFF0000, .undo = nullptr, .redo = nullptr, .sameAsAfter = 2}},
     }},
    {"a new edit after an undo leaves nothing to redo",
     {
         firstNew,
         {.action = act(ActionKind::ClickNew),
          .shows = {.records = {D, D}, .entries = {"Rect#0", "Rect#1"}, .selected = 1, .boxes = defaultBoxes,
                    .caption = "Rec #1"},
          .also = {.background = 0, .undo = "New Rect#1", .redo = nullptr}},
         {.action = act(ActionKind::Undo),
          .shows = {.records = {D}, .entries = {"Rect#0"}, .selected = 0, .boxes = defaultBoxes, .caption = "Rec #0"},
          .also = {.background = 0, .undo = "New Rect#0", .redo = "New Rect#1", .sameAsAfter = 0}},
         {.action = act(ActionKind::ClickStyle, 3),
          .shows = {.records = {rect(0, 0, 50, 50, Diamond2)}, .entries = {"Rect#0"}, .selected = 0,
                    .boxes = defaultBoxes, .caption = "Rec #0"},
          .also = {.background = 0, .undo = "Restyle Rect#0", .redo = nullptr}},
         {.action = act(ActionKind::Redo),
          .shows = {.records = {rect(0, 0, 50, 50, Diamond2)}, .entries = {"Rect#0"}, .selected = 0,
                    .boxes = defaultBoxes, .caption = "Rec #0"},
          .also = {.background = 0, .undo = "Restyle Rect#0", .redo = nullptr, .sameAsAfter = 3}},
     }},
    {"after an undo, typing into the same box again is a step of its own",
     {
         firstNew,
         {.action = typed(BoxX, "7"),
          .shows = {.records = {rect(7, 0, 57, 50)}, .entries = {"Rect#0"}, .selected = 0,
                    .boxes = {"7", "0", "50", "50"}, .caption = "Rec #0"},
          .also = {.background = 0, .undo = "Move Rect#0", .redo = nullptr}},
         {.action = typed(BoxY, "3"),
          .shows = {.records = {rect(7, 3, 57, 53)}, .entries = {"Rect#0"}, .selected = 0,
                    .boxes = {"7", "3", "50", "50"}, .caption = "Rec #0"},
          .also = {.background = 0, .undo = "Move Rect#0", .redo = nullptr}},
         {.action = act(ActionKind::PressTab),
          .shows = {.records = {rect(7, 3, 57, 53)}, .entries = {"Rect#0"}, .selected = 0,
                    .boxes = {"7", "3", "50", "50"}, .caption = "Rec #0"},
          .also = {.background = 0, .undo = "Move Rect#0", .redo = nullptr}},
         {.action = act(ActionKind::Undo),
          .shows = {.records = {rect(7, 0, 57, 50)}, .entries = {"Rect#0"}, .selected = 0,
                    .boxes = {"7", "0", "50", "50"}, .caption = "Rec #0"},
          .also = {.background = 0, .undo = "Move Rect#0", .redo = "Move Rect#0", .sameAsAfter = 1}},
         // Without the undo between them this would merge into the X step before.
         {.action = typed(BoxX, "8"),
          .shows = {.records = {rect(8, 0, 58, 50)}, .entries = {"Rect#0"}, .selected = 0,
                    .boxes = {"8", "0", "50", "50"}, .caption = "Rec #0"},
          .also = {.background = 0, .undo = "Move Rect#0", .redo = nullptr}},
         {.action = act(ActionKind::PressTab),
          .shows = {.records = {rect(8, 0, 58, 50)}, .entries = {"Rect#0"}, .selected = 0,
                    .boxes = {"8", "0", "50", "50"}, .caption = "Rec #0"},
          .also = {.background = 0, .undo = "Move Rect#0", .redo = nullptr}},
         {.action = act(ActionKind::Undo),
          .shows = {.records = {rect(7, 0, 57, 50)}, .entries = {"Rect#0"}, .selected = 0,
                    .boxes = {"7", "0", "50", "50"}, .caption = "Rec #0"},
          .also = {.background = 0, .undo = "Move Rect#0", .redo = "Move Rect#0", .sameAsAfter = 4}},
     }},
    {"steps that change nothing are not recorded",
     {
         firstNew,
         {.action = act(ActionKind::ChooseEntry, 0),
          .shows = {.records = {D}, .entries = {"Rect#0"}, .selected = 0, .boxes = defaultBoxes, .caption = "Rec #0"},
          .also = {.background = 0, .undo = "New Rect#0", .redo = nullptr}},
         {.action = act(ActionKind::ClickStyle, 0),
          .shows = {.records = {D}, .entries = {"Rect#0"}, .selected = 0, .boxes = defaultBoxes, .caption = "Rec #0"},
          .also = {.background = 0, .undo = "New Rect#0", .redo = nullptr}},
         {.action = act(ActionKind::ClickBackColor),
          .answers = {.colors = {0x000000}},
          .shows = {.records = {D}, .entries = {"Rect#0"}, .selected = 0, .boxes = defaultBoxes, .caption = "Rec #0"},
          .also = {.background = 0, .undo = "New Rect#0", .redo = nullptr}},
         {.action = typed(BoxX, "5"),
          .shows = {.records = {rect(5, 0, 55, 50)}, .entries = {"Rect#0"}, .selected = 0,
                    .boxes = {"5", "0", "50", "50"}, .caption = "Rec #0"},
          .also = {.background = 0, .undo = "Move Rect#0", .redo = nullptr}},
         {.action = typed(BoxX, "0"),
          .shows = {.records = {D}, .entries = {"Rect#0"}, .selected = 0, .boxes = defaultBoxes, .caption = "Rec #0"},
          .also = {.background = 0, .undo = "New Rect#0", .redo = nullptr}},
     }},
    {"colours and the background colour are steps; undo shows the old ones again",
     {
         firstNew,
         {.action = act(ActionKind::ClickFrom),
          .answers = {.colors = {0x0000FF}},
          .shows = {.records = {blueFrom}, .entries = {"Rect#0"}, .selected = 0, .boxes = defaultBoxes,
                    .caption = "Rec #0"},
          .also = {.background = 0, .undo = "Recolor Rect#0", .redo = nullptr}},
         {.action = act(ActionKind::ClickBackColor),
          .answers = {.colors = {0x00FFFF}},
          .shows = {.records = {blueFrom}, .entries = {"Rect#0"}, .selected = 0, .boxes = defaultBoxes,
                    .caption = "Rec #0"},
          .also = {.background = 0x00FFFF, .undo = "Back Color", .redo = nullptr}},
         {.action = act(ActionKind::Undo),
          .shows = {.records = {blueFrom}, .entries = {"Rect#0"}, .selected = 0, .boxes = defaultBoxes,
                    .caption = "Rec #0"},
          .also = {.background = 0, .undo = "Recolor Rect#0", .redo = "Back Color", .sameAsAfter = 1}},
         {.action = act(ActionKind::Undo),
          .shows = {.records = {D}, .entries = {"Rect#0"}, .selected = 0, .boxes = defaultBoxes, .caption = "Rec #0"},
          .also = {.background = 0, .undo = "New Rect#0", .redo = "Recolor Rect#0", .sameAsAfter = 0}},
     }},
};

// Runs one scenario per test instance. SetUp writes the Scenery file, play performs a step and
// check verifies it, in that order, for each step.
class UndoRedo : public WindowFixture, public ::testing::WithParamInterface<UndoScenario> {
protected:
    // Each run gets a fresh folder holding the Scenery file, so an Open step always reads the same
    // composition.
    void SetUp() override
    {
        // The base SetUp runs first, so the window and the dialog queue exist before any step.
        WindowFixture::SetUp();
        // Without a folder there is nowhere to write the file Open reads, so the test stops here.
        ASSERT_TRUE(folder.isValid());
        sceneryPath = folder.filePath(QStringLiteral("scenery.veltrane"));
        // The Open scenario expects the entries Sky and Ground and the background 0xFF0000 that
        // this file holds.
        WriteCompositionFile(Scenery, sceneryPath);
    }

    // Answers are queued before perform because the action's dialogs take their answers from the
    // queue while it runs.
    void play(const Step& step)
    {
        // Queues the step's message and colour answers; a step without answers queues nothing.
        dialogs.queue(step.answers);
        // The scenery file lies in this run's own folder.
        if (step.action.kind == ActionKind::Open)
            dialogs.fileAnswers.push_back(sceneryPath);
        // After this returns, the window is in the step's final state and ready for check.
        perform(step.action);
    }

    // displayBefore is the display just before the step, afterSteps ends with this step's own
    // composition, and atStart is the window as it opened.
    void check(const Step& step, const Picture& displayBefore, const std::vector<WindowComposition>& afterSteps,
               const WindowComposition& atStart)
    {
        const UndoAlso& expected = step.also;
        // Covers the records, list entries, selection, box texts and caption given in shows.
        expectWindowShows(step.shows, *form, "");
        EXPECT_EQ(form->document().BackColor(), expected.background);
        // The ternary compares a null expectation with the empty string rather than building a
        // std::string from nullptr.
        EXPECT_EQ(form->undoStack().undoText().toStdString(), expected.undo ? expected.undo : "");
        EXPECT_EQ(form->undoStack().canUndo(), expected.undo != nullptr);
        EXPECT_EQ(form->undoStack().redoText().toStdString(), expected.redo ? expected.redo : "");
        EXPECT_EQ(form->undoStack().canRedo(), expected.redo != nullptr);
        // Only undo and redo steps set this; other steps skip the whole-composition comparison.
        if (expected.sameAsAfter) {
            // For example, Redo in the first scenario names 0, so the composition must equal
            // afterSteps[0], the one left by firstNew.
            const int step = *expected.sameAsAfter;
            // Start maps to atStart. Any other value indexes afterSteps with at(), which throws if
            // the index is past the steps already run.
            EXPECT_EQ(form->currentComposition(),
                      step == Start ? atStart : afterSteps.at(static_cast<std::size_t>(step)));
        }

        // The outlines over the plain background, as every edit leaves them.
        const Picture background = plainPicture(expected.background);
        // After any step, the background snapshot must be a plain picture in the expected colour,
        // whether the step was an edit or an undo.
        EXPECT_TRUE(PicturesEqual(background, pictures().BackgroundImage, "undo-background"));
        // The expected display is the outlines of the records in shows, drawn over that plain
        // background.
        const Picture overlay = overlayOver(background, step.shows.records, expected.background);
        // Remove alone leaves the display as it was until the next redraw.
        EXPECT_TRUE(PicturesEqual(step.action.kind == ActionKind::ClickRemove ? displayBefore : overlay, display(),
                                  "undo-display"));
    }

    // A fresh temporary folder per test instance, so runs share no scenery file.
    QTemporaryDir folder;
    // Set in SetUp; play hands it to an Open step as the chosen file.
    QString sceneryPath;
};

TEST_P(UndoRedo, Scenario)
{
    // The scenario picked for this instance by INSTANTIATE_TEST_SUITE_P.
    const UndoScenario& scenario = GetParam();
    // Read before any step, so Start refers to the empty window as it opened.
    const WindowComposition atStart = form->currentComposition();
    // Entry i holds the composition after step i; check reads it through sameAsAfter.
    std::vector<WindowComposition> afterSteps;
    for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
        // Failures report the step index, which matches the numbers used in sameAsAfter.
        SCOPED_TRACE("step " + std::to_string(i));
        // Needed only for Remove, whose display must stay as it was before the click.
        const Picture displayBefore = display();
        play(scenario.steps[i]);
        // Pushed before check, so a step may name its own index as well as earlier ones.
        afterSteps.push_back(form->currentComposition());
        check(scenario.steps[i], displayBefore, afterSteps, atStart);
    }
    // A leftover answer means a step raised fewer dialogs than it queued answers for.
    EXPECT_EQ(dialogs.messageAnswers.size(), 0u);
    EXPECT_EQ(dialogs.colorAnswers.size(), 0u);
    // Any Open step must have used the path that play added.
    EXPECT_EQ(dialogs.fileAnswers.size(), 0u);
}

// One test instance per entry in scenarios.
INSTANTIATE_TEST_SUITE_P(Scenarios, UndoRedo, ::testing::ValuesIn(scenarios));

// Uses the window fixture as it is, with no Scenery file.
class UndoAndTheMemoryImage : public WindowFixture {};

// The memory image, its flags and a test render are no part of the
// composition: undo redraws the outlines over the background snapshot, as
// an edit does, and leaves the rest alone.
TEST_F(UndoAndTheMemoryImage, UndoLeavesTheMemoryImageAndTheSnapshotAsTheyAre)
{
    // Button1 adds a record, which Ctrl+Z later takes back to D.
    click(form->Button1);
    // Queued before the click because the Test Render click raises a message box; the final size
    // check shows the answer is used up.
    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    click(form->Button3);  // Test Render: the snapshot under the outlines
    // Typed before the render to memory; after Ctrl+Z the first record must equal D.
    typeInto(form->SpinEdit1, QStringLiteral("100"));
    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    click(form->Button6);  // Render to Memory
    // Copies taken before the undo, to compare with afterwards.
    const Picture memory = pictures().MemoryImage;
    const Picture snapshot = pictures().BackgroundImage;
    // Precondition for the checks below: the display shows the memory image before the undo.
    ASSERT_TRUE(pictures().DisplayIsMemoryImage);

    // Ctrl+Z is sent to the last clicked button; the window must still treat it as its undo.
    QTest::keyClick(form->Button6, Qt::Key_Z, Qt::ControlModifier);
    // The undo has reached the composition: the first record is D again.
    EXPECT_EQ(document().RectTable()[0], D);
    EXPECT_TRUE(PicturesEqual(memory, pictures().MemoryImage, "undo-memory"));
    EXPECT_TRUE(PicturesEqual(snapshot, pictures().BackgroundImage, "undo-snapshot"));
    // The undo must not clear the memory image or its flags, since they are no part of the
    // composition.
    EXPECT_TRUE(pictures().MemoryImageExists);
    EXPECT_FALSE(pictures().MemoryImageSaved);
    EXPECT_TRUE(pictures().DisplayIsMemoryImage);
    // The display is D's outline drawn over the kept snapshot, with 0x000000 as the background
    // colour, rather than a plain background.
    EXPECT_TRUE(PicturesEqual(overlayOver(snapshot, std::vector<GradientRect>{D}, 0x000000), display(),
                              "undo-over-test-render"));
    // The one Ok queued for Render to Memory was used by that click.
    EXPECT_EQ(dialogs.messageAnswers.size(), 0u);
}

}  // namespace
