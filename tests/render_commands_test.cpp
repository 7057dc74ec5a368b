#include "render/fills.h"
#include "render/overlay.h"
#include "support/message_boxes.h"
#include "support/picture_compare.h"
#include "support/window_fixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

Picture plain(TColor colour)
{
    Picture picture(500, 500);
    picture.fill(colour);
    return picture;
}

// The records drawn one after the other over a copy of `base`.
Picture rendered(Picture base, std::span<const GradientRect> records)
{
    RasterSurface surface(base);
    for (const GradientRect& record : records)
        RenderRect(surface, record);
    return base;
}

// The outline overlay of the records over a plain background.
Picture overlayOver(TColor backColor, std::span<const GradientRect> records)
{
    Picture picture;
    RasterSurface surface(picture);
    SetUpOverlayFont(surface, backColor);
    RedrawOverlay(surface, plain(backColor), records, backColor);
    return picture;
}

const MessageBoxRequest OverwriteQuestion{QStringLiteral("Memory Image already exists! Overwrite?"),
                                         QStringLiteral("Memory Warning"), QMessageBox::Warning,
                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes};
const MessageBoxRequest NoImageBox{QStringLiteral("No Image rendered!"), QStringLiteral("Memory Error"),
                                  QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok};
const MessageBoxRequest ZeroDivisorBox = ErrorBox(QStringLiteral("Ungültige Gleitkommaoperation."));

// Three overlapping records in three styles and colours; slot 2 lies over 1, 1 over 0.
const std::vector<GradientRect> composition = {
    DefaultRect(),
    {30, 20, 150, 100, Vertical, 0x0000FF, 0xFF0000},
    {100, 60, 300, 210, Diagonal1, 0x00FF00, 0x00FFFF},
};

enum class Act {
    RenderThis,
    TestRender,
    RenderToMemory,    // answers Yes when asked
    RenderToMemoryNo,  // answers No
    ShowMemoryImage,
    BackColor,         // arg: the colour chosen
    BackColorCancelled,
    Choose,            // arg: list entry
    RemoveSelected,
    MakeFailing,       // arg: style; record 1 gets that style and a zero divisor
};

