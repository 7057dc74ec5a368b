#pragma once

#include <QString>

#include <array>

// What a user can do to the main window, the one vocabulary of every test
// that drives the window. Each action is one gesture of mouse or keyboard;
// WindowFixture::perform plays it through Qt Test's events. The answers to
// the dialogs an action brings up are scripted apart from it.
enum class ActionKind {
    ClickNew,
    ClickRemove,
    ChooseEntry,          // target: list entry, picked in the list's popup
    PressListKey,         // target: Up, Down, Home, End, Page Up, Page Down on the list
    TypeIntoBox,          // target: box (BoxX..BoxH); clicks into it, then types `keys`
    PasteIntoBox,         // target: box; clicks into it, then pastes `keys` from the clipboard
    PressArrowKey,        // target: box; clicks into it, then Up (step +1) or Down (step -1)
    ClickArrowButton,     // target: box; the up (step +1) or down (step -1) button at its edge
    ClickStyle,           // target: style item 0..5
    ClickFrom,
    ClickTo,
    ClickBackColor,
    ClickRenderThis,
    ClickTestRender,
    ClickRenderToMemory,
    ClickShowMemory,
    ClickSave,
    ClickClose,
    ClickPicture,         // at (x, y), with Shift when `shift`
    ClickCaptionLabel,    // target: the plain label "X:", "Y:", "W:" or "H:"
    PressTab,
    PressBacktab,
    PressSpace,           // on the push button that has the focus
    SwitchWindow,         // another window takes the focus, then this one gets it back
    ClickCloseBox,        // the close box of the window's title bar
    Undo,                 // target: 0 Ctrl+Z where the focus is, 1 the context menu of the picture
    Redo,                 // target: 0 Ctrl+Shift+Z, 1 Ctrl+Y, 2 the context menu of the picture
    Open,                 // Ctrl+O where the focus is
    QuickCommand,         // target: a QuickCommand; step: 0 its first key, 1 its second key, 2 the context menu
    // The left button pressed at (x, y), the pointer moved along DragPath()
    // and released at (toX, toY), with Shift held when `shift`.
    DragOnPicture,
    // As DragOnPicture, but before the release target 0 presses Escape and
    // target 1 the right button.
    CancelDragOnPicture,
};

// The quick commands of the context menu, as an action's target.
enum class QuickCommand {
    NewComposition,  // Ctrl+N
    Duplicate,       // Ctrl+D
    BringForward,    // Ctrl+], Ctrl+Page Up
    SendBackward,    // Ctrl+[, Ctrl+Page Down
    BringToFront,    // Ctrl+Shift+], Ctrl+Shift+Page Up
    SendToBack,      // Ctrl+Shift+[, Ctrl+Shift+Page Down
    SwapColors,      // Ctrl+Shift+X
    ShowGradients,   // Ctrl+G
};
inline constexpr int QuickCommandCount = 8;

// The four boxes, as an action's target.
inline constexpr int BoxX = 0;
inline constexpr int BoxY = 1;
inline constexpr int BoxW = 2;
inline constexpr int BoxH = 3;

struct UserAction {
    ActionKind kind = ActionKind::ClickPicture;
    int target = 0;
    // TypeIntoBox, PasteIntoBox: the text is first selected (Ctrl+A) and
    // replaced, or the keys go to its end. "\b" is Backspace, "\r" Enter.
    bool replaceText = false;
    QString keys;
    int step = 1;
    // On the picture, in picture pixels; the default is the middle.
    int x = 249;
    int y = 249;
    int toX = 249;
    int toY = 249;
    bool shift = false;
};

struct PicturePath {
    int x;
    int y;
};

// The pointer's way of a drag after the press: first far enough from the
// press for Qt's start-drag distance, then to (toX, toY).
std::array<PicturePath, 2> DragPath(const UserAction& action);

UserAction act(ActionKind kind, int target = 0);
// A quick command by its key (way 0 or 1) or the context menu (way 2).
UserAction quick(QuickCommand command, int way = 0);
// Types over the box's text.
UserAction typed(int box, const QString& keys);
// Types at the end of the box's text.
UserAction appended(int box, const QString& keys);
// An arrow key or arrow button of the box: step +1 up, -1 down.
UserAction stepped(ActionKind kind, int box, int step);

UserAction clickedAt(int x, int y, bool shift = false);
UserAction dragged(int x, int y, int toX, int toY, bool shift = false);

// One line that names the action, for traces and replay notes.
QString describe(const UserAction& action);
