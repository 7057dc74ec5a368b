/*
 * Drives the editor window through table-driven scenarios and single tests. After each step it
 * checks the records, the list, the edit boxes, the group caption, the style item, the number of
 * overlay redraws and the displayed picture. A scenario step queues its dialog answers, performs
 * one action and, for Remove, checks the confirmation question. The expected picture is either the
 * outline overlay of the expected records on the black start-up background or the picture from
 * before the step. The single tests cover the colour labels, the slot limit, and which list and
 * style changes count as user events.
 */
#include "support/picture_compare.h"
#include "support/test_names.h"
#include "support/test_pictures.h"
#include "support/window_fixture.h"
#include "support/window_scenario.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <array>
#include <climits>
#include <string>
#include <vector>

namespace {

// The record New adds: (0, 0) to (50, 50), style Horizontal, from black to white.
constexpr GradientRect D = DefaultRect();

// Overlay means the display must equal the outline overlay of the step's expected records;
// Unchanged means it must equal the display from just before the step, as after a Remove, which
// redraws nothing.
enum class Display { Overlay, Unchanged };

// Expectations each step adds beyond what the window shows.
struct EditingAlso {
    // Expected index of the style group item: 0 Horizontal, 1 Vertical, 2 Diamond1, 3 Diamond2, 4
    // Diagonal1, 5 Diagonal2, as the scenarios and tests below pair them.
    int style;
    int redraws;  // overlay redraws the step ran
    Display display = Display::Overlay;
};

using Step = ScenarioStep<EditingAlso>;
using EditingScenarioCase = Scenario<Step>;

const std::vector<const char*> oneEntry = {"Rect#0"};
const std::vector<const char*> twoEntries = {"Rect#0", "Rect#1"};
// The X, Y, W and H boxes as New fills them for the default record.
const std::array<const char*, 4> defaultBoxes = {"0", "0", "50", "50"};

// Opens every scenario but the Remove-with-nothing-selected one, which starts from the empty
// window, whose boxes read 0, 0, 0, 0 and whose caption reads "Rect #".
const Step firstNew = {.action = act(ActionKind::ClickNew),
                       .shows = {.records = {D}, .entries = oneEntry, .selected = 0, .boxes = defaultBoxes,
                                 .caption = "Rec #0"},
                       .also = {.style = 0, .redraws = 3}};

// Records are given as Left, Top, Right, Bottom while boxes show X, Y, W, H, so rect(10, 0, 60,
// 50) shows as 10, 0, 50, 50. An out-of-range X stays as typed until New, a list choice, a style
// click or Tab clamps it; e.g. 700 becomes 500 with Right 550. In the 32-bit case, X 2147483647
// plus width 50 wraps Right to INT_MIN + 49, typing into W then clamps Y the same way, and W
// -2147483648 makes Right 500 + INT_MIN.
const std::vector<EditingScenarioCase> scenarios = {
    {"first New: the W and H boxes change while RectCount is 0, then the final redraw", {firstNew}},
    {"selecting B after A keeps B's Right: the X change alone gives it",
     {
         firstNew,
         {.action = typed(BoxX, "10"),
          .shows = {.records = {rect(10, 0, 60, 50)}, .entries = oneEntry, .selected = 0,
                    .boxes = {"10", "0", "50", "50"}, .caption = "Rec #0"},
          .also = {.style = 0, .redraws = 2}},
         {.action = act(ActionKind::ClickNew),
          .shows = {.records = {rect(10, 0, 60, 50), D}, .entries = twoEntries, .selected = 1, .boxes = defaultBoxes,
                    .caption = "Rec #1"},
          .also = {.style = 0, .redraws = 2}},
         {.action = typed(BoxX, "100"),
          .shows = {.records = {rect(10, 0, 60, 50), rect(100, 0, 150, 50)}, .entries = twoEntries, .selected = 1,
                    .boxes = {"100", "0", "50", "50"}, .caption = "Rec #1"},
          .also = {.style = 0, .redraws = 3}},
         {.action = act(ActionKind::ChooseEntry, 0),
          .shows = {.records = {rect(10, 0, 60, 50), rect(100, 0, 150, 50)}, .entries = twoEntries, .selected = 0,
                    .boxes = {"10", "0", "50", "50"}, .caption = "Rec #0"},
          .also = {.style = 0, .redraws = 2}},
         {.action = act(ActionKind::ChooseEntry, 1),
          .shows = {.records = {rect(10, 0, 60, 50), rect(100, 0, 150, 50)}, .entries = twoEntries, .selected = 1,
                    .boxes = {"100", "0", "50", "50"}, .caption = "Rec #1"},
          .also = {.style = 0, .redraws = 2}},
         {.action = act(ActionKind::ChooseEntry, 1),
          .shows = {.records = {rect(10, 0, 60, 50), rect(100, 0, 150, 50)}, .entries = twoEntries, .selected = 1,
                    .boxes = {"100", "0", "50", "50"}, .caption = "Rec #1"},
          .also = {.style = 0, .redraws = 1}},
     }},
    {"loading reads its own copy: the nested X edit does not change the width loaded next",
     {
         firstNew,
         {.action = typed(BoxW, "80"),
          .shows = {.records = {rect(0, 0, 80, 50)}, .entries = oneEntry, .selected = 0,
                    .boxes = {"0", "0", "80", "50"}, .caption = "Rec #0"},
          .also = {.style = 0, .redraws = 2}},
         {.action = act(ActionKind::ClickNew),
          .shows = {.records = {rect(0, 0, 80, 50), D}, .entries = twoEntries, .selected = 1, .boxes = defaultBoxes,
                    .caption = "Rec #1"},
          .also = {.style = 0, .redraws = 2}},
         {.action = typed(BoxX, "10"),
          .shows = {.records = {rect(0, 0, 80, 50), rect(10, 0, 60, 50)}, .entries = twoEntries, .selected = 1,
                    .boxes = {"10", "0", "50", "50"}, .caption = "Rec #1"},
          .also = {.style = 0, .redraws = 2}},
         {.action = act(ActionKind::ChooseEntry, 0),
          .shows = {.records = {rect(0, 0, 80, 50), rect(10, 0, 60, 50)}, .entries = twoEntries, .selected = 0,
                    .boxes = {"0", "0", "80", "50"}, .caption = "Rec #0"},
          .also = {.style = 0, .redraws = 3}},
     }},
    {"typing 7, 70, 700, then New clamps X into the record first",
     {
         firstNew,
         {.action = typed(BoxX, "7"),
          .shows = {.records = {rect(7, 0, 57, 50)}, .entries = oneEntry, .selected = 0,
                    .boxes = {"7", "0", "50", "50"}, .caption = "Rec #0"},
          .also = {.style = 0, .redraws = 1}},
         {.action = appended(BoxX, "0"),
          .shows = {.records = {rect(70, 0, 120, 50)}, .entries = oneEntry, .selected = 0,
                    .boxes = {"70", "0", "50", "50"}, .caption = "Rec #0"},
          .also = {.style = 0, .redraws = 1}},
         {.action = appended(BoxX, "0"),
          .shows = {.records = {rect(700, 0, 750, 50)}, .entries = oneEntry, .selected = 0,
                    .boxes = {"700", "0", "50", "50"}, .caption = "Rec #0"},
          .also = {.style = 0, .redraws = 1}},
         {.action = act(ActionKind::ClickNew),
          .shows = {.records = {rect(500, 0, 550, 50), D}, .entries = twoEntries, .selected = 1,
                    .boxes = defaultBoxes, .caption = "Rec #1"},
          .also = {.style = 0, .redraws = 3}},
     }},
    {"typing 700, then choosing from the list clamps first and loads without nested edits",
     {
         firstNew,
         {.action = typed(BoxX, "700"),
          .shows = {.records = {rect(700, 0, 750, 50)}, .entries = oneEntry, .selected = 0,
                    .boxes = {"700", "0", "50", "50"}, .caption = "Rec #0"},
          .also = {.style = 0, .redraws = 3}},
         {.action = act(ActionKind::ChooseEntry, 0),
          .shows = {.records = {rect(500, 0, 550, 50)}, .entries = oneEntry, .selected = 0,
                    .boxes = {"500", "0", "50", "50"}, .caption = "Rec #0"},
          .also = {.style = 0, .redraws = 2}},
     }},
    {"clicking a label or the picture keeps the focus; a style item takes it",
     {
         firstNew,
         {.action = typed(BoxX, "700"),
          .shows = {.records = {rect(700, 0, 750, 50)}, .entries = oneEntry, .selected = 0,
                    .boxes = {"700", "0", "50", "50"}, .caption = "Rec #0"},
          .also = {.style = 0, .redraws = 3}},
         {.action = act(ActionKind::ClickFrom),
          .answers = {.colors = {std::nullopt}},
          .shows = {.records = {rect(700, 0, 750, 50)}, .entries = oneEntry, .selected = 0,
                    .boxes = {"700", "0", "50", "50"}, .caption = "Rec #0"},
          .also = {.style = 0, .redraws = 0}},
         {.action = act(ActionKind::ClickPicture),
          .shows = {.records = {rect(700, 0, 750, 50)}, .entries = oneEntry, .selected = 0,
                    .boxes = {"700", "0", "50", "50"}, .caption = "Rec #0"},
          .also = {.style = 0, .redraws = 0}},
         {.action = act(ActionKind::ClickStyle, 2),
          .shows = {.records = {rect(500, 0, 550, 50, Diamond1)}, .entries = oneEntry, .selected = 0,
                    .boxes = {"500", "0", "50", "50"}, .caption = "Rec #0"},
          .also = {.style = 2, .redraws = 2}},
     }},
    {"emptying the X box reads 0 and stays empty when the focus leaves",
     {
         firstNew,
         {.action = typed(BoxX, "25"),
          .shows = {.records = {rect(25, 0, 75, 50)}, .entries = oneEntry, .selected = 0,
                    .boxes = {"25", "0", "50", "50"}, .caption = "Rec #0"},
          .also = {.style = 0, .redraws = 2}},
         {.action = typed(BoxX, "\b"),
          .shows = {.records = {D}, .entries = oneEntry, .selected = 0, .boxes = {"", "0", "50", "50"},
                    .caption = "Rec #0"},
          .also = {.style = 0, .redraws = 1}},
         {.action = act(ActionKind::PressTab),
          .shows = {.records = {D}, .entries = oneEntry, .selected = 0, .boxes = {"", "0", "50", "50"},
                    .caption = "Rec #0"},
          .also = {.style = 0, .redraws = 0}},
     }},
    {"removing the middle of three renumbers the later record at the next redraw only",
     {
         firstNew,
         {.action = typed(BoxX, "10"),
          .shows = {.records = {rect(10, 0, 60, 50)}, .entries = oneEntry, .selected = 0,
                    .boxes = {"10", "0", "50", "50"}, .caption = "Rec #0"},
          .also = {.style = 0, .redraws = 2}},
         {.action = act(ActionKind::ClickNew),
          .shows = {.records = {rect(10, 0, 60, 50), D}, .entries = twoEntries, .selected = 1, .boxes = defaultBoxes,
                    .caption = "Rec #1"},
          .also = {.style = 0, .redraws = 2}},
         {.action = typed(BoxX, "20"),
          .shows = {.records = {rect(10, 0, 60, 50), rect(20, 0, 70, 50)}, .entries = twoEntries, .selected = 1,
                    .boxes = {"20", "0", "50", "50"}, .caption = "Rec #1"},
          .also = {.style = 0, .redraws = 2}},
         {.action = act(ActionKind::ClickNew),
          .shows = {.records = {rect(10, 0, 60, 50), rect(20, 0, 70, 50), D},
                    .entries = {"Rect#0", "Rect#1", "Rect#2"}, .selected = 2, .boxes = defaultBoxes,
                    .caption = "Rec #2"},
          .also = {.style = 0, .redraws = 2}},
         {.action = typed(BoxX, "30"),
          .shows = {.records = {rect(10, 0, 60, 50), rect(20, 0, 70, 50), rect(30, 0, 80, 50)},
                    .entries = {"Rect#0", "Rect#1", "Rect#2"}, .selected = 2, .boxes = {"30", "0", "50", "50"},
                    .caption = "Rec #2"},
          .also = {.style = 0, .redraws = 2}},
         {.action = act(ActionKind::ChooseEntry, 1),
          .shows = {.records = {rect(10, 0, 60, 50), rect(20, 0, 70, 50), rect(30, 0, 80, 50)},
                    .entries = {"Rect#0", "Rect#1", "Rect#2"}, .selected = 1, .boxes = {"20", "0", "50", "50"},
                    .caption = "Rec #1"},
          .also = {.style = 0, .redraws = 2}},
         {.action = act(ActionKind::ClickRemove),
          .answers = {.messages = {QMessageBox::Yes}},
          .shows = {.records = {rect(10, 0, 60, 50), rect(30, 0, 80, 50)}, .entries = {"Rect#0", "Rect#2"},
                    .selected = -1, .boxes = {"20", "0", "50", "50"}, .caption = "Rec #1"},
          .also = {.style = 0, .redraws = 0, .display = Display::Unchanged}},
         {.action = act(ActionKind::ClickNew),
          .shows = {.records = {rect(10, 0, 60, 50), rect(30, 0, 80, 50), D},
                    .entries = {"Rect#0", "Rect#2", "Rect#2"}, .selected = 2, .boxes = defaultBoxes,
                    .caption = "Rec #2"},
          .also = {.style = 0, .redraws = 2}},
     }},
    {"removing the only record leaves its outline on the display",
     {
         firstNew,
         {.action = act(ActionKind::ClickRemove),
          .answers = {.messages = {QMessageBox::Yes}},
          .shows = {.records = {}, .entries = {}, .selected = -1, .boxes = defaultBoxes, .caption = "Rec #0"},
          .also = {.style = 0, .redraws = 0, .display = Display::Unchanged}},
     }},
    {"Remove with nothing selected asks and changes nothing; No changes nothing",
     {
         {.action = act(ActionKind::ClickRemove),
          .answers = {.messages = {QMessageBox::Yes}},
          .shows = {.records = {}, .entries = {}, .selected = -1, .boxes = {"0", "0", "0", "0"}, .caption = "Rect #"},
          .also = {.style = 0, .redraws = 0, .display = Display::Unchanged}},
         firstNew,
         {.action = act(ActionKind::ClickRemove),
          .answers = {.messages = {QMessageBox::No}},
          .shows = {.records = {D}, .entries = oneEntry, .selected = 0, .boxes = defaultBoxes, .caption = "Rec #0"},
          .also = {.style = 0, .redraws = 0, .display = Display::Unchanged}},
     }},
    {"style clicks write the style; a click on the selected item runs nothing",
     {
         firstNew,
         {.action = act(ActionKind::ClickStyle, 3),
          .shows = {.records = {rect(0, 0, 50, 50, Diamond2)}, .entries = oneEntry, .selected = 0,
                    .boxes = defaultBoxes, .caption = "Rec #0"},
          .also = {.style = 3, .redraws = 1}},
         {.action = act(ActionKind::ClickStyle, 3),
          .shows = {.records = {rect(0, 0, 50, 50, Diamond2)}, .entries = oneEntry, .selected = 0,
                    .boxes = defaultBoxes, .caption = "Rec #0"},
          .also = {.style = 3, .redraws = 0}},
         {.action = act(ActionKind::ClickStyle, 5),
          .shows = {.records = {rect(0, 0, 50, 50, Diagonal2)}, .entries = oneEntry, .selected = 0,
                    .boxes = defaultBoxes, .caption = "Rec #0"},
          .also = {.style = 5, .redraws = 1}},
     }},
    {"a style clicked with nothing selected is written back by the next load",
     {
         firstNew,
         {.action = act(ActionKind::ClickNew),
          .shows = {.records = {D, D}, .entries = twoEntries, .selected = 1, .boxes = defaultBoxes,
                    .caption = "Rec #1"},
          .also = {.style = 0, .redraws = 1}},
         {.action = act(ActionKind::ClickRemove),
          .answers = {.messages = {QMessageBox::Yes}},
          .shows = {.records = {D}, .entries = oneEntry, .selected = -1, .boxes = defaultBoxes, .caption = "Rec #1"},
          .also = {.style = 0, .redraws = 0, .display = Display::Unchanged}},
         {.action = act(ActionKind::ClickStyle, 4),
          .shows = {.records = {D}, .entries = oneEntry, .selected = -1, .boxes = defaultBoxes, .caption = "Rec #1"},
          .also = {.style = 4, .redraws = 0, .display = Display::Unchanged}},
         {.action = act(ActionKind::ChooseEntry, 0),
          .shows = {.records = {D}, .entries = oneEntry, .selected = 0, .boxes = defaultBoxes, .caption = "Rec #0"},
          .also = {.style = 0, .redraws = 2}},
     }},
    {"typed 32-bit extremes wrap the far edge as a 32-bit add does",
     {
         firstNew,
         {.action = typed(BoxX, "2147483647"),
          .shows = {.records = {rect(INT_MAX, 0, INT_MIN + 49, 50)}, .entries = oneEntry, .selected = 0,
                    .boxes = {"2147483647", "0", "50", "50"}, .caption = "Rec #0"},
          .also = {.style = 0, .redraws = 10}},
         {.action = act(ActionKind::PressTab),
          .shows = {.records = {rect(500, 0, 550, 50)}, .entries = oneEntry, .selected = 0,
                    .boxes = {"500", "0", "50", "50"}, .caption = "Rec #0"},
          .also = {.style = 0, .redraws = 1}},
         {.action = typed(BoxY, "2147483647"),
          .shows = {.records = {rect(500, INT_MAX, 550, INT_MIN + 49)}, .entries = oneEntry, .selected = 0,
                    .boxes = {"500", "2147483647", "50", "50"}, .caption = "Rec #0"},
          .also = {.style = 0, .redraws = 10}},
         {.action = typed(BoxW, "-2147483648"),
          .shows = {.records = {rect(500, 500, INT_MIN + 500, 550)}, .entries = oneEntry, .selected = 0,
                    .boxes = {"500", "500", "-2147483648", "50"}, .caption = "Rec #0"},
          .also = {.style = 0, .redraws = 12}},
         {.action = act(ActionKind::PressTab),
          .shows = {.records = {rect(500, 500, 500, 550)}, .entries = oneEntry, .selected = 0,
                    .boxes = {"500", "500", "0", "50"}, .caption = "Rec #0"},
          .also = {.style = 0, .redraws = 1}},
     }},
};

// Shared by the scenario table and the single tests: it plays steps, checks the Remove question
// and compares the window and the picture.
class Editing : public WindowFixture {
protected:
    void play(const Step& step)
    {
        // Answers go in before the action so that the dialogs the action opens can take them.
        dialogs.queue(step.answers);
        perform(step.action);
        // Every Remove asks, even with nothing selected, so the question is checked whether the
        // answer is Yes or No.
        if (step.action.kind == ActionKind::ClickRemove)
            expectRemoveQuestion();
    }

