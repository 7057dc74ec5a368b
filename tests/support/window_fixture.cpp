/*
 * Drives the real main window the way a user does. SetUp makes sure a Qt application exists,
 * builds the form with the scripted dialogs and waits until the form is the active window;
 * TearDown destroys it. perform turns each UserAction kind into mouse and keyboard events sent
 * through Qt Test, either to the form's controls or to its native window. addRecord chains several
 * such actions to enter a whole record. Pointer events for the picture go to the window at points
 * converted by onWindow, and keys go to whichever widget has the focus. Dialogs that the actions
 * open answer from the shared `dialogs` queue, so answers must be queued before the action that
 * opens them.
 */
#include "support/window_fixture.h"

#include "app/composition_menu.h"
#include "support/qt_test_application.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <array>
#include <stdexcept>

void WindowFixture::SetUp()
{
    // The application must exist before the form, itself a widget, is constructed.
    EnsureQtApplication();
    // The form is handed the fixture's dialogs, so answers queued on `dialogs` reach every dialog
    // the form opens during the test.
    form = std::make_unique<TForm1>(dialogs);
    form->show();
    form->activateWindow();
    // Later key events and focus checks depend on the form being the active window. A fatal
    // failure here makes gtest skip the test body.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
}

void WindowFixture::TearDown()
{
    // Destroys the window at the end of each test, before `dialogs` is destroyed with the fixture.
    form.reset();
}

void WindowFixture::perform(const UserAction& action)
{
    // The caption labels, in the order that ClickCaptionLabel's target indexes them. at() throws
    // for a target outside 0..3.
    const std::array<QLabel*, 4> captions = {form->Label2, form->Label3, form->Label4, form->Label5};
    switch (action.kind) {
    case ActionKind::ClickNew: click(form->Button1); break;
    case ActionKind::ClickRemove: click(form->Button2); break;
    case ActionKind::ChooseEntry: chooseListEntry(action.target); break;
    case ActionKind::PressListKey: {
        // The target indexes this table: 0 is Up, 1 is Down, 2 is Home, 3 is End, 4 is PageUp and
        // 5 is PageDown. The key goes straight to the list, without a click first.
        constexpr Qt::Key keys[] = {Qt::Key_Up,  Qt::Key_Down,   Qt::Key_Home,
                                    Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown};
        QTest::keyClick(form->ComboBox1, keys[action.target]);
        break;
    }
    case ActionKind::TypeIntoBox:
        // With replaceText, the box's text is selected and typed over. Without it, End puts the
        // caret after the text so the keys are appended; for example, typing "12" into a box
        // showing "3" leaves "312".
        if (action.replaceText) {
            typeInto(box(action.target), action.keys);
        } else {
            click(box(action.target));
            QTest::keyClick(box(action.target), Qt::Key_End);
            QTest::keyClicks(box(action.target), action.keys);
        }
        break;
    case ActionKind::PasteIntoBox:
        click(box(action.target));
        // Ctrl+A selects everything, so the paste replaces it. End places the caret after the
        // text, so the paste appends to it.
        QTest::keyClick(box(action.target), action.replaceText ? Qt::Key_A : Qt::Key_End,
                        action.replaceText ? Qt::ControlModifier : Qt::NoModifier);
        // The clipboard is filled only after the click and the selection key, just before Ctrl+V
        // pastes whatever it holds.
        QGuiApplication::clipboard()->setText(action.keys);
        QTest::keyClick(box(action.target), Qt::Key_V, Qt::ControlModifier);
        break;
    case ActionKind::PressArrowKey:
        click(box(action.target));
        // A positive step presses Up and a zero or negative step presses Down. Only one key is
        // pressed, whatever the size of the step.
        QTest::keyClick(box(action.target), action.step > 0 ? Qt::Key_Up : Qt::Key_Down);
        break;
    // arrowButton picks the box's up or down tool button by the sign of the step.
    case ActionKind::ClickArrowButton: click(arrowButton(box(action.target), action.step)); break;
    case ActionKind::ClickStyle: clickStyle(action.target); break;
    case ActionKind::ClickFrom: click(form->Label6); break;
    case ActionKind::ClickTo: click(form->Label7); break;
    case ActionKind::ClickBackColor: click(form->Label10); break;
    case ActionKind::ClickRenderThis: click(form->Button5); break;
    case ActionKind::ClickTestRender: click(form->Button3); break;
    case ActionKind::ClickRenderToMemory: click(form->Button6); break;
    case ActionKind::ClickShowMemory: click(form->Button8); break;
    case ActionKind::ClickSave: click(form->Button4); break;
    case ActionKind::ClickClose: click(form->Button7); break;
    case ActionKind::ClickPicture:
        // The click goes to the native window rather than to the image widget, at the picture
        // pixel converted to window coordinates. shift adds Shift to the click.
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, action.shift ? Qt::ShiftModifier : Qt::NoModifier,
                          onWindow(action.x, action.y));
        break;
    case ActionKind::DragOnPicture:
    // Both kinds share one path. Only the end of dragOnPicture tells a cancelled drag from a
    // completed one.
    case ActionKind::CancelDragOnPicture: dragOnPicture(action); break;
    case ActionKind::ClickCaptionLabel: click(captions.at(static_cast<std::size_t>(action.target))); break;
    case ActionKind::PressTab: pressOnFocus(Qt::Key_Tab); break;
    case ActionKind::PressBacktab: pressOnFocus(Qt::Key_Backtab); break;
    // Unlike pressOnFocus, Space has no fallback to the form when no widget has the focus.
    case ActionKind::PressSpace: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); break;
    case ActionKind::SwitchWindow: switchWindows(); break;
    // What the window manager does when the user clicks the close box.
    case ActionKind::ClickCloseBox: form->windowHandle()->close(); break;
    case ActionKind::Undo:
        // Target 0 uses the Ctrl+Z shortcut at the focus. Any other target chooses Undo from the
        // picture's context menu.
        if (action.target == 0)
            pressOnFocus(Qt::Key_Z, Qt::ControlModifier);
        else
            chooseFromContextMenu(form->compositionMenu().undoAction());
        break;
    case ActionKind::Redo:
        // Target 0 is Ctrl+Shift+Z, target 1 is Ctrl+Y, and any other target chooses Redo from the
        // context menu.
        if (action.target == 0)
            pressOnFocus(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        else if (action.target == 1)
            pressOnFocus(Qt::Key_Y, Qt::ControlModifier);
        else
            chooseFromContextMenu(form->compositionMenu().redoAction());
        break;
    case ActionKind::Open: pressOnFocus(Qt::Key_O, Qt::ControlModifier); break;
    // step selects the way. 0 and 1 pick one of the command's two key combinations, and 2 uses the
    // context menu.
    case ActionKind::QuickCommand: runQuickCommand(static_cast<QuickCommand>(action.target), action.step); break;
    }
}

