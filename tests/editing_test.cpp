#include "render/overlay.h"
#include "support/picture_compare.h"
#include "support/window_fixture.h"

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

constexpr GradientRect D = DefaultRect();

// A Horizontal black-to-white record, as New leaves it, at another place.
constexpr GradientRect rect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                            std::uint8_t style = Horizontal)
{
    return {left, top, right, bottom, style, 0x000000, 0xFFFFFF};
}

enum class Act {
    New,
    RemoveYes,
    RemoveNo,
    Choose,       // target: list entry
    Type,         // target: box 1..4; selects the box's text and types over it
    Append,       // target: box 1..4; types at the end of the text
    Tab,
    Style,        // target: style item
    CancelFrom,   // clicks "From" and cancels the colour dialog
    ClickPicture,
};

enum class Display { Overlay, Unchanged };

struct Expected {
    std::vector<GradientRect> records;  // the slots in use
    std::vector<const char*> entries;
    int selected;
    std::array<const char*, 4> boxes;
    int style;
    const char* caption;
    int redraws;  // overlay redraws the step ran
    Display display = Display::Overlay;
};

struct Step {
    Act act;
    int target;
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

const std::vector<const char*> oneEntry = {"Rect#0"};
const std::vector<const char*> twoEntries = {"Rect#0", "Rect#1"};
const std::array<const char*, 4> defaultBoxes = {"0", "0", "50", "50"};

const Step firstNew = {Act::New, 0, "", {{D}, oneEntry, 0, defaultBoxes, 0, "Rec #0", 3}};

const std::vector<Scenario> scenarios = {
    {"first New: the W and H boxes change while RectCount is 0, then the final redraw", {firstNew}},
    {"selecting B after A keeps B's Right: the X change alone gives it",
     {
         firstNew,
         {Act::Type, 1, "10", {{rect(10, 0, 60, 50)}, oneEntry, 0, {"10", "0", "50", "50"}, 0, "Rec #0", 2}},
         {Act::New, 0, "", {{rect(10, 0, 60, 50), D}, twoEntries, 1, defaultBoxes, 0, "Rec #1", 2}},
         {Act::Type, 1, "100",
          {{rect(10, 0, 60, 50), rect(100, 0, 150, 50)}, twoEntries, 1, {"100", "0", "50", "50"}, 0, "Rec #1", 3}},
         {Act::Choose, 0, "",
          {{rect(10, 0, 60, 50), rect(100, 0, 150, 50)}, twoEntries, 0, {"10", "0", "50", "50"}, 0, "Rec #0", 2}},
         {Act::Choose, 1, "",
          {{rect(10, 0, 60, 50), rect(100, 0, 150, 50)}, twoEntries, 1, {"100", "0", "50", "50"}, 0, "Rec #1", 2}},
         {Act::Choose, 1, "",
          {{rect(10, 0, 60, 50), rect(100, 0, 150, 50)}, twoEntries, 1, {"100", "0", "50", "50"}, 0, "Rec #1", 1}},
     }},
    {"loading reads its own copy: the nested X edit does not change the width loaded next",
     {
         firstNew,
         {Act::Type, 3, "80", {{rect(0, 0, 80, 50)}, oneEntry, 0, {"0", "0", "80", "50"}, 0, "Rec #0", 2}},
         {Act::New, 0, "", {{rect(0, 0, 80, 50), D}, twoEntries, 1, defaultBoxes, 0, "Rec #1", 2}},
         {Act::Type, 1, "10",
          {{rect(0, 0, 80, 50), rect(10, 0, 60, 50)}, twoEntries, 1, {"10", "0", "50", "50"}, 0, "Rec #1", 2}},
         {Act::Choose, 0, "",
          {{rect(0, 0, 80, 50), rect(10, 0, 60, 50)}, twoEntries, 0, {"0", "0", "80", "50"}, 0, "Rec #0", 3}},
     }},
    {"typing 7, 70, 700, then New clamps X into the record first",
     {
         firstNew,
         {Act::Type, 1, "7", {{rect(7, 0, 57, 50)}, oneEntry, 0, {"7", "0", "50", "50"}, 0, "Rec #0", 1}},
         {Act::Append, 1, "0", {{rect(70, 0, 120, 50)}, oneEntry, 0, {"70", "0", "50", "50"}, 0, "Rec #0", 1}},
         {Act::Append, 1, "0", {{rect(700, 0, 750, 50)}, oneEntry, 0, {"700", "0", "50", "50"}, 0, "Rec #0", 1}},
         {Act::New, 0, "", {{rect(500, 0, 550, 50), D}, twoEntries, 1, defaultBoxes, 0, "Rec #1", 3}},
     }},
    {"typing 700, then choosing from the list clamps first and loads without nested edits",
     {
         firstNew,
         {Act::Type, 1, "700", {{rect(700, 0, 750, 50)}, oneEntry, 0, {"700", "0", "50", "50"}, 0, "Rec #0", 3}},
         {Act::Choose, 0, "", {{rect(500, 0, 550, 50)}, oneEntry, 0, {"500", "0", "50", "50"}, 0, "Rec #0", 2}},
     }},
    {"clicking a label or the picture keeps the focus; a style item takes it",
     {
         firstNew,
         {Act::Type, 1, "700", {{rect(700, 0, 750, 50)}, oneEntry, 0, {"700", "0", "50", "50"}, 0, "Rec #0", 3}},
         {Act::CancelFrom, 0, "", {{rect(700, 0, 750, 50)}, oneEntry, 0, {"700", "0", "50", "50"}, 0, "Rec #0", 0}},
         {Act::ClickPicture, 0, "",
          {{rect(700, 0, 750, 50)}, oneEntry, 0, {"700", "0", "50", "50"}, 0, "Rec #0", 0}},
         {Act::Style, 2, "",
          {{rect(500, 0, 550, 50, Diamond1)}, oneEntry, 0, {"500", "0", "50", "50"}, 2, "Rec #0", 2}},
     }},
    {"emptying the X box reads 0 and stays empty when the focus leaves",
     {
         firstNew,
         {Act::Type, 1, "25", {{rect(25, 0, 75, 50)}, oneEntry, 0, {"25", "0", "50", "50"}, 0, "Rec #0", 2}},
         {Act::Type, 1, "\b", {{D}, oneEntry, 0, {"", "0", "50", "50"}, 0, "Rec #0", 1}},
         {Act::Tab, 0, "", {{D}, oneEntry, 0, {"", "0", "50", "50"}, 0, "Rec #0", 0}},
     }},
    {"removing the middle of three renumbers the later record at the next redraw only",
     {
         firstNew,
         {Act::Type, 1, "10", {{rect(10, 0, 60, 50)}, oneEntry, 0, {"10", "0", "50", "50"}, 0, "Rec #0", 2}},
         {Act::New, 0, "", {{rect(10, 0, 60, 50), D}, twoEntries, 1, defaultBoxes, 0, "Rec #1", 2}},
         {Act::Type, 1, "20",
          {{rect(10, 0, 60, 50), rect(20, 0, 70, 50)}, twoEntries, 1, {"20", "0", "50", "50"}, 0, "Rec #1", 2}},
         {Act::New, 0, "",
          {{rect(10, 0, 60, 50), rect(20, 0, 70, 50), D}, {"Rect#0", "Rect#1", "Rect#2"}, 2, defaultBoxes, 0,
           "Rec #2", 2}},
         {Act::Type, 1, "30",
          {{rect(10, 0, 60, 50), rect(20, 0, 70, 50), rect(30, 0, 80, 50)},
           {"Rect#0", "Rect#1", "Rect#2"}, 2, {"30", "0", "50", "50"}, 0, "Rec #2", 2}},
         {Act::Choose, 1, "",
          {{rect(10, 0, 60, 50), rect(20, 0, 70, 50), rect(30, 0, 80, 50)},
           {"Rect#0", "Rect#1", "Rect#2"}, 1, {"20", "0", "50", "50"}, 0, "Rec #1", 2}},
         {Act::RemoveYes, 0, "",
          {{rect(10, 0, 60, 50), rect(30, 0, 80, 50)}, {"Rect#0", "Rect#2"}, -1, {"20", "0", "50", "50"}, 0,
           "Rec #1", 0, Display::Unchanged}},
         {Act::New, 0, "",
          {{rect(10, 0, 60, 50), rect(30, 0, 80, 50), D}, {"Rect#0", "Rect#2", "Rect#2"}, 2, defaultBoxes, 0,
           "Rec #2", 2}},
     }},
    {"removing the only record leaves its outline on the display",
     {
         firstNew,
         {Act::RemoveYes, 0, "", {{}, {}, -1, defaultBoxes, 0, "Rec #0", 0, Display::Unchanged}},
     }},
    {"Remove with nothing selected asks and changes nothing; No changes nothing",
     {
         {Act::RemoveYes, 0, "", {{}, {}, -1, {"0", "0", "0", "0"}, 0, "Rect #", 0, Display::Unchanged}},
         firstNew,
         {Act::RemoveNo, 0, "", {{D}, oneEntry, 0, defaultBoxes, 0, "Rec #0", 0, Display::Unchanged}},
     }},
    {"style clicks write the style; a click on the selected item runs nothing",
     {
         firstNew,
         {Act::Style, 3, "", {{rect(0, 0, 50, 50, Diamond2)}, oneEntry, 0, defaultBoxes, 3, "Rec #0", 1}},
         {Act::Style, 3, "", {{rect(0, 0, 50, 50, Diamond2)}, oneEntry, 0, defaultBoxes, 3, "Rec #0", 0}},
         {Act::Style, 5, "", {{rect(0, 0, 50, 50, Diagonal2)}, oneEntry, 0, defaultBoxes, 5, "Rec #0", 1}},
     }},
    {"a style clicked with nothing selected is written back by the next load",
     {
         firstNew,
         {Act::New, 0, "", {{D, D}, twoEntries, 1, defaultBoxes, 0, "Rec #1", 1}},
         {Act::RemoveYes, 0, "", {{D}, oneEntry, -1, defaultBoxes, 0, "Rec #1", 0, Display::Unchanged}},
         {Act::Style, 4, "", {{D}, oneEntry, -1, defaultBoxes, 4, "Rec #1", 0, Display::Unchanged}},
         {Act::Choose, 0, "", {{D}, oneEntry, 0, defaultBoxes, 0, "Rec #0", 2}},
     }},
    {"typed 32-bit extremes wrap the far edge as a 32-bit add does",
     {
         firstNew,
         {Act::Type, 1, "2147483647",
          {{rect(INT_MAX, 0, INT_MIN + 49, 50)}, oneEntry, 0, {"2147483647", "0", "50", "50"}, 0, "Rec #0", 10}},
         {Act::Tab, 0, "", {{rect(500, 0, 550, 50)}, oneEntry, 0, {"500", "0", "50", "50"}, 0, "Rec #0", 1}},
         {Act::Type, 2, "2147483647",
          {{rect(500, INT_MAX, 550, INT_MIN + 49)}, oneEntry, 0, {"500", "2147483647", "50", "50"}, 0, "Rec #0",
           10}},
         {Act::Type, 3, "-2147483648",
          {{rect(500, 500, INT_MIN + 500, 550)}, oneEntry, 0, {"500", "500", "-2147483648", "50"}, 0, "Rec #0",
           12}},
         {Act::Tab, 0, "", {{rect(500, 500, 500, 550)}, oneEntry, 0, {"500", "500", "0", "50"}, 0, "Rec #0", 1}},
     }},
};

class Editing : public WindowFixture {
protected:
    SpinEdit* box(int number) const
    {
        const std::array<SpinEdit*, 4> boxes = {form->SpinEdit1, form->SpinEdit2, form->SpinEdit3, form->SpinEdit4};
        return boxes.at(static_cast<std::size_t>(number - 1));
    }