    void expectRemoveQuestion()
    {
        // ASSERT rather than EXPECT, because back() on an empty list would be undefined.
        ASSERT_FALSE(dialogs.messages.empty());
        const MessageBoxRequest& question = dialogs.messages.back();
        EXPECT_EQ(question.text, QStringLiteral("Are you sure?"));
        EXPECT_EQ(question.title, QStringLiteral("Confirm Delete"));
        EXPECT_EQ(question.icon, QMessageBox::Question);
        EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(question.defaultButton, QMessageBox::Yes);
    }

    // What the overlay of these records looks like on the black start-up background.
    static Picture overlayOf(const std::vector<GradientRect>& records)
    {
        // The outline overlay of the records, in table order, over an all-black picture, which is
        // the state the display starts from.
        return overlayOver(plainPicture(0x000000), records, 0x000000);
    }

    void check(const Step& step, const Picture& displayBefore, const std::string& where)
    {
        // Compares every field of step.shows with the window and labels failures with the step.
        expectWindowShows(step.shows, *form, where);
        EXPECT_EQ(form->RadioGroup1->ItemIndex(), step.also.style) << where;
        // On Unchanged steps a removed record's outline stays on the display, since nothing redrew
        // it; e.g. removing the only record leaves the (0, 0) to (50, 50) outline.
        const Picture wanted = step.also.display == Display::Unchanged ? displayBefore : overlayOf(step.shows.records);
        EXPECT_TRUE(PicturesEqual(wanted, display(), "editing-display")) << where;
    }
};

class EditingScenario : public Editing, public ::testing::WithParamInterface<EditingScenarioCase> {};

TEST_P(EditingScenario, LeavesRecordsListControlsAndPictureAsExpected)
{
    const EditingScenarioCase& scenario = GetParam();
    for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
        const Step& step = scenario.steps[i];
        // Names the scenario and the 1-based step number in every failure.
        const std::string where = std::string(scenario.name) + ", step " + std::to_string(i + 1);
        // Copied before play so that Unchanged steps compare against the display as it was.
        const Picture displayBefore = display();
        // Made just before play so the count covers only this step's redraws.
        const QSignalSpy redraws(form.get(), &TForm1::overlayRedrawn);
        play(step);
        EXPECT_EQ(redraws.count(), step.also.redraws) << where;
        check(step, displayBefore, where);
        // Later steps build on this step's state, so after an ASSERT failure the rest of the
        // scenario would only add noise.
        if (HasFatalFailure())
            return;
    }
    // A leftover answer means a dialog the scenario expected never opened.
    EXPECT_TRUE(dialogs.messageAnswers.empty() && dialogs.colorAnswers.empty()) << "unused answers";
}

