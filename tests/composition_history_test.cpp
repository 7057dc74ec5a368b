#include "app/composition_history.h"
#include "support/qt_test_application.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// One user event as the history sees it: the window's state after it, and the
// step names its handlers gave, outermost first.
struct Event {
    std::vector<std::pair<const char*, std::optional<BoxEditKey>>> names;
    int left = 0;                  // the first record's left edge afterwards
    const char* boxText = nullptr;  // the X box afterwards; nothing: as before
};

// What follows the events. Redo: undo, redo, one more edit of the same box,
// then undo again.
enum class Then { Nothing, Undo, Redo };

struct HistoryCase {
    const char* name;
    std::vector<Event> events;
    Then then = Then::Nothing;
    std::vector<std::string> steps;  // the stack's step names, oldest first
    int index;                       // the stack's index afterwards
    int leftShown;                   // the first record's left edge shown afterwards
    const char* boxTextShown;
};

void PrintTo(const HistoryCase& c, std::ostream* out)
{
    *out << c.name;
}

constexpr BoxEditKey X0{0, 0};
constexpr BoxEditKey W0{2, 0};
constexpr BoxEditKey X1{0, 1};

Event edit(const char* name, std::optional<BoxEditKey> box, int left, const char* text = nullptr)
{
    return {{{name, box}}, left, text};
}

const HistoryCase HistoryCases[] = {
    {"an event that changes nothing is no step", {edit("Select", std::nullopt, 0)}, Then::Nothing, {}, 0, 0, "0"},
    {"edits of one box of one record merge", {edit("Move", X0, 7, "7"), edit("Move", X0, 70, "70")}, Then::Undo,
     {"Move"}, 0, 0, "0"},
    {"edits of two boxes are two steps", {edit("Move", X0, 7, "7"), edit("Resize", W0, 8)}, Then::Undo,
     {"Move", "Resize"}, 1, 7, "7"},
    {"one box of two records are two steps", {edit("Move", X0, 7, "7"), edit("Move", X1, 8, "8")}, Then::Undo,
     {"Move", "Move"}, 1, 7, "7"},
    {"other steps never merge", {edit("Restyle", std::nullopt, 1), edit("Restyle", std::nullopt, 2)}, Then::Nothing,
     {"Restyle", "Restyle"}, 2, 2, "0"},
    {"typing back to the start leaves no step", {edit("Move", X0, 7, "7"), edit("Move", X0, 0, "")},
     Then::Nothing, {}, 0, 0, ""},
    {"the outermost name wins", {{{{"New Rect#0", std::nullopt}, {"Move", X0}}, 5, "5"}}, Then::Undo,
     {"New Rect#0"}, 0, 0, "0"},
    {"a box edit after undo is a step of its own",
     {edit("Move", X0, 7, "7"), edit("Move", X0, 70, "70")}, Then::Redo, {"Move", "Move"}, 1, 70, "70"},
    {"what the controls showed before the step comes back with undo",
     {edit("Select", std::nullopt, 0, "12"), edit("Move", X0, 3, "3")}, Then::Undo, {"Move"}, 0, 0, "12"},
};

// A window reduced to what the history reads and shows: one record's left
// edge and the X box's text.
class HistoryHarness {
public:
    HistoryHarness()
        : history_([this] { return state_; }, [this](const WindowComposition& shown) { state_ = shown; })
    {
        state_.composition.rectangles = {{"Rect#0", {}}, {"Rect#1", {}}};
        state_.view.boxTexts = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
        history_.settle();
    }

    void play(const Event& event)
    {
        history_.userEventStarting();
        for (const auto& [name, box] : event.names)
            history_.nameStep(QString::fromUtf8(name), box);
        state_.composition.rectangles[0].record.Left = event.left;
        if (event.boxText)
            state_.view.boxTexts[0] = QString::fromUtf8(event.boxText);
        history_.userEventFinished();
    }

    // Undo and redo come as user events too, from a key or the menu.
    void replay(Then then)
    {
        if (then == Then::Nothing)
            return;
        history_.userEventStarting();
        then == Then::Undo ? history_.undo() : history_.redo();
        history_.userEventFinished();
    }

    // One event in which `handler` changes the state and calls the history,
    // as a gesture's press, moves and release do.
    template <typename Handler>
    void during(Handler handler)
    {
        history_.userEventStarting();
        handler(history_, state_.composition.rectangles[0].record);
        history_.userEventFinished();
    }

    const QUndoStack& stack() const { return history_.stack(); }
    const WindowComposition& state() const { return state_; }

private:
    WindowComposition state_;
    CompositionHistory history_;
};

