/*
 * Builds UserAction values and names them in one line for traces. The builders are layered on act:
 * appended and typed fill the box text, and quick and stepped set step. clickedAt and dragged set
 * the coordinates. DragPath gives the pointer's way between press and release. describe reads
 * names from tables indexed by enum order.
 */
#include "support/user_action.h"

#include <iterator>

UserAction act(ActionKind kind, int target)
{
    UserAction action;
    action.kind = kind;
    action.target = target;
    return action;
}

UserAction quick(QuickCommand command, int way)
{
    // The command goes in target and the way in step, which is where describe reads them.
    UserAction action = act(ActionKind::QuickCommand, static_cast<int>(command));
    action.step = way;
    return action;
}

UserAction typed(int box, const QString& keys)
{
    UserAction action = appended(box, keys);
    // typed differs from appended only in replacing the box's text.
    action.replaceText = true;
    return action;
}

UserAction appended(int box, const QString& keys)
{
    UserAction action = act(ActionKind::TypeIntoBox, box);
    action.keys = keys;
    return action;
}

UserAction stepped(ActionKind kind, int box, int step)
{
    UserAction action = act(kind, box);
    action.step = step;
    return action;
}

UserAction clickedAt(int x, int y, bool shift)
{
    UserAction action = act(ActionKind::ClickPicture);
    // A click sets the end point equal to the start, like a drag of zero length.
    action.x = action.toX = x;
    action.y = action.toY = y;
    action.shift = shift;
    return action;
}

UserAction dragged(int x, int y, int toX, int toY, bool shift)
{
    UserAction action = act(ActionKind::DragOnPicture);
    action.x = x;
    action.y = y;
    action.toX = toX;
    action.toY = toY;
    action.shift = shift;
    return action;
}

// 8 pixels along both axes is past the default start-drag distance of 10,
// and up from the lower half, so that the pointer stays over the window.
std::array<PicturePath, 2> DragPath(const UserAction& action)
{
    // A press at (100,300) lies in the lower half, so the path goes to (108,292) and then to
    // (toX,toY). A press at (100,100) goes to (108,108) first.
    return {{{action.x + 8, action.y < 250 ? action.y + 8 : action.y - 8}, {action.toX, action.toY}}};
}

QString describe(const UserAction& action)
{
    static const char* const names[] = {
        "New",          "Remove",        "choose entry",     "list key",          "type into box",
        "paste into box", "arrow key",   "arrow button",     "style item",        "From",
        "To",           "Back Color",    "Render This",      "Test Render",       "Render to Memory",
        "Show Memory Image", "Save",     "Close",            "click picture",     "click caption label",
        "Tab",          "Shift+Tab",     "Space",            "switch windows",    "close box",
        "Undo",         "Redo",          "Open",            "quick command",
        "drag on picture", "cancelled drag on picture",
    };
    // The table must list the names in enum order. Its length is tied to the last enumerator, so
    // adding a kind without a name does not compile.
    static_assert(std::size(names) == static_cast<std::size_t>(ActionKind::CancelDragOnPicture) + 1);
    QString text = QString::fromLatin1(names[static_cast<int>(action.kind)]);
    switch (action.kind) {
    case ActionKind::ChooseEntry:
    case ActionKind::PressListKey:
    case ActionKind::ClickStyle:
    case ActionKind::ClickCaptionLabel:
    case ActionKind::Undo:
    case ActionKind::Redo: text += QStringLiteral(" %1").arg(action.target); break;
    case ActionKind::TypeIntoBox:
    case ActionKind::PasteIntoBox:
        text += QStringLiteral(" %1 %2 \"%3\"")
                    .arg(QLatin1Char("XYWH"[action.target]))
                    .arg(action.replaceText ? QStringLiteral("over") : QStringLiteral("after"),
                         QString(action.keys)
                             .replace(u'\b', QStringLiteral("<BS>"))
                             .replace(u'\r', QStringLiteral("<CR>")));
        break;
    case ActionKind::PressArrowKey:
    case ActionKind::ClickArrowButton:
        text += QStringLiteral(" %1 %2").arg(QLatin1Char("XYWH"[action.target])).arg(action.step > 0 ? "up" : "down");
        break;
    case ActionKind::QuickCommand: {
        static const char* const commands[] = {"New Composition", "Duplicate",    "Bring Forward", "Send Backward",
                                               "Bring to Front",  "Send to Back", "Swap Colors",   "Show Gradients"};
        static_assert(std::size(commands) == QuickCommandCount);
        static const char* const ways[] = {"by its key", "by its second key", "from the menu"};
        // This case replaces the generic name instead of adding to it.
        // quick(QuickCommand::SwapColors, 2) gives "Swap Colors from the menu".
        text = QString::fromLatin1(commands[action.target]) + u' ' + QString::fromLatin1(ways[action.step]);
        break;
    }
    case ActionKind::ClickPicture:
        text += QStringLiteral(" at %1,%2").arg(action.x).arg(action.y);
        if (action.shift)
            text += QStringLiteral(" with Shift");
        break;
    case ActionKind::CancelDragOnPicture:
        // The case falls through to add the coordinates, for example "cancelled drag on picture by
        // Escape from 249,249 to 300,300".
        text += action.target == 0 ? QStringLiteral(" by Escape") : QStringLiteral(" by the right button");
        [[fallthrough]];
    case ActionKind::DragOnPicture:
        text += QStringLiteral(" from %1,%2 to %3,%4").arg(action.x).arg(action.y).arg(action.toX).arg(action.toY);
        if (action.shift)
            text += QStringLiteral(" with Shift");
        break;
    default: break;
    }
    return text;
}