INSTANTIATE_TEST_SUITE_P(Editing, EditingScenario, ::testing::ValuesIn(scenarios), NumberedCase);

TEST_F(Editing, FirstNewShowsTheDefaultRecordInTheControls)
{
    click(form->Button1);
    // Each label's text colour contrasts with its back colour: white text on black for From, black
    // text on white for To.
    EXPECT_EQ(form->Label6->color(), 0x000000u);
    EXPECT_EQ(form->Label6->textColor(), 0xFFFFFFu);
    EXPECT_EQ(form->Label7->color(), 0xFFFFFFu);
    EXPECT_EQ(form->Label7->textColor(), 0x000000u);
    // The outline passes through (0, 0) and (49, 49); beside and inside it the background stays.
    const std::vector<std::pair<QPoint, TColor>> pixels = {
        {{0, 0}, 0xFFFFFF}, {{49, 49}, 0xFFFFFF}, {{49, 30}, 0xFFFFFF}, {{20, 49}, 0xFFFFFF},
        {{50, 49}, 0x000000}, {{49, 50}, 0x000000}, {{25, 40}, 0x000000},
    };
    for (const auto& [point, color] : pixels)
        EXPECT_EQ(display().pixelColor(point.x(), point.y()), color) << point.x() << ", " << point.y();
}