namespace {

// Where a quick command is reached: a function that takes the command's action from the
// composition menu, and the two key combinations that trigger it.
struct QuickKeys {
    QAction* (*item)(const CompositionMenu&);
    std::array<QKeyCombination, 2> keys;  // the second is the first where there is one key only
};

// Maps each quick command to its action getter and its keys. Commands with a single shortcut
// repeat it, so index 1 is valid for every command. A value matched by no case leaves the switch
// and throws std::logic_error.
QuickKeys quickKeys(QuickCommand command)
{
    const auto ctrl = [](Qt::Key key) { return QKeyCombination(Qt::ControlModifier, key); };
    const auto ctrlShift = [](Qt::Key key) { return QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, key); };
    switch (command) {
    case QuickCommand::NewComposition:
        // Each lambda captures nothing, so it converts to the plain function pointer stored in
        // `item`.
        return {[](const CompositionMenu& m) { return m.newCompositionAction(); }, {ctrl(Qt::Key_N), ctrl(Qt::Key_N)}};
    case QuickCommand::Duplicate:
        return {[](const CompositionMenu& m) { return m.duplicateAction(); }, {ctrl(Qt::Key_D), ctrl(Qt::Key_D)}};
    case QuickCommand::BringForward:
        return {[](const CompositionMenu& m) { return m.orderAction(OrderMove::Forward); },
                {ctrl(Qt::Key_BracketRight), ctrl(Qt::Key_PageUp)}};
    case QuickCommand::SendBackward:
        return {[](const CompositionMenu& m) { return m.orderAction(OrderMove::Backward); },
                {ctrl(Qt::Key_BracketLeft), ctrl(Qt::Key_PageDown)}};
    case QuickCommand::BringToFront:
        return {[](const CompositionMenu& m) { return m.orderAction(OrderMove::ToFront); },
                {ctrlShift(Qt::Key_BracketRight), ctrlShift(Qt::Key_PageUp)}};
    case QuickCommand::SendToBack:
        return {[](const CompositionMenu& m) { return m.orderAction(OrderMove::ToBack); },
                {ctrlShift(Qt::Key_BracketLeft), ctrlShift(Qt::Key_PageDown)}};
    case QuickCommand::SwapColors:
        return {[](const CompositionMenu& m) { return m.swapColorsAction(); }, {ctrlShift(Qt::Key_X), ctrlShift(Qt::Key_X)}};
    case QuickCommand::ShowGradients:
        return {[](const CompositionMenu& m) { return m.showGradientsAction(); }, {ctrl(Qt::Key_G), ctrl(Qt::Key_G)}};
    }
    throw std::logic_error("no such quick command");
}

}  // namespace