struct Step {
    Act act;
    std::uint32_t arg = 0;
};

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
        ASSERT_FALSE(HasFatalFailure());
        for (const GradientRect& record : composition)
            addRecord(record);
        ASSERT_EQ(state.RectCount, composition.size());
        for (std::size_t slot = 0; slot < composition.size(); ++slot)
            ASSERT_EQ(state.RectTable[slot], composition[slot]) << "slot " << slot;
        dialogs.messages.clear();
        dialogs.colorPresets.clear();
    }

    // New, then the record's values typed and clicked in as the user does.
    void addRecord(const GradientRect& record)
    {
        click(form->Button1);
        if (record == DefaultRect())
            return;
        typeInto(form->SpinEdit1, QString::number(record.Left));
        typeInto(form->SpinEdit2, QString::number(record.Top));
        typeInto(form->SpinEdit3, QString::number(record.Right - record.Left));
        typeInto(form->SpinEdit4, QString::number(record.Bottom - record.Top));
        clickStyle(record.Style);
        dialogs.colorAnswers.push_back(record.FromColor);
        click(form->Label6);
        dialogs.colorAnswers.push_back(record.ToColor);
        click(form->Label7);
    }

    // The click of a render command's button, its boxes answered beforehand.
    void clickCommand(Act act)
    {
        switch (act) {
        case Act::RenderThis: click(form->Button5); break;
        case Act::TestRender: click(form->Button3); break;
        case Act::RenderToMemory: click(form->Button6); break;
        case Act::ShowMemoryImage: click(form->Button8); break;
        default: FAIL() << "not a render command";
        }
    }

    // Runs one step, answering its boxes as the step says.
    void perform(const Step& step)
    {
        switch (step.act) {
        case Act::RenderThis: clickCommand(step.act); break;
        case Act::TestRender:
            dialogs.messageAnswers.push_back(QMessageBox::Ok);
            clickCommand(step.act);
            break;
        case Act::RenderToMemory:
        case Act::RenderToMemoryNo:
            if (state.MemoryImageExists)
                dialogs.messageAnswers.push_back(step.act == Act::RenderToMemory ? QMessageBox::Yes : QMessageBox::No);
            if (step.act == Act::RenderToMemory)
                dialogs.messageAnswers.push_back(QMessageBox::Ok);
            clickCommand(Act::RenderToMemory);
            break;
        case Act::ShowMemoryImage:
            if (!state.MemoryImageExists)
                dialogs.messageAnswers.push_back(QMessageBox::Ok);
            clickCommand(step.act);
            break;
        case Act::BackColor:
        case Act::BackColorCancelled:
            dialogs.colorAnswers.push_back(step.act == Act::BackColor ? std::optional<TColor>(step.arg) : std::nullopt);
            click(form->Label10);
            break;
        case Act::Choose: chooseListEntry(static_cast<int>(step.arg)); break;
        case Act::RemoveSelected:
            dialogs.messageAnswers.push_back(QMessageBox::Yes);
            click(form->Button2);
            break;
        case Act::MakeFailing:
            chooseListEntry(1);
            clickStyle(static_cast<int>(step.arg));
            typeInto(step.arg == Vertical ? form->SpinEdit4 : form->SpinEdit3, QStringLiteral("0"));
            break;
        }
    }

    void performAll(const std::vector<Step>& steps)
    {
        for (const Step& step : steps)
            perform(step);
        ASSERT_TRUE(dialogs.messageAnswers.empty()) << "a box the setup expected did not appear";
        dialogs.messages.clear();
        dialogs.colorPresets.clear();
    }

    Snapshot snapshot() const
    {
        return {display(),
                state.BackgroundImage,
                state.MemoryImage,
                state.MemoryImageSaved,
                state.MemoryImageExists,
                state.DisplayIsMemoryImage,
                form->BackColor()};
    }

    std::vector<GradientRect> recordsInUse() const
    {
        return {state.RectTable.begin(), state.RectTable.begin() + state.RectCount};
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
enum class SnapshotAfter { Unchanged, TheDisplay, PlainNewColor };

struct FlagsAfter {
    std::optional<bool> saved;
    std::optional<bool> exists;
    std::optional<bool> isMemory;
};
const FlagsAfter flagsUnchanged{};

struct CommandCase {
    const char* name;
    std::vector<Step> setup;
    Step command;
    std::vector<MessageBoxRequest> boxes;
    DisplayAfter display;
    SnapshotAfter background;
    SnapshotAfter memory;
    FlagsAfter flags;
};

void PrintTo(const CommandCase& c, std::ostream* out)
{
    *out << c.name;
}

const std::vector<CommandCase> commandCases = {
    {"Render This renders the selected record over the background snapshot",
     {{Act::RenderToMemory}, {Act::TestRender}, {Act::Choose, 1}},
     {Act::RenderThis},
     {},
     DisplayAfter::SelectedOverBackground, SnapshotAfter::Unchanged, SnapshotAfter::Unchanged, flagsUnchanged},
    {"Render This twice gives the same picture",
     {{Act::TestRender}, {Act::Choose, 2}, {Act::RenderThis}},
     {Act::RenderThis},
     {},
     DisplayAfter::SelectedOverBackground, SnapshotAfter::Unchanged, SnapshotAfter::Unchanged, flagsUnchanged},
    {"Render This with nothing selected does nothing",
     {{Act::RemoveSelected}},
     {Act::RenderThis},
     {},
     DisplayAfter::Unchanged, SnapshotAfter::Unchanged, SnapshotAfter::Unchanged, flagsUnchanged},
    {"Test Render renders all on BackColor and takes it as the background",
     {{Act::RenderToMemory}, {Act::BackColor, 0x804020}},
     {Act::TestRender},
     {OperationCompleteBox()},
     DisplayAfter::AllOverBackColor, SnapshotAfter::TheDisplay, SnapshotAfter::Unchanged, {{}, {}, false}},
    {"Test Render with no records fills with BackColor",
     {{Act::RemoveSelected}, {Act::Choose, 0}, {Act::RemoveSelected}, {Act::Choose, 0}, {Act::RemoveSelected}},
     {Act::TestRender},
     {OperationCompleteBox()},
     DisplayAfter::AllOverBackColor, SnapshotAfter::TheDisplay, SnapshotAfter::Unchanged, {{}, {}, false}},
    {"the first Render to Memory renders over the overlay and asks nothing",
     {},
     {Act::RenderToMemory},
     {OperationCompleteBox()},
     DisplayAfter::AllOverPrevious, SnapshotAfter::Unchanged, SnapshotAfter::TheDisplay, {false, true, true}},
    {"Render to Memory again, Yes: renders over the test render",
     {{Act::RenderToMemory}, {Act::TestRender}},
     {Act::RenderToMemory},
     {OverwriteQuestion, OperationCompleteBox()},
     DisplayAfter::AllOverPrevious, SnapshotAfter::Unchanged, SnapshotAfter::TheDisplay, {false, true, true}},
    {"Render to Memory with no records still takes the memory image",
     {{Act::RemoveSelected}, {Act::Choose, 0}, {Act::RemoveSelected}, {Act::Choose, 0}, {Act::RemoveSelected}},
     {Act::RenderToMemory},
     {OperationCompleteBox()},
     DisplayAfter::AllOverPrevious, SnapshotAfter::Unchanged, SnapshotAfter::TheDisplay, {false, true, true}},
    {"Render to Memory again, No: nothing changes",
     {{Act::RenderToMemory}, {Act::TestRender}},
     {Act::RenderToMemoryNo},
     {OverwriteQuestion},
     DisplayAfter::Unchanged, SnapshotAfter::Unchanged, SnapshotAfter::Unchanged, flagsUnchanged},
    {"Show Memory Image brings the memory image back and leaves the flag",
     {{Act::RenderToMemory}, {Act::TestRender}},
     {Act::ShowMemoryImage},
     {},
     DisplayAfter::MemoryImage, SnapshotAfter::Unchanged, SnapshotAfter::Unchanged, flagsUnchanged},
    {"Show Memory Image before any Render to Memory reports it",
     {{Act::TestRender}},
     {Act::ShowMemoryImage},
     {NoImageBox},
     DisplayAfter::Unchanged, SnapshotAfter::Unchanged, SnapshotAfter::Unchanged, flagsUnchanged},
    {"Back Color throws the test render away and keeps the memory image",
     {{Act::RenderToMemory}, {Act::TestRender}},
     {Act::BackColor, 0x2060A0},
     {},
     DisplayAfter::OverlayOverNewColor, SnapshotAfter::PlainNewColor, SnapshotAfter::Unchanged, flagsUnchanged},
    {"Back Color with the same colour runs in full",
     {{Act::TestRender}},
     {Act::BackColor, 0x000000},
     {},
     DisplayAfter::OverlayOverNewColor, SnapshotAfter::PlainNewColor, SnapshotAfter::Unchanged, flagsUnchanged},
    {"Back Color cancelled changes nothing",
     {{Act::BackColor, 0x102030}, {Act::TestRender}},
     {Act::BackColorCancelled},
     {},
     DisplayAfter::Unchanged, SnapshotAfter::Unchanged, SnapshotAfter::Unchanged, flagsUnchanged},
};

class CommandLeavesBehind : public RenderCommands, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandLeavesBehind, DisplaySnapshotsFlagsAndBoxes)
{
    const CommandCase& c = GetParam();
    performAll(c.setup);
    ASSERT_FALSE(HasFatalFailure());
    const Snapshot before = snapshot();
    const std::vector<GradientRect> records = recordsInUse();
    const int selected = form->ComboBox1->currentIndex();

