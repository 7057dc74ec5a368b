/*
 * Tests the window's render commands through WindowFixture by playing setup steps, each an action
 * with its queued dialog answers, then snapshotting the display, background and memory pictures,
 * the memory flags and BackColor. It then plays one command and rebuilds the expected display from
 * the records in use with rendered or overlayOver, comparing it picture by picture. The
 * commandCases table states only what each command changes, and everything it leaves out must stay
 * as it was before the command. The failureCases table gives record 1 a zero divisor and checks
 * that the command stops after record 0, shows the error box, keeps the snapshots and flags, and
 * that the window still adds records. Two fixed tests check the exact greys of the default square
 * and that Render to Memory keeps overlay pixels outside it.
 */
#include "render/fills.h"
#include "render/overlay.h"
#include "support/message_boxes.h"
#include "support/picture_compare.h"
#include "support/test_names.h"
#include "support/test_pictures.h"
#include "support/window_fixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

// The records drawn one after the other over a copy of `base`.
Picture rendered(Picture base, std::span<const GradientRect> records)
{
    // The result only carries the drawing because the surface draws into `base`; taking `base` by
    // value leaves the caller's picture untouched, and drawing in span order puts later records
    // over earlier ones.
    RasterSurface surface(base);
    for (const GradientRect& record : records)
        RenderRect(surface, record);
    return base;
}

// The steps answer Yes or No to this question, and expected boxes are compared through
// DescribeBoxes in the order they appear.
const MessageBoxRequest OverwriteQuestion{QStringLiteral("Memory Image already exists! Overwrite?"),
                                         QStringLiteral("Memory Warning"), QMessageBox::Warning,
                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes};
const MessageBoxRequest NoImageBox{QStringLiteral("No Image rendered!"), QStringLiteral("Memory Error"),
                                  QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok};
// The box expected when a record's divisor is zero and the command stops at that record.
const MessageBoxRequest ZeroDivisorBox = ErrorBox(QStringLiteral("Ungültige Gleitkommaoperation."));

// Three overlapping records in three styles and colours; slot 2 lies over 1, 1 over 0.
const std::vector<GradientRect> composition = {
    DefaultRect(),
    {30, 20, 150, 100, Vertical, 0x0000FF, 0xFF0000},
    {100, 60, 300, 210, Diagonal1, 0x00FF00, 0x00FFFF},
};

// An action with the answers its dialogs get.
struct Step {
    UserAction action;
    // Empty answers mean the action is expected to open no dialog, since performAll and the
    // parameterised test both require every queued answer to be used.
    DialogAnswers answers = {};
};

// A single Ok, for commands that end with exactly one box.
const DialogAnswers ok{.messages = {QMessageBox::Ok}};
const Step renderThis{act(ActionKind::ClickRenderThis)};
const Step testRender{act(ActionKind::ClickTestRender), ok};
// The first Render to Memory asks nothing; later ones ask before they overwrite.
const Step renderToMemory{act(ActionKind::ClickRenderToMemory), ok};
// The answers are consumed in order: Yes to the overwrite question, then Ok to the completion box.
const Step renderToMemoryAgain{act(ActionKind::ClickRenderToMemory), {.messages = {QMessageBox::Yes, QMessageBox::Ok}}};
const Step showMemoryImage{act(ActionKind::ClickShowMemory)};
// Yes confirms the removal question.
const Step removeSelected{act(ActionKind::ClickRemove), {.messages = {QMessageBox::Yes}}};

// Selects the combo entry at that index; selection decides which record Render This draws and
// which one Remove takes.
Step choose(int entry)
{
    return {act(ActionKind::ChooseEntry, entry)};
}

// The colour dialog answered with the colour, or cancelled.
Step backColor(std::optional<TColor> color)
{
    // A nullopt answer cancels the dialog, which must leave BackColor as it was.
    return {act(ActionKind::ClickBackColor), {.colors = {color}}};
}

