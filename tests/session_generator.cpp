#include "session_generator.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Texts a user can type that stress reading a box: signs alone, the 32-bit
// extremes and one past them, a decimal separator of either kind, letters,
// leading zeros, deletions.
constexpr std::array<const char*, 29> TrickyKeys = {
    "",    "-",   "+",    "-0",   "2147483647", "-2147483648", "2147483648", "-2147483649", "99999999999",
    "1,5", "1.5", "abc",  "Z",    "0",          "500",         "+500",       "0500",        "501",
    "-1",  "007", "+12",  "\b",   "\b\b\b",       "4\b",         " 7",         "0\b0",        "-500",
    "1000", "12\r3",
};

// Pasted text is not filtered: letters, spaces, digits of other scripts,
// thousands of characters.
const std::array<QString, 14> PastedTexts = {
    QStringLiteral("abc"),   QStringLiteral("12"),  QStringLiteral("-7"),         QStringLiteral("1 000"),
    QStringLiteral("0x1F"),  QStringLiteral("\uFF12"), QStringLiteral("\u0663"), QStringLiteral("+-5"),
    QStringLiteral("5-"),    QStringLiteral("2147483647"), QStringLiteral(" 42"), QStringLiteral("250"),
    QString(4000, u'0') + u'7', QString(4000, u'9'),
};

constexpr std::array<TColor, 7> EdgeColors = {0x000000, 0xFFFFFF, 0x808080, 0x0000FF, 0x00FF00, 0xFF0000, 0x123456};

constexpr std::array<SaveTarget, 3> FileTargets = {SaveTarget::File0, SaveTarget::File1, SaveTarget::File2};

}  // namespace

unsigned ActionGenerator::below(unsigned bound)
{
    return std::uniform_int_distribution<unsigned>(0, bound - 1)(random_);
}

bool ActionGenerator::chance(double probability)
{
    return std::bernoulli_distribution(probability)(random_);
}

QString ActionGenerator::randomKeys()
{
    if (chance(0.4))
        return QString::fromLatin1(TrickyKeys[below(TrickyKeys.size())]);
    // Mostly values a user means: 0..520, so that records stay drawable.
    return QString::number(below(521));
}

TColor ActionGenerator::randomColor()
{
    if (chance(0.3))
        return EdgeColors[below(EdgeColors.size())];
    return below(0x1000000);
}

// New Composition empties the table, so it is rare while the table grows.
QuickCommand ActionGenerator::randomQuickCommand(int count)
{
    const double weights[QuickCommandCount] = {
        growing_ ? 0.05 : 0.5, count > 0 ? 4.0 : 0.5, 2, 2, 1, 1, 2, 1,
    };
    std::discrete_distribution<int> pick(std::begin(weights), std::end(weights));
    return static_cast<QuickCommand>(pick(random_));
}