    perform(c.command);
    const Snapshot after = snapshot();

    EXPECT_EQ(DescribeBoxes(dialogs.messages), DescribeBoxes(c.boxes));
    EXPECT_TRUE(dialogs.messageAnswers.empty() && dialogs.colorAnswers.empty()) << "unused answers";

    const TColor backColor = after.backColor;
    Picture expectedDisplay;
    switch (c.display) {
    case DisplayAfter::Unchanged: expectedDisplay = before.display; break;
    case DisplayAfter::SelectedOverBackground:
        ASSERT_GE(selected, 0);
        expectedDisplay = rendered(before.background, std::span(records).subspan(selected, 1));
        break;
    case DisplayAfter::AllOverBackColor: expectedDisplay = rendered(plain(backColor), records); break;
    case DisplayAfter::AllOverPrevious: expectedDisplay = rendered(before.display, records); break;
    case DisplayAfter::MemoryImage: expectedDisplay = before.memory; break;
    case DisplayAfter::OverlayOverNewColor: expectedDisplay = overlayOver(backColor, records); break;
    }
    EXPECT_TRUE(PicturesEqual(expectedDisplay, after.display, "command-display"));

    const auto expectedSnapshot = [&](SnapshotAfter rule, const Picture& previous) {
        switch (rule) {
        case SnapshotAfter::TheDisplay: return expectedDisplay;
        case SnapshotAfter::PlainNewColor: return plain(backColor);
        case SnapshotAfter::Unchanged: break;
        }
        return previous;
    };
    EXPECT_TRUE(PicturesEqual(expectedSnapshot(c.background, before.background), after.background,
                              "command-background"));
    EXPECT_TRUE(PicturesEqual(expectedSnapshot(c.memory, before.memory), after.memory, "command-memory"));