void WindowFixture::runQuickCommand(QuickCommand command, int way)
{
    const QuickKeys keys = quickKeys(command);
    // Way 2 goes through the menu. Ways 0 and 1 index the keys, and at() throws std::out_of_range
    // for any other way, for example 3 or -1.
    if (way == 2) {
        chooseFromContextMenu(keys.item(form->compositionMenu()));
        return;
    }
    const QKeyCombination key = keys.keys.at(static_cast<std::size_t>(way));
    // The combination is split back into key and modifiers, because pressOnFocus takes them
    // separately.
    pressOnFocus(key.key(), key.keyboardModifiers());
}

void WindowFixture::addRecord(const GradientRect& record)
{
    // New's record is the baseline. Only differences from it need any further user action.
    const GradientRect fresh = DefaultRect();
    perform(act(ActionKind::ClickNew));
    // A record equal to New's is finished as soon as New has been clicked.
    if (record == fresh)
        return;
    perform(typed(BoxX, QString::number(record.Left)));
    perform(typed(BoxY, QString::number(record.Top)));
    // Width and height are derived from the edges. For example, Left 10 and Right 110 types 100
    // into BoxW.
    perform(typed(BoxW, QString::number(record.Right - record.Left)));
    perform(typed(BoxH, QString::number(record.Bottom - record.Top)));
    // The style is clicked even when it equals New's; only the colours are skipped when unchanged.
    perform(act(ActionKind::ClickStyle, record.Style));
    if (record.FromColor != fresh.FromColor) {
        // The colour dialog's answer is queued before the label click that opens the dialog,
        // because the dialog takes its answer from the queue when it opens.
        dialogs.queue({.colors = {record.FromColor}});
        perform(act(ActionKind::ClickFrom));
    }
    if (record.ToColor != fresh.ToColor) {
        dialogs.queue({.colors = {record.ToColor}});
        perform(act(ActionKind::ClickTo));
    }
}

// Picture pixels in the window's coordinates. The pointer's events go to
// the window, as the window system delivers them: Qt Test takes the point
// (0, 0) of a widget for its middle.
QPoint WindowFixture::onWindow(int x, int y) const
{
    // Maps the Image1 pixel through the widget parents into the form's coordinates, which are the
    // coordinates of the form's own window.
    return form->Image1->mapTo(form.get(), QPoint(x, y));
}

// Escape goes where the window sends keys: to the box or button with the focus.
void WindowFixture::dragOnPicture(const UserAction& action)
{
    QWindow* window = form->windowHandle();
    const Qt::KeyboardModifiers modifiers = action.shift ? Qt::ShiftModifier : Qt::NoModifier;
    // Press at the start point, then move through each point DragPath yields. Every event carries
    // the modifiers chosen for the press.
    QTest::mousePress(window, Qt::LeftButton, modifiers, onWindow(action.x, action.y));
    for (const PicturePath& point : DragPath(action))
        QTest::mouseMove(window, onWindow(point.x, point.y));
    const QPoint end = onWindow(action.toX, action.toY);
    // A cancel with target 0 presses Escape while the left button is still down. A cancel with any
    // other target clicks the right button at the end point instead.
    if (action.kind == ActionKind::CancelDragOnPicture && action.target == 0) {
        pressOnFocus(Qt::Key_Escape);
    } else if (action.kind == ActionKind::CancelDragOnPicture) {
        QTest::mousePress(window, Qt::RightButton, modifiers, end);
        QTest::mouseRelease(window, Qt::RightButton, modifiers, end);
    }
    // The left release always comes last, so a cancelled drag also ends with the button up.
    QTest::mouseRelease(window, Qt::LeftButton, modifiers, end);
}

