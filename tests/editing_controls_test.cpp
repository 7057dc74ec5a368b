/*
 * Replays short sequences of user actions on the editor window. After each action it checks that
 * the view stored in the current composition for undo matches what the widgets show, and that the
 * widgets show the record in the selected slot. Each table row carries its actions and the dialog
 * answers they consume. The fixture reads the widgets directly and compares them with that record.
 */
#include "support/test_names.h"
#include "support/window_fixture.h"

#include <QComboBox>
#include <QGroupBox>

#include <array>
#include <ostream>
#include <string>
#include <vector>

// The editing controls show the document however it changed, and what undo
// keeps of them is exactly what they show.
namespace {

struct BindingCase {
    std::string name;
    std::vector<UserAction> actions;
    // Queued once for the whole row, before its first action, in the order its dialogs open.
    DialogAnswers answers = {};
};

// Lets GoogleTest print a case by its name alone instead of dumping the object's bytes.
void PrintTo(const BindingCase& c, std::ostream* os)
{
    *os << c.name;
}

// In the From row, Yes answers Remove's confirmation and 0x123456 is the colour the From dialog
// returns. In the last row, No declines saving before the new composition.
const std::vector<BindingCase> bindingCases = {
    {"a drag moves the record, the boxes follow", {act(ActionKind::ClickNew), dragged(25, 25, 125, 75)}},
    {"a resize from a corner handle", {act(ActionKind::ClickNew), dragged(50, 50, 200, 120)}},
    {"a typed value out of range stays as typed", {act(ActionKind::ClickNew), typed(BoxX, "700")}},
    {"a value typed over another record's", {act(ActionKind::ClickNew), typed(BoxW, "80"), act(ActionKind::ClickNew),
                                              typed(BoxY, "9"), act(ActionKind::ChooseEntry, 0)}},
    {"undo and redo of a drag",
     {act(ActionKind::ClickNew), dragged(25, 25, 125, 75), act(ActionKind::Undo), act(ActionKind::Redo)}},
    {"undo of a typed value", {act(ActionKind::ClickNew), typed(BoxH, "321"), act(ActionKind::Undo)}},
    {"Swap Colors", {act(ActionKind::ClickNew), quick(QuickCommand::SwapColors), act(ActionKind::Undo)}},
    {"a record moved in the drawing order",
     {act(ActionKind::ClickNew), act(ActionKind::ClickNew), quick(QuickCommand::SendBackward)}},
    {"a style clicked, then another record chosen",
     {act(ActionKind::ClickNew), act(ActionKind::ClickStyle, 3), act(ActionKind::ClickNew),
      act(ActionKind::ChooseEntry, 0)}},
    {"a colour chosen for From, then Remove", {act(ActionKind::ClickNew), act(ActionKind::ClickFrom),
                                                act(ActionKind::ClickRemove)},
     {.messages = {QMessageBox::Yes}, .colors = {TColor{0x123456}}}},
    {"Duplicate, then New Composition without saving",
     {act(ActionKind::ClickNew), quick(QuickCommand::Duplicate), quick(QuickCommand::NewComposition)},
     {.messages = {QMessageBox::No}}},
};

class EditingControlsBinding : public WindowFixture, public ::testing::WithParamInterface<BindingCase> {
protected:
    // What the controls show, read from the widgets themselves.
    EditorView onScreen() const
    {
        EditorView shown;
        for (int b = 0; b < 4; ++b)
            shown.boxTexts[static_cast<std::size_t>(b)] = box(b)->text();
        shown.styleItem = form->RadioGroup1->ItemIndex();
        shown.from = {form->Label6->color(), form->Label6->textColor()};
        shown.to = {form->Label7->color(), form->Label7->textColor()};
        shown.groupCaption = form->GroupBox1->title();
        return shown;
    }

    void expectSelectedRecordShown() const
    {
        const int slot = document().selection();
        // With no selection, as after Remove, there is no record to compare, but the caller has
        // still compared the kept view.
        if (slot < 0)
            return;
        const GradientRect record = document().RectTable()[static_cast<std::size_t>(slot)];
        // The boxes show width and height while the record keeps Right and Bottom, so the widths
        // are found by wrapping subtraction; e.g. Left INT_MAX and Right INT_MIN + 49 give width
        // 50.
        const std::array<std::int32_t, 4> fields = {record.Left, record.Top, SubtractWrapping(record.Right, record.Left),
                                                    SubtractWrapping(record.Bottom, record.Top)};
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(box(b)->Value(), fields[static_cast<std::size_t>(b)]) << "box " << b;
        EXPECT_EQ(form->RadioGroup1->ItemIndex(), record.Style);
        EXPECT_EQ(form->Label6->color(), record.FromColor);
        EXPECT_EQ(form->Label7->color(), record.ToColor);
        EXPECT_EQ(form->GroupBox1->title(), QStringLiteral("Rec #") + QString::number(slot));
        EXPECT_EQ(form->ComboBox1->currentIndex(), slot);
    }
};

TEST_P(EditingControlsBinding, ShowTheSelectedRecordAndKeepWhatTheyShowForUndo)
{
    dialogs.queue(GetParam().answers);
    for (const UserAction& action : GetParam().actions) {
        // Labels every failure with the action that led to it.
        SCOPED_TRACE(describe(action).toStdString());
        perform(action);
        // Checked after every action, not only at the end, since an undo brings back the view kept
        // at that point.
        const EditorView kept = form->currentComposition().view;
        const EditorView shown = onScreen();
        EXPECT_EQ(kept.boxTexts, shown.boxTexts);
        EXPECT_EQ(kept.styleItem, shown.styleItem);
        EXPECT_EQ(kept.from, shown.from);
        EXPECT_EQ(kept.to, shown.to);
        EXPECT_EQ(kept.groupCaption.toStdString(), shown.groupCaption.toStdString());
        expectSelectedRecordShown();
    }
}

// NumberedCase is the name generator for the instantiated cases.
INSTANTIATE_TEST_SUITE_P(Table, EditingControlsBinding, ::testing::ValuesIn(bindingCases), NumberedCase);

}  // namespace