    void perform(const Step& step)
    {
        switch (step.act) {
        case Act::New: click(form->Button1); break;
        case Act::RemoveYes:
        case Act::RemoveNo:
            dialogs.messageAnswers.push_back(step.act == Act::RemoveYes ? QMessageBox::Yes : QMessageBox::No);
            click(form->Button2);
            expectRemoveQuestion();
            break;
        case Act::Choose: chooseListEntry(step.target); break;
        case Act::Type: typeInto(box(step.target), QString::fromLatin1(step.keys)); break;
        case Act::Append:
            box(step.target)->end(false);
            QTest::keyClicks(box(step.target), QString::fromLatin1(step.keys));
            break;
        case Act::Tab: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); break;
        case Act::Style: clickStyle(step.target); break;
        case Act::CancelFrom:
            dialogs.colorAnswers.push_back(std::nullopt);
            click(form->Label6);
            break;
        case Act::ClickPicture: click(form->Image1); break;
        }
    }

    void expectRemoveQuestion()
    {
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
        Picture background(500, 500);
        background.fill(0x000000);
        Picture picture;
        RasterSurface surface(picture);
        SetUpOverlayFont(surface, 0x000000);
        RedrawOverlay(surface, background, records, 0x000000);
        return picture;
    }

    void check(const Expected& expected, const Picture& displayBefore, const std::string& where)
    {
        ASSERT_EQ(state.RectCount, expected.records.size()) << where;
        for (std::size_t slot = 0; slot < expected.records.size(); ++slot) {
            const GradientRect& actual = state.RectTable[slot];
            const GradientRect& wanted = expected.records[slot];
            EXPECT_EQ(actual, wanted) << where << ", slot " << slot << ": " << actual.Left << ' ' << actual.Top
                                      << ' ' << actual.Right << ' ' << actual.Bottom << " style "
                                      << int(actual.Style) << ", expected " << wanted.Left << ' ' << wanted.Top << ' '
                                      << wanted.Right << ' ' << wanted.Bottom << " style " << int(wanted.Style);
        }
        ASSERT_EQ(form->ComboBox1->count(), static_cast<int>(expected.entries.size())) << where;
        for (std::size_t i = 0; i < expected.entries.size(); ++i)
            EXPECT_EQ(form->ComboBox1->itemText(static_cast<int>(i)).toStdString(), expected.entries[i]) << where;
        EXPECT_EQ(form->ComboBox1->currentIndex(), expected.selected) << where;
        for (int number = 1; number <= 4; ++number)
            EXPECT_EQ(box(number)->text().toStdString(), expected.boxes.at(static_cast<std::size_t>(number - 1)))
                << where << ", box " << number;
        EXPECT_EQ(form->RadioGroup1->ItemIndex(), expected.style) << where;
        EXPECT_EQ(form->GroupBox1->title().toStdString(), expected.caption) << where;
        const Picture wanted = expected.display == Display::Unchanged ? displayBefore : overlayOf(expected.records);
        EXPECT_TRUE(PicturesEqual(wanted, display(), "editing-display")) << where;
    }
};