// The window state compared before and after a command; the three flags mirror the memory-image
// fields of pictures().
struct Snapshot {
    Picture display;
    Picture background;
    Picture memory;
    bool saved;
    bool exists;
    bool isMemory;
    TColor backColor;
};

class RenderCommands : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // An ASSERT inside the base SetUp returns only from that function, so the fatal failure is
        // checked here before records are added to a broken window.
        ASSERT_FALSE(HasFatalFailure());
        for (const GradientRect& record : composition)
            addRecord(record);
        ASSERT_EQ(document().RectCount(), composition.size());
        for (std::size_t slot = 0; slot < composition.size(); ++slot)
            ASSERT_EQ(document().RectTable()[slot], composition[slot]) << "slot " << slot;
        // Boxes and colour presets recorded while adding records are dropped, so each case counts
        // only its own dialogs.
        dialogs.messages.clear();
        dialogs.colorPresets.clear();
    }

    void play(const Step& step)
    {
        // Answers are queued before the action runs so they are waiting when its dialogs open.
        dialogs.queue(step.answers);
        perform(step.action);
    }

    // Record 1 gets the style and a zero divisor: width 0, or height 0 in Vertical.
    void makeRecordOneFail(std::uint8_t style)
    {
        // Entry 1 is chosen first, so the style and the typed zero both go to record 1.
        perform(act(ActionKind::ChooseEntry, 1));
        perform(act(ActionKind::ClickStyle, style));
        perform(typed(style == Vertical ? BoxH : BoxW, QStringLiteral("0")));
    }

    void performAll(const std::vector<Step>& steps)
    {
        for (const Step& step : steps)
            play(step);
        ASSERT_TRUE(dialogs.messageAnswers.empty()) << "a box the setup expected did not appear";
        // Clearing after setup leaves only the command's own boxes and presets for comparison.
        dialogs.messages.clear();
        dialogs.colorPresets.clear();
    }

    Snapshot snapshot() const
    {
        return {display(),
                pictures().BackgroundImage,
                pictures().MemoryImage,
                pictures().MemoryImageSaved,
                pictures().MemoryImageExists,
                pictures().DisplayIsMemoryImage,
                form->document().BackColor()};
    }

    // Reads the records the window holds now, in slot order, so removals made during setup are
    // reflected rather than the `composition` constant.
    std::vector<GradientRect> recordsInUse() const
    {
        std::vector<GradientRect> records;
        for (const NamedRect& entry : document().composition().rectangles)
            records.push_back(entry.record);
        return records;
    }
};

// What each command leaves behind.
enum class DisplayAfter {
    Unchanged,
    SelectedOverBackground,
    AllOverBackColor,
    AllOverPrevious,
    MemoryImage,
    OverlayOverNewColor,
};
// The rule for the background and memory snapshots: kept, equal to the expected display, or a
// plain fill of the new BackColor.
enum class SnapshotAfter { Unchanged, TheDisplay, PlainNewColor };

// A nullopt flag must keep the value it had before the command.
struct FlagsAfter {
    std::optional<bool> saved = std::nullopt;
    std::optional<bool> exists = std::nullopt;
    std::optional<bool> isMemory = std::nullopt;
};
// A row leaves out what the command does not change: no box, the snapshots
// and the flags as they were.
struct CommandCase {
    const char* name;
    std::vector<Step> setup;
    Step command;
    std::vector<MessageBoxRequest> boxes = {};
    DisplayAfter display;
    SnapshotAfter background = SnapshotAfter::Unchanged;
    SnapshotAfter memory = SnapshotAfter::Unchanged;
    FlagsAfter flags = {};
};

// Lets googletest print a failing case by its name.
void PrintTo(const CommandCase& c, std::ostream* out)
{
    *out << c.name;
}