void WindowFixture::click(QWidget* control)
{
    QTest::mouseClick(control, Qt::LeftButton);
}

void WindowFixture::typeInto(SpinEdit* box, const QString& keys)
{
    click(box);
    // Ctrl+A only selects the box's text if the click gave the box focus. A fatal assertion here
    // leaves only this helper, not the calling test.
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, keys);
}

void WindowFixture::chooseListEntry(int index)
{
    QComboBox* list = form->ComboBox1;
    // The click opens the list's popup.
    click(list);
    QAbstractItemView* popup = list->view();
    // Waits until the popup's window is shown before its view is touched.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup->window()));
    // Makes the row current in the view and then accepts it with Return, as choosing with the
    // keyboard does. Afterwards the popup must be closed and the focus back on the list.
    popup->setCurrentIndex(list->model()->index(index, 0));
    QTest::keyClick(popup, Qt::Key_Return);
    ASSERT_FALSE(popup->isVisible());
    ASSERT_TRUE(list->hasFocus());
}

void WindowFixture::clickStyle(int index)
{
    click(form->RadioGroup1->item(index));
}

SpinEdit* WindowFixture::box(int index) const
{
    const std::array<SpinEdit*, 4> boxes = {form->SpinEdit1, form->SpinEdit2, form->SpinEdit3, form->SpinEdit4};
    // The order is BoxX, BoxY, BoxW, BoxH. at() throws std::out_of_range for an index outside
    // 0..3.
    return boxes.at(static_cast<std::size_t>(index));
}

// Keys go where the focus is, or to the window when nothing has it.
void WindowFixture::pressOnFocus(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : form.get(), key, modifiers);
}

// A right click on the picture as the window system delivers it, which opens
// the context menu; once it is open, a click on the item, or Escape when the
// item is disabled.
void WindowFixture::chooseFromContextMenu(QAction* item)
{
    bool menuSeen = false;
    // The zero-delay timer is queued before the right click and looks for the open menu as the
    // active popup. menuSeen is captured by reference so the checks below read what the timer
    // found.
    QTimer::singleShot(0, form.get(), [item, &menuSeen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        menuSeen = true;
        // A disabled item cannot be chosen, so Escape closes the menu instead. The check below
        // still expects the popup to be gone.
        if (item->isEnabled())
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
        else
            QTest::keyClick(menu, Qt::Key_Escape);
    });
    // A fixed point inside the picture, mapped to window coordinates the same way onWindow maps
    // them.
    const QPoint onPicture = form->Image1->mapTo(form.get(), QPoint(250, 250));
    QTest::mouseClick(form->windowHandle(), Qt::RightButton, Qt::NoModifier, onPicture);
    // EXPECT rather than ASSERT, so the reactivation below still runs after a failure.
    EXPECT_TRUE(menuSeen) << "the right click on the picture opened no context menu";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the context menu is still open";
    // The offscreen platform makes the menu the active window; a desktop
    // gives the window its activation back when the menu closes.
    if (QApplication::activeWindow() != form.get()) {
        form->activateWindow();
        // qWaitFor keeps processing events until the form is active or the wait times out.
        EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == form.get(); }));
    }
}

void WindowFixture::switchWindows()
{
    // The other window is created once and kept for the rest of the fixture. Each call shows it,
    // waits until it is active, hides it and reactivates the form, so the form loses activation
    // and then regains it.
    if (!otherWindow_)
        otherWindow_ = std::make_unique<QWidget>();
    otherWindow_->show();
    otherWindow_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(otherWindow_.get()));
    otherWindow_->hide();
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
}

QWidget* WindowFixture::arrowButton(SpinEdit* box, int step) const
{
    const Qt::ArrowType arrow = step > 0 ? Qt::UpArrow : Qt::DownArrow;
    // Takes the first QToolButton among the box's descendants whose arrow matches the sign of the
    // step.
    for (QToolButton* button : box->findChildren<QToolButton*>())
        if (button->arrowType() == arrow)
            return button;
    // With no such button the test is marked failed and the box itself is returned, so the
    // caller's click still has a target.
    ADD_FAILURE() << "the box has no arrow button";
    return box;
}