class EditingScenario : public Editing, public ::testing::WithParamInterface<Scenario> {};

TEST_P(EditingScenario, LeavesRecordsListControlsAndPictureAsExpected)
{
    const Scenario& scenario = GetParam();
    for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
        const Step& step = scenario.steps[i];
        const std::string where = std::string(scenario.name) + ", step " + std::to_string(i + 1);
        const Picture displayBefore = display();
        const QSignalSpy redraws(form.get(), &TForm1::overlayRedrawn);
        perform(step);
        EXPECT_EQ(redraws.count(), step.expected.redraws) << where;
        check(step.expected, displayBefore, where);
        if (HasFatalFailure())
            return;
    }
    EXPECT_TRUE(dialogs.messageAnswers.empty() && dialogs.colorAnswers.empty()) << "unused answers";
}

INSTANTIATE_TEST_SUITE_P(Editing, EditingScenario, ::testing::ValuesIn(scenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             return "Scenario" + std::to_string(info.index);
                         });

TEST_F(Editing, FirstNewShowsTheDefaultRecordInTheControls)
{
    click(form->Button1);
    EXPECT_EQ(form->Label6->color(), 0x000000u);
    EXPECT_EQ(form->Label6->textColor(), 0xFFFFFFu);
    EXPECT_EQ(form->Label7->color(), 0xFFFFFFu);
    EXPECT_EQ(form->Label7->textColor(), 0x000000u);
    // The outline passes through (0, 0) and (49, 49); beside and inside it the background stays.
    const std::vector<std::pair<QPoint, TColor>> pixels = {
        {{0, 0}, 0xFFFFFF}, {{49, 49}, 0xFFFFFF}, {{49, 30}, 0xFFFFFF}, {{20, 49}, 0xFFFFFF},
        {{50, 49}, 0x000000}, {{49, 50}, 0x000000}, {{25, 40}, 0x000000},
    };
    for (const auto& [point, colour] : pixels)
        EXPECT_EQ(display().pixelColor(point.x(), point.y()), colour) << point.x() << ", " << point.y();
}