class HistorySteps : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(HistorySteps, FollowTheMergeRules)
{
    EnsureQtApplication();
    const HistoryCase& c = GetParam();
    HistoryHarness harness;
    for (const Event& event : c.events)
        harness.play(event);
    if (c.then == Then::Redo) {
        harness.replay(Then::Undo);
        harness.replay(Then::Redo);
        // Typing on after the redo starts a step of its own.
        harness.play(edit("Move", X0, 700, "700"));
        harness.replay(Then::Undo);
    } else {
        harness.replay(c.then);
    }

    std::vector<std::string> steps;
    for (int i = 0; i < harness.stack().count(); ++i)
        steps.push_back(harness.stack().text(i).toStdString());
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(harness.stack().index(), c.index);
    EXPECT_EQ(harness.state().composition.rectangles[0].record.Left, c.leftShown);
    EXPECT_EQ(harness.state().view.boxTexts[0].toStdString(), c.boxTextShown);
}

INSTANTIATE_TEST_SUITE_P(Rules, HistorySteps, ::testing::ValuesIn(HistoryCases));

TEST(CompositionHistory, KeepsTheLastThousandSteps)
{
    EnsureQtApplication();
    HistoryHarness harness;
    for (int left = 1; left <= CompositionHistory::StepLimit + 5; ++left)
        harness.play(edit("Restyle", std::nullopt, left));
    EXPECT_EQ(harness.stack().count(), CompositionHistory::StepLimit);
    for (int step = 0; step < CompositionHistory::StepLimit; ++step)
        harness.replay(Then::Undo);
    EXPECT_FALSE(harness.stack().canUndo());
    EXPECT_EQ(harness.state().composition.rectangles[0].record.Left, 5);
}

std::vector<std::string> stepNames(const QUndoStack& stack)
{
    std::vector<std::string> names;
    for (int i = 0; i < stack.count(); ++i)
        names.push_back(stack.text(i).toStdString());
    return names;
}

// A drag: what the press changes before it opens the gesture is a step of
// its own (here it merges with the typing before it), the moves record
// nothing, and the release makes one step under its own name.
TEST(CompositionHistory, AGestureIsOneStepFromItsOpeningToItsClosing)
{
    EnsureQtApplication();
    HistoryHarness harness;
    harness.play(edit("Move", X0, 700, "700"));
    harness.during([](CompositionHistory& history, GradientRect& record) {
        history.nameStep(QStringLiteral("Move"), X0);
        record.Left = 500;
        history.openGesture();
        history.nameStep(QStringLiteral("Select"));
        record.Top = 10;
    });
    EXPECT_EQ(stepNames(harness.stack()), (std::vector<std::string>{"Move"}));
    harness.during([](CompositionHistory& history, GradientRect& record) {
        record.Top = 20;
        history.undo();
    });
    EXPECT_EQ(harness.state().composition.rectangles[0].record.Top, 20) << "undo acted inside the gesture";
    harness.during([](CompositionHistory& history, GradientRect& record) {
        record.Top = 30;
        history.closeGesture(QStringLiteral("Move Rect#0"));
    });
    EXPECT_EQ(stepNames(harness.stack()), (std::vector<std::string>{"Move", "Move Rect#0"}));
    harness.replay(Then::Undo);
    EXPECT_EQ(harness.state().composition.rectangles[0].record.Top, 0);
    EXPECT_EQ(harness.state().composition.rectangles[0].record.Left, 500);
}

TEST(CompositionHistory, ACancelledGestureShowsWhatItsOpeningFoundAndIsNoStep)
{
    EnsureQtApplication();
    HistoryHarness harness;
    harness.during([](CompositionHistory& history, GradientRect& record) {
        history.openGesture();
        record.Left = 40;
    });
    harness.during([](CompositionHistory& history, GradientRect& record) {
        record.Left = 80;
        history.cancelGesture();
    });
    EXPECT_EQ(harness.state().composition.rectangles[0].record.Left, 0);
    EXPECT_EQ(harness.stack().count(), 0);
    // A gesture that ends where it started is no step either.
    harness.during([](CompositionHistory& history, GradientRect& record) {
        history.openGesture();
        record.Left = 40;
    });
    harness.during([](CompositionHistory& history, GradientRect& record) {
        record.Left = 0;
        history.closeGesture(QStringLiteral("Move Rect#0"));
    });
    EXPECT_EQ(harness.stack().count(), 0);
}

}  // namespace