TEST_F(Editing, ColorLabelsWriteTheRecordUnlessTheDialogIsCancelled)
{
    // With no record selected, the labels open no colour dialog at all.
    click(form->Label6);
    click(form->Label7);
    EXPECT_TRUE(dialogs.colorPresets.empty()) << "no dialog without a selected record";

    click(form->Button1);
    const QSignalSpy redrawsAfterNew(form.get(), &TForm1::overlayRedrawn);
    // A nullopt answer is a cancelled dialog: the record, the label and the picture stay as they
    // were.
    dialogs.colorAnswers.push_back(std::nullopt);
    click(form->Label6);
    EXPECT_EQ(document().RectTable()[0], D);
    EXPECT_EQ(form->Label6->color(), 0x000000u);
    EXPECT_EQ(redrawsAfterNew.count(), 0);

    dialogs.colorAnswers.push_back(0x0000FF);
    click(form->Label7);
    EXPECT_EQ(document().RectTable()[0].ToColor, 0x0000FFu);
    EXPECT_EQ(form->Label7->color(), 0x0000FFu);
    // In every case here, the text colour is the back colour taken from white: 0xFFFFFF − 0x0000FF
    // = 0xFFFF00.
    EXPECT_EQ(form->Label7->textColor(), 0xFFFF00u);
    EXPECT_EQ(redrawsAfterNew.count(), 1);

    // The same colour again still writes and redraws.
    dialogs.colorAnswers.push_back(0x000000);
    click(form->Label6);
    EXPECT_EQ(redrawsAfterNew.count(), 2);
    // Each dialog opens preset to the label's current colour: black for From, white for To, then
    // black again for From, since the cancel kept it.
    EXPECT_EQ(dialogs.colorPresets, (std::vector<TColor>{0x000000, 0xFFFFFF, 0x000000}));

    // The new record takes the default white To colour, and choosing entry 0 reloads the blue
    // stored in record 0.
    click(form->Button1);
    EXPECT_EQ(form->Label7->color(), 0xFFFFFFu);
    chooseListEntry(0);
    EXPECT_EQ(form->Label7->color(), 0x0000FFu);
    EXPECT_EQ(form->Label7->textColor(), 0xFFFF00u);
    GradientRect expected = D;
    expected.ToColor = 0x0000FF;
    // Record 0 now ends in blue and record 1 is the default; both are outlined on black.
    EXPECT_TRUE(PicturesEqual(overlayOf({expected, D}), display(), "colour-overlay"));
}

