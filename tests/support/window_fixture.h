#pragma once

#include "app/tform1.h"
#include "support/scripted_dialogs.h"
#include "support/user_action.h"

#include <gtest/gtest.h>

#include <memory>

// A fresh composition, scripted dialogs and the real main window, shown and
// active on the offscreen platform. Helpers act as the user does, through
// mouse and keyboard events.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Plays one user action on the window. Its dialogs answer from `dialogs`.
    void perform(const UserAction& action);

    // New, then the record's values typed and clicked in as the user does:
    // the four boxes, the style, and each colour that differs from New's.
    // New's own record needs nothing more.
    void addRecord(const GradientRect& record);

    // A click of the left button in the middle of the control.
    void click(QWidget* control);
    // Clicks into the box, selects its text and types over it.
    void typeInto(SpinEdit* box, const QString& keys);
    // Opens the list and picks an entry, as the user does.
    void chooseListEntry(int index);
    // The user's click on a style item.
    void clickStyle(int index);

    // A picture pixel in the window's coordinates, where pointer events for it go.
    QPoint onWindow(int x, int y) const;

    // The box BoxX, BoxY, BoxW or BoxH.
    SpinEdit* box(int index) const;
    const Picture& display() const { return form->Image1->picture(); }
    const CompositionDocument& document() const { return form->document(); }
    const WindowPictures& pictures() const { return form->pictures(); }

    ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> form;

private:
    void pressOnFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void chooseFromContextMenu(QAction* item);
    void runQuickCommand(QuickCommand command, int way);
    void dragOnPicture(const UserAction& action);
    void switchWindows();
    QWidget* arrowButton(SpinEdit* box, int step) const;

    std::unique_ptr<QWidget> otherWindow_;
};