TEST_F(Editing, ColourLabelsWriteTheRecordUnlessTheDialogIsCancelled)
{
    click(form->Label6);
    click(form->Label7);
    EXPECT_TRUE(dialogs.colorPresets.empty()) << "no dialog without a selected record";

    click(form->Button1);
    const QSignalSpy redrawsAfterNew(form.get(), &TForm1::overlayRedrawn);
    dialogs.colorAnswers.push_back(std::nullopt);
    click(form->Label6);
    EXPECT_EQ(state.RectTable[0], D);
    EXPECT_EQ(form->Label6->color(), 0x000000u);
    EXPECT_EQ(redrawsAfterNew.count(), 0);

    dialogs.colorAnswers.push_back(0x0000FF);
    click(form->Label7);
    EXPECT_EQ(state.RectTable[0].ToColor, 0x0000FFu);
    EXPECT_EQ(form->Label7->color(), 0x0000FFu);
    EXPECT_EQ(form->Label7->textColor(), 0xFFFF00u);
    EXPECT_EQ(redrawsAfterNew.count(), 1);

    // The same colour again still writes and redraws.
    dialogs.colorAnswers.push_back(0x000000);
    click(form->Label6);
    EXPECT_EQ(redrawsAfterNew.count(), 2);
    EXPECT_EQ(dialogs.colorPresets, (std::vector<TColor>{0x000000, 0xFFFFFF, 0x000000}));

    click(form->Button1);
    EXPECT_EQ(form->Label7->color(), 0xFFFFFFu);
    chooseListEntry(0);
    EXPECT_EQ(form->Label7->color(), 0x0000FFu);
    EXPECT_EQ(form->Label7->textColor(), 0xFFFF00u);
    GradientRect expected = D;
    expected.ToColor = 0x0000FF;
    EXPECT_TRUE(PicturesEqual(overlayOf({expected, D}), display(), "colour-overlay"));
}