TEST_F(Editing, NewWithAllSlotsInUseTellsTheUserAndAddsNothing)
{
    // Filling every slot gives 51 records and 51 list entries, with no message.
    for (int i = 0; i < RectSlotCount; ++i)
        click(form->Button1);
    ASSERT_EQ(document().RectCount(), 51);
    ASSERT_EQ(form->ComboBox1->count(), 51);
    EXPECT_EQ(form->ComboBox1->itemText(50), QStringLiteral("Rect#50"));
    EXPECT_TRUE(dialogs.messages.empty());

    const Composition before = document().composition();
    const QSignalSpy redraws(form.get(), &TForm1::overlayRedrawn);
    // Ok dismisses the information message that the extra New raises.
    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    click(form->Button1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Veltrane V1.0"));
    EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Information);
    // The message text names the limit of 51.
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("51")));
    EXPECT_EQ(document().RectCount(), 51);
    EXPECT_EQ(form->ComboBox1->count(), 51);
    EXPECT_EQ(form->ComboBox1->currentIndex(), 50);
    // The whole composition must be untouched, not just the count, and nothing is redrawn.
    EXPECT_EQ(document().composition(), before);
    EXPECT_EQ(redraws.count(), 0);
    // The last record stays selected and shown.
    EXPECT_EQ(form->GroupBox1->title(), QStringLiteral("Rec #50"));
}

