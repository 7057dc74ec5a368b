// One whole session through the real window, checked against the reference
// model after every action: all 51 records, every command, saves that work
// and saves that fail, and closing. Under the sanitized build the process
// ends with LeakSanitizer's check, so the session must also free everything.
#include "session_driver.h"

#include <vector>

namespace {

// Answer indexes that answered() puts into questionChoices, one for each question an action
// raises.
constexpr unsigned Yes = 0, No = 1, Cancel = 2;

// Sets the colour an action's colour dialog returns; the script passes std::nullopt as such, as in
// ClickBackColor, ClickFrom and ClickTo.
SessionAction colored(ActionKind kind, std::optional<TColor> color)
{
    SessionAction action = act(kind);
    action.color = color;
    return action;
}

// The second choice defaults to Cancel and is used only if the action raises a second question;
// file chooses the save target, or none.
SessionAction answered(ActionKind kind, unsigned first, unsigned second = Cancel,
                       std::optional<SaveTarget> file = std::nullopt)
{
    SessionAction action = act(kind);
    action.questionChoices = {first, second};
    action.saveTarget = file;
    return action;
}

// Each record takes eight actions. For i = 3 that is X 111, Y 159, W 20 + 39 = 59, H 20 + 51 = 71
// and style 3. By precedence W and H are 20 + (i * k % 200), so they run from 20 to 219, and X and
// Y from 0 to 450.
std::vector<SessionAction> fiftyOneRecords()
{
    std::vector<SessionAction> script;
    for (int i = 0; i < 51; ++i) {
        script.push_back(act(ActionKind::ClickNew));
        script.push_back(typed(BoxX, QString::number(i * 37 % 451)));
        script.push_back(typed(BoxY, QString::number(i * 53 % 451)));
        script.push_back(typed(BoxW, QString::number(20 + i * 13 % 200)));
        script.push_back(typed(BoxH, QString::number(20 + i * 17 % 200)));
        script.push_back(act(ActionKind::ClickStyle, i % 6));
        // For i = 2 the From colour is 0x2060A and the To colour is 0xFFFFFF - 0x60A02 = 0xF9F5FD.
        // Up to i = 50 both products stay below 0xFFFFFF, so the subtraction never goes negative.
        script.push_back(colored(ActionKind::ClickFrom, static_cast<TColor>(i * 0x10305) & 0xFFFFFF));
        script.push_back(colored(ActionKind::ClickTo, static_cast<TColor>(0xFFFFFF - i * 0x30501) & 0xFFFFFF));
    }
    return script;
}

// Runs after the 51 records, so every choice of entry names a record that exists and the first
// ClickNew is the 52nd.
std::vector<SessionAction> everyCommand()
{
    using K = ActionKind;
    return {
        act(K::ClickNew),  // the 52nd: refused
        act(K::ChooseEntry, 7),
        stepped(K::PressArrowKey, BoxW, -1),
        stepped(K::ClickArrowButton, BoxH, 1),
        typed(BoxX, "2147483647"),
        act(K::PressTab),
        act(K::PressBacktab),
        act(K::ClickPicture),
        act(K::ClickCaptionLabel, 0),
        // Record 20 becomes a Horizontal record of width 0: every render stops there.
        act(K::ChooseEntry, 20),
        typed(BoxW, "0"),
        act(K::ClickStyle, 0),
        act(K::ClickRenderThis),
        act(K::ClickTestRender),
        act(K::ClickRenderToMemory),
        typed(BoxW, "35"),
        act(K::ClickRenderThis),
        act(K::ClickTestRender),
        act(K::ClickShowMemory),
        answered(K::ClickSave, Yes, Cancel, SaveTarget::File0),
        act(K::ClickRenderToMemory),
        answered(K::ClickRenderToMemory, No),
        answered(K::ClickRenderToMemory, Yes),
        act(K::ClickShowMemory),
        colored(K::ClickBackColor, std::nullopt),
        colored(K::ClickBackColor, 0x808080),
        answered(K::ClickSave, Cancel, Cancel, SaveTarget::MissingFolder),
        answered(K::ClickSave, Cancel, Cancel, SaveTarget::Folder),
        answered(K::ClickSave, Cancel, Cancel, SaveTarget::File1),
        act(K::ClickTestRender),
        answered(K::ClickSave, No, Cancel, std::nullopt),
        answered(K::ClickSave, Cancel),
        act(K::ChooseEntry, 5),
        answered(K::ClickRemove, Yes),
        answered(K::ClickRemove, Yes),
        act(K::ChooseEntry, 3),
        answered(K::ClickRemove, No),
        colored(K::ClickFrom, std::nullopt),
        colored(K::ClickTo, std::nullopt),
        act(K::ClickNew),
        answered(K::ClickRenderToMemory, Yes),
        answered(K::ClickClose, Cancel),
        answered(K::ClickClose, Yes, Cancel, SaveTarget::File2),
    };
}

// Takes all of its state and play() from SessionDriver.
class FullSession : public SessionDriver {};

TEST_F(FullSession, FiftyOneRecordsEveryCommandSavesAndCloseMatchTheModel)
{
    std::vector<SessionAction> script = fiftyOneRecords();
    const std::vector<SessionAction> commands = everyCommand();
    // The commands follow the records in one script, so the model carries every record into the
    // commands.
    script.insert(script.end(), commands.begin(), commands.end());
    // When play() returns false the test stops at once and skips the close check, because later
    // actions would run against a state the model no longer matches.
    for (const SessionAction& action : script)
        if (!play(action))
            return;
    EXPECT_EQ(closedWindows(), 1) << "the session ends by closing its window";
}

}  // namespace