// The "no records" setups empty the window: the first remove takes whatever is selected, and each
// choose(0) then picks the first record left, so three removes leave none.
const std::vector<CommandCase> commandCases = {
    {.name = "Render This renders the selected record over the background snapshot",
     .setup = {renderToMemory, testRender, choose(1)},
     .command = renderThis,
     .display = DisplayAfter::SelectedOverBackground},
    {.name = "Render This twice gives the same picture",
     .setup = {testRender, choose(2), renderThis},
     .command = renderThis,
     .display = DisplayAfter::SelectedOverBackground},
    {.name = "Render This with nothing selected does nothing",
     .setup = {removeSelected},
     .command = renderThis,
     .display = DisplayAfter::Unchanged},
    {.name = "Test Render renders all on BackColor and takes it as the background",
     .setup = {renderToMemory, backColor(0x804020)},
     .command = testRender,
     .boxes = {OperationCompleteBox()},
     .display = DisplayAfter::AllOverBackColor,
     .background = SnapshotAfter::TheDisplay,
     .flags = {.isMemory = false}},
    {.name = "Test Render with no records fills with BackColor",
     .setup = {removeSelected, choose(0), removeSelected, choose(0), removeSelected},
     .command = testRender,
     .boxes = {OperationCompleteBox()},
     .display = DisplayAfter::AllOverBackColor,
     .background = SnapshotAfter::TheDisplay,
     .flags = {.isMemory = false}},
    {.name = "the first Render to Memory renders over the overlay and asks nothing",
     .setup = {},
     .command = renderToMemory,
     .boxes = {OperationCompleteBox()},
     .display = DisplayAfter::AllOverPrevious,
     .memory = SnapshotAfter::TheDisplay,
     .flags = {.saved = false, .exists = true, .isMemory = true}},
    {.name = "Render to Memory again, Yes: renders over the test render",
     .setup = {renderToMemory, testRender},
     .command = renderToMemoryAgain,
     .boxes = {OverwriteQuestion, OperationCompleteBox()},
     .display = DisplayAfter::AllOverPrevious,
     .memory = SnapshotAfter::TheDisplay,
     .flags = {.saved = false, .exists = true, .isMemory = true}},
    {.name = "Render to Memory with no records still takes the memory image",
     .setup = {removeSelected, choose(0), removeSelected, choose(0), removeSelected},
     .command = renderToMemory,
     .boxes = {OperationCompleteBox()},
     .display = DisplayAfter::AllOverPrevious,
     .memory = SnapshotAfter::TheDisplay,
     .flags = {.saved = false, .exists = true, .isMemory = true}},
    {.name = "Render to Memory again, No: nothing changes",
     .setup = {renderToMemory, testRender},
     .command = {act(ActionKind::ClickRenderToMemory), {.messages = {QMessageBox::No}}},
     .boxes = {OverwriteQuestion},
     .display = DisplayAfter::Unchanged},
    {.name = "Show Memory Image brings the memory image back and leaves the flag",
     .setup = {renderToMemory, testRender},
     .command = showMemoryImage,
     .display = DisplayAfter::MemoryImage},
    {.name = "Show Memory Image before any Render to Memory reports it",
     .setup = {testRender},
     .command = {act(ActionKind::ClickShowMemory), ok},
     .boxes = {NoImageBox},
     .display = DisplayAfter::Unchanged},
    {.name = "Back Color throws the test render away and keeps the memory image",
     .setup = {renderToMemory, testRender},
     .command = backColor(0x2060A0),
     .display = DisplayAfter::OverlayOverNewColor,
     .background = SnapshotAfter::PlainNewColor},
    {.name = "Back Color with the same colour runs in full",
     .setup = {testRender},
     .command = backColor(0x000000),
     .display = DisplayAfter::OverlayOverNewColor,
     .background = SnapshotAfter::PlainNewColor},
    {.name = "Back Color cancelled changes nothing",
     .setup = {backColor(0x102030), testRender},
     .command = backColor(std::nullopt),
     .display = DisplayAfter::Unchanged},
};