SessionAction ActionGenerator::next(const SessionModel& model)
{
    const int count = model.count();
    if (growing_ && count == SessionModel::SlotCount && chance(0.2))
        growing_ = false;
    else if (!growing_ && count <= 1)
        growing_ = true;

    const std::pair<ActionKind, double> weights[] = {
        {ActionKind::ClickNew, growing_ ? 20 : 3},
        {ActionKind::ClickRemove, growing_ ? 2 : 12},
        {ActionKind::ChooseEntry, count > 0 ? 8 : 0},
        {ActionKind::PressListKey, model.focus() == FocusTarget::List ? 6 : 0},
        {ActionKind::TypeIntoBox, 22},
        {ActionKind::PasteIntoBox, 3},
        {ActionKind::PressArrowKey, 4},
        {ActionKind::ClickArrowButton, 3},
        {ActionKind::ClickStyle, 6},
        {ActionKind::ClickFrom, 3},
        {ActionKind::ClickTo, 3},
        {ActionKind::ClickBackColor, 2},
        {ActionKind::ClickRenderThis, 4},
        {ActionKind::ClickTestRender, 3},
        {ActionKind::ClickRenderToMemory, 3},
        {ActionKind::ClickShowMemory, 2},
        {ActionKind::ClickSave, 3},
        // Closing starts a new window with an empty table, so it is rare while the table grows.
        {ActionKind::ClickClose, growing_ ? 0.1 : 1},
        {ActionKind::ClickPicture, 3},
        {ActionKind::DragOnPicture, 8},
        {ActionKind::CancelDragOnPicture, 1},
        {ActionKind::ClickCaptionLabel, 1},
        {ActionKind::PressTab, 3},
        {ActionKind::PressBacktab, 2},
        {ActionKind::PressSpace, model.focusIsOnButton() ? 3 : 0},
        {ActionKind::SwitchWindow, 1},
        {ActionKind::ClickCloseBox, growing_ ? 0.05 : 0.5},
        {ActionKind::Undo, model.undoStep() ? 6 : 0.5},
        {ActionKind::Redo, model.redoStep() ? 4 : 0.5},
        {ActionKind::QuickCommand, 6},
    };
    std::vector<double> weightList;
    for (const auto& [kind, weight] : weights)
        weightList.push_back(weight);
    std::discrete_distribution<std::size_t> pick(weightList.begin(), weightList.end());

    SessionAction action;
    UserAction& gesture = action.gesture;
    gesture.kind = weights[pick(random_)].first;
    action.questionChoices = {below(6), below(6)};
    switch (gesture.kind) {
    case ActionKind::ChooseEntry: gesture.target = static_cast<int>(below(static_cast<unsigned>(count))); break;
    case ActionKind::TypeIntoBox:
        gesture.target = static_cast<int>(below(4));
        gesture.replaceText = chance(0.7);
        gesture.keys = randomKeys();
        break;
    case ActionKind::PasteIntoBox:
        gesture.target = static_cast<int>(below(4));
        gesture.replaceText = chance(0.5);
        gesture.keys = PastedTexts[below(PastedTexts.size())];
        break;
    case ActionKind::PressArrowKey:
    case ActionKind::ClickArrowButton:
        gesture.target = static_cast<int>(below(4));
        gesture.step = chance(0.5) ? 1 : -1;
        break;
    case ActionKind::PressListKey:
    case ActionKind::ClickStyle: gesture.target = static_cast<int>(below(6)); break;
    case ActionKind::ClickCaptionLabel: gesture.target = static_cast<int>(below(4)); break;
    case ActionKind::ClickPicture: {
        const auto [x, y] = randomPicturePoint(model);
        gesture.x = gesture.toX = x;
        gesture.y = gesture.toY = y;
        gesture.shift = chance(0.1);
        break;
    }
    case ActionKind::CancelDragOnPicture:
        gesture.target = static_cast<int>(below(2));
        randomDrag(model, gesture);
        break;
    case ActionKind::DragOnPicture: randomDrag(model, gesture); break;
    // A box keeps the Undo and Redo keys for its own typing, so with the
    // focus in a box the menu is used.
    case ActionKind::Undo: gesture.target = model.focusIsInBox() ? 1 : static_cast<int>(below(2)); break;
    case ActionKind::Redo: gesture.target = model.focusIsInBox() ? 2 : static_cast<int>(below(3)); break;
    case ActionKind::QuickCommand: {
        gesture.target = static_cast<int>(randomQuickCommand(count));
        gesture.step = static_cast<int>(below(3));
        // Saving a composition needs a file dialog the sessions do not
        // script: the question before New Composition is answered No or Cancel.
        if (static_cast<QuickCommand>(gesture.target) == QuickCommand::NewComposition)
            action.questionChoices[0] = 1 + below(2);
        break;
    }
    default: break;
    }
    if (chance(0.75))
        action.color = randomColor();
    const unsigned save = below(100);
    if (save < 70)
        action.saveTarget = FileTargets[save % FileTargets.size()];
    else if (save < 78)
        action.saveTarget = SaveTarget::MissingFolder;
    else if (save < 85)
        action.saveTarget = SaveTarget::Folder;
    return action;
}

std::pair<int, int> ActionGenerator::randomPicturePoint(const SessionModel& model)
{
    const auto inPicture = [](std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, 0, 499)); };
    const unsigned where = below(10);
    if (where < 4 && model.selection() >= 0) {
        // An edge, a corner or the middle of the selected record, a few pixels off.
        const GradientRect& r = model.table()[static_cast<std::size_t>(model.selection())];
        const std::int64_t xs[] = {r.Left, std::int64_t{r.Right} - 1, (std::int64_t{r.Left} + r.Right) / 2};
        const std::int64_t ys[] = {r.Top, std::int64_t{r.Bottom} - 1, (std::int64_t{r.Top} + r.Bottom) / 2};
        const int jitter = static_cast<int>(below(9)) - 4;
        return {inPicture(xs[below(3)] + jitter), inPicture(ys[below(3)] + static_cast<int>(below(9)) - 4)};
    }
    if (where < 8 && model.count() > 0) {
        const GradientRect& r = model.table()[below(static_cast<unsigned>(model.count()))];
        const std::int64_t width = std::max<std::int64_t>(1, std::int64_t{r.Right} - r.Left);
        const std::int64_t height = std::max<std::int64_t>(1, std::int64_t{r.Bottom} - r.Top);
        return {inPicture(r.Left + static_cast<std::int64_t>(below(static_cast<unsigned>(std::min<std::int64_t>(width, 1000))))),
                inPicture(r.Top + static_cast<std::int64_t>(below(static_cast<unsigned>(std::min<std::int64_t>(height, 1000)))))};
    }
    return {static_cast<int>(below(500)), static_cast<int>(below(500))};
}

// Back to the press, a few pixels, or far, beyond the picture's edges too
// but within the window and never at its corner (0, 0), which Qt Test
// takes for the middle.
void ActionGenerator::randomDrag(const SessionModel& model, UserAction& gesture)
{
    const auto [x, y] = randomPicturePoint(model);
    gesture.x = x;
    gesture.y = y;
    const auto way = [this]() -> int {
        const unsigned kind = below(4);
        if (kind == 0)
            return 0;
        if (kind == 1)
            return static_cast<int>(below(21)) - 10;
        return static_cast<int>(below(701)) - 350;
    };
    gesture.toX = std::clamp(x + way(), -7, 640);
    gesture.toY = std::clamp(y + way(), -7, 500);
    gesture.shift = chance(0.15);
}
