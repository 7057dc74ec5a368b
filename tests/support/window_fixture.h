#pragma once

#include "app/tform1.h"
#include "model/composition_state.h"
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <memory>

// A fresh composition, scripted dialogs and the real main window, shown and
// active on the offscreen platform. Helpers act as the user does, through
// mouse and keyboard events.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A click of the left button in the middle of the control.
    void click(QWidget* control);
    // Clicks into the box, selects its text and types over it.
    void typeInto(SpinEdit* box, const QString& keys);
    // Opens the list and picks an entry, as the user does.
    void chooseListEntry(int index);
    // The user's click on a style item.
    void clickStyle(int index);

    const Picture& display() const { return form->Image1->picture(); }

    CompositionState state;
    ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> form;
};