class CommandLeavesBehind : public RenderCommands, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandLeavesBehind, DisplaySnapshotsFlagsAndBoxes)
{
    const CommandCase& c = GetParam();
    performAll(c.setup);
    ASSERT_FALSE(HasFatalFailure());
    const Snapshot before = snapshot();
    const std::vector<GradientRect> records = recordsInUse();
    // Read before the command, because the selected index picks the one record Render This is
    // expected to draw.
    const int selected = form->ComboBox1->currentIndex();

    play(c.command);
    const Snapshot after = snapshot();

    EXPECT_EQ(DescribeBoxes(dialogs.messages), DescribeBoxes(c.boxes));
    // Both answer queues must be drained; a leftover colour or button answer means a dialog the
    // case expected never opened.
    EXPECT_TRUE(dialogs.messageAnswers.empty() && dialogs.colorAnswers.empty()) << "unused answers";

    // Taken after the command, so for Back Color it is the chosen colour; every other command must
    // leave it equal to the value before, as the final branch checks.
    const TColor backColor = after.backColor;
    Picture expectedDisplay;
    switch (c.display) {
    case DisplayAfter::Unchanged: expectedDisplay = before.display; break;
    case DisplayAfter::SelectedOverBackground:
        // A negative index would wrap when converted for subspan, so the case stops here instead.
        ASSERT_GE(selected, 0);
        // With the composition untouched and entry 1 chosen, this draws only the Vertical record
        // {30, 20, 150, 100} over the background snapshot.
        expectedDisplay = rendered(before.background, std::span(records).subspan(selected, 1));
        break;
    case DisplayAfter::AllOverBackColor: expectedDisplay = rendered(plainPicture(backColor), records); break;
    case DisplayAfter::AllOverPrevious: expectedDisplay = rendered(before.display, records); break;
    case DisplayAfter::MemoryImage: expectedDisplay = before.memory; break;
    case DisplayAfter::OverlayOverNewColor:
        expectedDisplay = overlayOver(plainPicture(backColor), records, backColor);
        break;
    }
    EXPECT_TRUE(PicturesEqual(expectedDisplay, after.display, "command-display"));

    // Unchanged falls out of the switch and returns the snapshot from before the command.
    const auto expectedSnapshot = [&](SnapshotAfter rule, const Picture& previous) {
        switch (rule) {
        case SnapshotAfter::TheDisplay: return expectedDisplay;
        case SnapshotAfter::PlainNewColor: return plainPicture(backColor);
        case SnapshotAfter::Unchanged: break;
        }
        return previous;
    };
    EXPECT_TRUE(PicturesEqual(expectedSnapshot(c.background, before.background), after.background,
                              "command-background"));
    EXPECT_TRUE(PicturesEqual(expectedSnapshot(c.memory, before.memory), after.memory, "command-memory"));

    // Flags the case leaves unset must keep their earlier values.
    EXPECT_EQ(after.saved, c.flags.saved.value_or(before.saved));
    EXPECT_EQ(after.exists, c.flags.exists.value_or(before.exists));
    EXPECT_EQ(after.isMemory, c.flags.isMemory.value_or(before.isMemory));

    // Only a Back Color step with a colour answer yields a chosen colour; a cancelled dialog gives
    // nullopt and falls to the branch requiring BackColor to stay the same.
    const std::optional<TColor> chosen =
        c.command.action.kind == ActionKind::ClickBackColor ? c.command.answers.colors.front() : std::nullopt;
    if (chosen) {
        // The colour dialog must have been opened exactly once, preset with the previous
        // BackColor.
        EXPECT_EQ(dialogs.colorPresets, std::vector<TColor>{before.backColor});
        EXPECT_EQ(after.backColor, *chosen);
        // Both the label text and the drawing font take the inverse of the chosen colour.
        EXPECT_EQ(form->Label10->textColor(), InvertColor(*chosen));
        EXPECT_EQ(form->Image1->surface().font.color, InvertColor(*chosen));
    } else {
        EXPECT_EQ(after.backColor, before.backColor);
    }
}