TEST_F(Editing, NewWithAllSlotsInUseTellsTheUserAndAddsNothing)
{
    for (int i = 0; i < RectSlotCount; ++i)
        click(form->Button1);
    ASSERT_EQ(state.RectCount, 51);
    ASSERT_EQ(form->ComboBox1->count(), 51);
    EXPECT_EQ(form->ComboBox1->itemText(50), QStringLiteral("Rect#50"));
    EXPECT_TRUE(dialogs.messages.empty());

    const auto tableBefore = state.RectTable;
    const QSignalSpy redraws(form.get(), &TForm1::overlayRedrawn);
    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    click(form->Button1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Veltrane V1.0"));
    EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Information);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("51")));
    EXPECT_EQ(state.RectCount, 51);
    EXPECT_EQ(form->ComboBox1->count(), 51);
    EXPECT_EQ(form->ComboBox1->currentIndex(), 50);
    EXPECT_EQ(state.RectTable, tableBefore);
    EXPECT_EQ(redraws.count(), 0);
    EXPECT_EQ(form->GroupBox1->title(), QStringLiteral("Rec #50"));
}

TEST_F(Editing, OnlyTheUsersChoiceInTheListRunsTheChangeHandler)
{
    click(form->Button1);
    click(form->Button1);
    const QSignalSpy redraws(form.get(), &TForm1::overlayRedrawn);
    form->ComboBox1->setCurrentIndex(0);
    EXPECT_EQ(redraws.count(), 0);
    EXPECT_EQ(form->GroupBox1->title(), QStringLiteral("Rec #1"));

    // The keyboard is a user's choice too.
    form->ComboBox1->setFocus(Qt::OtherFocusReason);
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
    GradientRect shown = state.RectTable[0];
    ASSERT_EQ(shown.Style, Horizontal);
    form->ShowRectInControls(shown);
    EXPECT_EQ(redraws.count(), 0);
    shown.Style = Diagonal1;
    form->ShowRectInControls(shown);
    EXPECT_EQ(redraws.count(), 1);
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), 4);
    EXPECT_EQ(state.RectTable[0].Style, Diagonal1);
    EXPECT_EQ(userChanges.count(), 0);
}

TEST_F(Editing, ArrowKeysInTheStyleGroupAreUserChanges)
{
    click(form->Button1);
    clickStyle(1);
    ASSERT_EQ(state.RectTable[0].Style, Vertical);
    QTest::keyClick(form->RadioGroup1->item(1), Qt::Key_Down);
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), 2);
    EXPECT_EQ(state.RectTable[0].Style, Diamond1);
}

}  // namespace