TEST_F(Editing, OnlyTheUsersChoiceInTheListRunsTheChangeHandler)
{
    click(form->Button1);
    click(form->Button1);
    const QSignalSpy redraws(form.get(), &TForm1::overlayRedrawn);
    // A change made by code moves the list but loads nothing: the caption still names record 1,
    // the one New selected last.
    form->ComboBox1->setCurrentIndex(0);
    EXPECT_EQ(redraws.count(), 0);
    EXPECT_EQ(form->GroupBox1->title(), QStringLiteral("Rec #1"));

    // The keyboard is a user's choice too.
    form->ComboBox1->setFocus(Qt::OtherFocusReason);
    // From index 0, the Down key moves to 1. As a user change, it loads record 1 and redraws once.
    QTest::keyClick(form->ComboBox1, Qt::Key_Down);
    EXPECT_EQ(form->ComboBox1->currentIndex(), 1);
    EXPECT_EQ(form->GroupBox1->title(), QStringLiteral("Rec #1"));
    EXPECT_EQ(redraws.count(), 1);
}

// Loading a record into the controls is where code sets the style; a change
// from code is no user event of the style group.
TEST_F(Editing, SettingTheStyleFromCodeRunsTheHandlerOnlyOnAChange)
{
    click(form->Button1);
    const QSignalSpy redraws(form.get(), &TForm1::overlayRedrawn);
    const QSignalSpy userChanges(form->RadioGroup1, &RadioGroup::currentIndexChanged);
    GradientRect shown = document().RectTable()[0];
    ASSERT_EQ(shown.Style, Horizontal);
    // The same style as the record changes nothing, so there is no redraw.
    form->ShowRectInControls(shown);
    EXPECT_EQ(redraws.count(), 0);
    shown.Style = Diagonal1;
    // A different style moves the group, which writes Diagonal1 into record 0 and redraws once,
    // yet currentIndexChanged, the user-change signal, never fires.
    form->ShowRectInControls(shown);
    EXPECT_EQ(redraws.count(), 1);
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), 4);
    EXPECT_EQ(document().RectTable()[0].Style, Diagonal1);
    EXPECT_EQ(userChanges.count(), 0);
}

TEST_F(Editing, ArrowKeysInTheStyleGroupAreUserChanges)
{
    click(form->Button1);
    // Item 1 is Vertical. Down from it selects item 2, Diamond1, and is handled as a user change
    // that writes the record.
    clickStyle(1);
    ASSERT_EQ(document().RectTable()[0].Style, Vertical);
    QTest::keyClick(form->RadioGroup1->item(1), Qt::Key_Down);
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), 2);
    EXPECT_EQ(document().RectTable()[0].Style, Diamond1);
}

}  // namespace