INSTANTIATE_TEST_SUITE_P(RenderCommands, CommandLeavesBehind, ::testing::ValuesIn(commandCases), NumberedCase);

// A record that cannot be divided ends the command at that record.
struct FailureCase {
    const char* name;
    std::vector<Step> setup;
    // The style given to record 1 before the command; the case decides whether width or height
    // becomes zero.
    std::uint8_t failingStyle;
    ActionKind command;
    std::vector<MessageBoxRequest> boxes;
    DisplayAfter display;  // SelectedOverBackground: nothing of the record drawn
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

const std::vector<FailureCase> failureCases = {
    {.name = "Render This: the background copy stays, nothing of the record is drawn",
     .setup = {testRender},
     .failingStyle = Horizontal,
     .command = ActionKind::ClickRenderThis,
     .boxes = {ZeroDivisorBox},
     .display = DisplayAfter::SelectedOverBackground},
    {.name = "Test Render: BackColor and the records before the failing one",
     .setup = {renderToMemory, backColor(0x336699)},
     .failingStyle = Vertical,
     .command = ActionKind::ClickTestRender,
     .boxes = {ZeroDivisorBox},
     .display = DisplayAfter::AllOverBackColor},
    {.name = "Render to Memory: the records before the failing one over the display",
     .setup = {testRender},
     .failingStyle = Diamond1,
     .command = ActionKind::ClickRenderToMemory,
     .boxes = {ZeroDivisorBox},
     .display = DisplayAfter::AllOverPrevious},
    {.name = "Render to Memory after its question",
     .setup = {renderToMemory, testRender},
     .failingStyle = Diamond2,
     .command = ActionKind::ClickRenderToMemory,
     .boxes = {OverwriteQuestion, ZeroDivisorBox},
     .display = DisplayAfter::AllOverPrevious},
};

class ZeroDivisor : public RenderCommands, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ZeroDivisor, EndsTheCommandAtTheFailingRecordAndTheWindowGoesOn)
{
    const FailureCase& c = GetParam();
    performAll(c.setup);
    // The failure is set up only after the setup steps, so the renders made during setup use valid
    // records.
    makeRecordOneFail(c.failingStyle);
    ASSERT_FALSE(HasFatalFailure());
    // Drops any boxes the failure setup showed, so only the command's boxes are compared.
    dialogs.messages.clear();
    const Snapshot before = snapshot();
    const std::vector<GradientRect> records = recordsInUse();
    // No failure setup removes records, so slot 1 still holds the record that was just changed.
    ASSERT_EQ(records.size(), 3u);
    ASSERT_EQ(records[1].Style, c.failingStyle);
    // Only record 0 is expected to be drawn: record 1 ends the command, so record 2 is never
    // reached.
    const std::span<const GradientRect> beforeFailing = std::span(records).first(1);

    for (const MessageBoxRequest& box : c.boxes)
        dialogs.messageAnswers.push_back(box.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok);
    perform(act(c.command));
    const Snapshot after = snapshot();

    EXPECT_EQ(DescribeBoxes(dialogs.messages), DescribeBoxes(c.boxes));
    EXPECT_TRUE(dialogs.messageAnswers.empty()) << "unused answers";
    Picture expectedDisplay;
    switch (c.display) {
    // Render This first copies the background to the display, and the failing record adds nothing
    // to it.
    case DisplayAfter::SelectedOverBackground: expectedDisplay = before.background; break;
    // BackColor is taken from before the command, since no failure case changes the colour.
    case DisplayAfter::AllOverBackColor: expectedDisplay = rendered(plainPicture(before.backColor), beforeFailing); break;
    case DisplayAfter::AllOverPrevious: expectedDisplay = rendered(before.display, beforeFailing); break;
    default: FAIL() << "no such outcome of a failed command";
    }
    EXPECT_TRUE(PicturesEqual(expectedDisplay, after.display, "failed-display"));
    // A failed command must update neither snapshot nor any flag.
    EXPECT_TRUE(PicturesEqual(before.background, after.background, "failed-background"));
    EXPECT_TRUE(PicturesEqual(before.memory, after.memory, "failed-memory"));
    EXPECT_EQ(after.saved, before.saved);
    EXPECT_EQ(after.exists, before.exists);
    EXPECT_EQ(after.isMemory, before.isMemory);