    EXPECT_EQ(after.saved, c.flags.saved.value_or(before.saved));
    EXPECT_EQ(after.exists, c.flags.exists.value_or(before.exists));
    EXPECT_EQ(after.isMemory, c.flags.isMemory.value_or(before.isMemory));

    if (c.command.act == Act::BackColor) {
        EXPECT_EQ(dialogs.colorPresets, std::vector<TColor>{before.backColor});
        EXPECT_EQ(after.backColor, c.command.arg);
        EXPECT_EQ(form->Label10->textColor(), InvertColor(c.command.arg));
        EXPECT_EQ(form->Image1->surface().font.color, InvertColor(c.command.arg));
    } else {
        EXPECT_EQ(after.backColor, before.backColor);
    }
}

INSTANTIATE_TEST_SUITE_P(RenderCommands, CommandLeavesBehind, ::testing::ValuesIn(commandCases),
                         [](const ::testing::TestParamInfo<CommandCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

// A record that cannot be divided ends the command at that record.
struct FailureCase {
    const char* name;
    std::vector<Step> setup;
    std::uint8_t failingStyle;
    Act command;
    std::vector<MessageBoxRequest> boxes;
    DisplayAfter display;  // SelectedOverBackground: nothing of the record drawn
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

const std::vector<FailureCase> failureCases = {
    {"Render This: the background copy stays, nothing of the record is drawn",
     {{Act::TestRender}},
     Horizontal,
     Act::RenderThis,
     {ZeroDivisorBox},
     DisplayAfter::SelectedOverBackground},
    {"Test Render: BackColor and the records before the failing one",
     {{Act::RenderToMemory}, {Act::BackColor, 0x336699}},
     Vertical,
     Act::TestRender,
     {ZeroDivisorBox},
     DisplayAfter::AllOverBackColor},
    {"Render to Memory: the records before the failing one over the display",
     {{Act::TestRender}},
     Diamond1,
     Act::RenderToMemory,
     {ZeroDivisorBox},
     DisplayAfter::AllOverPrevious},
    {"Render to Memory after its question",
     {{Act::RenderToMemory}, {Act::TestRender}},
     Diamond2,
     Act::RenderToMemory,
     {OverwriteQuestion, ZeroDivisorBox},
     DisplayAfter::AllOverPrevious},
};

class ZeroDivisor : public RenderCommands, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ZeroDivisor, EndsTheCommandAtTheFailingRecordAndTheWindowGoesOn)
{
    const FailureCase& c = GetParam();
    performAll(c.setup);
    perform({Act::MakeFailing, c.failingStyle});
    ASSERT_FALSE(HasFatalFailure());
    dialogs.messages.clear();
    const Snapshot before = snapshot();
    const std::vector<GradientRect> records = recordsInUse();
    ASSERT_EQ(records.size(), 3u);
    ASSERT_EQ(records[1].Style, c.failingStyle);
    const std::span<const GradientRect> beforeFailing = std::span(records).first(1);

    for (const MessageBoxRequest& box : c.boxes)
        dialogs.messageAnswers.push_back(box.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok);
    clickCommand(c.command);
    const Snapshot after = snapshot();

    EXPECT_EQ(DescribeBoxes(dialogs.messages), DescribeBoxes(c.boxes));
    EXPECT_TRUE(dialogs.messageAnswers.empty()) << "unused answers";
    Picture expectedDisplay;
    switch (c.display) {
    case DisplayAfter::SelectedOverBackground: expectedDisplay = before.background; break;
    case DisplayAfter::AllOverBackColor: expectedDisplay = rendered(plain(before.backColor), beforeFailing); break;
    case DisplayAfter::AllOverPrevious: expectedDisplay = rendered(before.display, beforeFailing); break;
    default: FAIL() << "no such outcome of a failed command";
    }
    EXPECT_TRUE(PicturesEqual(expectedDisplay, after.display, "failed-display"));
    EXPECT_TRUE(PicturesEqual(before.background, after.background, "failed-background"));
    EXPECT_TRUE(PicturesEqual(before.memory, after.memory, "failed-memory"));
    EXPECT_EQ(after.saved, before.saved);
    EXPECT_EQ(after.exists, before.exists);
    EXPECT_EQ(after.isMemory, before.isMemory);

    click(form->Button1);
    EXPECT_EQ(state.RectCount, 4);
    EXPECT_EQ(form->GroupBox1->title(), QStringLiteral("Rec #3"));
    EXPECT_TRUE(form->isVisible());
}

INSTANTIATE_TEST_SUITE_P(RenderCommands, ZeroDivisor, ::testing::ValuesIn(failureCases),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

class DefaultSquare : public WindowFixture {};

// The default record on black: column x of rows 0 to 49 is grey 255 * 2x / 100
// cut toward zero, and column 50, right of the outline, is white.
TEST_F(DefaultSquare, TestRenderDrawsTheGreysOfTheGradient)
{
    click(form->Button1);
    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    click(form->Button3);
    const std::vector<std::pair<int, TColor>> columns = {
        {0, 0x000000}, {1, 0x050505}, {25, 0x7F7F7F}, {49, 0xF9F9F9}, {50, 0xFFFFFF}, {51, 0x000000},
    };
    for (const auto& [x, grey] : columns) {
        for (const int y : {0, 25, 49})
            EXPECT_EQ(display().pixelColor(x, y), grey) << x << ", " << y;
        EXPECT_EQ(display().pixelColor(x, 50), 0x000000u) << x << ", 50";
    }
}

// Render to Memory clears nothing: what the gradient does not cover of the
// overlay's label stays in the memory image.
TEST_F(DefaultSquare, RenderToMemoryKeepsTheLabelBeyondTheSquare)
{
    click(form->Button1);
    const Picture overlay = display();
    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    click(form->Button6);
    const Picture& memory = state.MemoryImage;
    int labelPixels = 0;
    for (int y = 0; y < 500; ++y) {
        for (int x = 0; x < 500; ++x) {
            const bool square = x <= 50 && y < 50;
            if (square)
                continue;
            ASSERT_EQ(memory.pixelColor(x, y), overlay.pixelColor(x, y)) << x << ", " << y;
            labelPixels += overlay.pixelColor(x, y) != 0x000000 ? 1 : 0;
        }
    }
    EXPECT_GT(labelPixels, 0) << "the label should reach past the square";
    EXPECT_EQ(memory.pixelColor(25, 10), 0x7F7F7Fu);
    EXPECT_TRUE(PicturesEqual(memory, display(), "memory-is-display"));
}

}  // namespace