    // Adding a record after the error shows the window still works: the count goes from three to
    // four and the new record's group title carries index 3.
    click(form->Button1);
    EXPECT_EQ(document().RectCount(), 4);
    EXPECT_EQ(form->GroupBox1->title(), QStringLiteral("Rec #3"));
    EXPECT_TRUE(form->isVisible());
}

INSTANTIATE_TEST_SUITE_P(RenderCommands, ZeroDivisor, ::testing::ValuesIn(failureCases), NumberedCase);

class DefaultSquare : public WindowFixture {};

// The default record on black: column x of rows 0 to 49 is grey 255 * 2x / 100
// cut toward zero, and column 50, right of the outline, is white.
TEST_F(DefaultSquare, TestRenderDrawsTheGreysOfTheGradient)
{
    // One default record is added, then Button3 runs with its completion box answered Ok, as the
    // test name implies it is Test Render.
    click(form->Button1);
    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    click(form->Button3);
    // Worked greys: column 1 gives 255 * 2 / 100 = 5.1, cut to 5 (0x05); column 25 gives 127.5,
    // cut to 127 (0x7F); column 49 gives 249.9, cut to 249 (0xF9). Column 51 lies beyond the
    // square and is black.
    const std::vector<std::pair<int, TColor>> columns = {
        {0, 0x000000}, {1, 0x050505}, {25, 0x7F7F7F}, {49, 0xF9F9F9}, {50, 0xFFFFFF}, {51, 0x000000},
    };
    for (const auto& [x, grey] : columns) {
        for (const int y : {0, 25, 49})
            EXPECT_EQ(display().pixelColor(x, y), grey) << x << ", " << y;
        // Row 50 lies below the square, so every listed column is black there.
        EXPECT_EQ(display().pixelColor(x, 50), 0x000000u) << x << ", 50";
    }
}

// Render to Memory clears nothing: what the gradient does not cover of the
// overlay's label stays in the memory image.
TEST_F(DefaultSquare, RenderToMemoryKeepsTheLabelBeyondTheSquare)
{
    click(form->Button1);
    // The display right after adding the record is kept as the overlay the memory image is
    // compared against.
    const Picture overlay = display();
    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    click(form->Button6);
    const Picture& memory = pictures().MemoryImage;
    int labelPixels = 0;
    for (int y = 0; y < 500; ++y) {
        for (int x = 0; x < 500; ++x) {
            // The square covers columns 0 to 50, including the white column 50, and rows 0 to 49;
            // every other pixel must match the overlay.
            const bool square = x <= 50 && y < 50;
            if (square)
                continue;
            ASSERT_EQ(memory.pixelColor(x, y), overlay.pixelColor(x, y)) << x << ", " << y;
            // Counts the overlay's non-black pixels outside the square, so the test also proves
            // the label reaches beyond it.
            labelPixels += overlay.pixelColor(x, y) != 0x000000 ? 1 : 0;
        }
    }
    EXPECT_GT(labelPixels, 0) << "the label should reach past the square";
    // Inside the square the gradient replaced the overlay: column 25 holds the same grey 0x7F as
    // in the Test Render test.
    EXPECT_EQ(memory.pixelColor(25, 10), 0x7F7F7Fu);
    EXPECT_TRUE(PicturesEqual(memory, display(), "memory-is-display"));
}

}  // namespace
