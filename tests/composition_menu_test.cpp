#include "app/composition_menu.h"
#include "support/window_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gmock/gmock.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

struct MenuItem {
    std::string text;
    std::string spoken;
    bool enabled;
    std::vector<std::string> keys;
};

std::vector<std::string> keysOf(const QAction* action)
{
    std::vector<std::string> keys;
    for (const QKeySequence& key : action->shortcuts())
        keys.push_back(key.toString(QKeySequence::PortableText).toStdString());
    return keys;
}

// What the open menu offers, as a screen reader and the eye see it.
std::vector<MenuItem> itemsOf(QMenu* menu)
{
    std::vector<MenuItem> items;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(menu);
    for (int i = 0; i < accessible->childCount(); ++i) {
        QAccessibleInterface* child = accessible->child(i);
        if (child->role() == QAccessible::Separator)
            continue;
        const QAction* action = menu->actions().at(i);
        items.push_back({action->text().toStdString(), child->text(QAccessible::Name).toStdString(),
                         action->isEnabled(), keysOf(action)});
    }
    return items;
}

class CompositionMenuTest : public WindowFixture {
protected:
    // Runs `inside` once a menu is open, then closes it with Escape if it is still open.
    void whenMenuOpens(std::function<void(QMenu*)> inside)
    {
        menuSeen = nullptr;
        QTimer::singleShot(0, form.get(), [this, inside] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr)
                return;
            menuSeen = menu;
            inside(menu);
            if (menu->isVisible())
                QTest::keyClick(menu, Qt::Key_Escape);
        });
    }

    void rightClickPicture()
    {
        QTest::mouseClick(form->windowHandle(), Qt::RightButton, Qt::NoModifier,
                          form->Image1->mapTo(form.get(), QPoint(250, 250)));
    }

    const CompositionMenu* ours() const { return &form->compositionMenu(); }

    QMenu* menuSeen = nullptr;
};

TEST_F(CompositionMenuTest, ARightClickOnThePictureOffersTheCommandsNamedAndWithTheirKeys)
{
    click(form->Button1);
    std::vector<MenuItem> items;
    bool itemChosen = false;
    whenMenuOpens([&](QMenu* menu) {
        items = itemsOf(menu);
        itemChosen = QTest::qWaitFor([menu] { return menu->activeAction() != nullptr; }, 200);
    });
    rightClickPicture();
    ASSERT_EQ(menuSeen, ours());
    EXPECT_FALSE(itemChosen) << "opened by the mouse, the menu chose an item of its own accord";
    const std::vector<MenuItem> expected = {
        {"&Open…", "Open…", true, {"Ctrl+O"}},
        {"Open Rece&nt", "Open Recent", true, {}},
        {"New Co&mposition", "New Composition", true, {"Ctrl+N"}},
        {"&Save Composition", "Save Composition", true, {"Ctrl+S"}},
        {"Save Composition &As…", "Save Composition As…", true, {"Ctrl+Shift+S"}},
        {"&Copy Picture", "Copy Picture", true, {"Ctrl+C"}},
        {"&Export Picture As…", "Export Picture As…", true, {"Ctrl+Shift+E"}},
        {"&Undo New Rect#0", "Undo New Rect#0", true, {"Ctrl+Z"}},
        {"&Redo", "Redo", false, {"Ctrl+Shift+Z", "Ctrl+Y"}},
        {"&Duplicate Rectangle", "Duplicate Rectangle", true, {"Ctrl+D"}},
        // The only rectangle is at both ends of the drawing order.
        {"Br&ing Forward", "Bring Forward", false, {"Ctrl+]", "Ctrl+PgUp"}},
        {"Send Back&ward", "Send Backward", false, {"Ctrl+[", "Ctrl+PgDown"}},
        {"Brin&g to Front", "Bring to Front", false, {"Ctrl+Shift+]", "Ctrl+Shift+PgUp"}},
        {"Send to Bac&k", "Send to Back", false, {"Ctrl+Shift+[", "Ctrl+Shift+PgDown"}},
        {"Swa&p Colors", "Swap Colors", true, {"Ctrl+Shift+X"}},
        {"S&how Gradients While Editing", "Show Gradients While Editing", true, {"Ctrl+G"}},
        {"&From Color…", "From Color…", true, {}},
        {"&To Color…", "To Color…", true, {}},
        {"&Back Color…", "Back Color…", true, {}},
    };
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].text, expected[i].text);
        EXPECT_EQ(items[i].spoken, expected[i].spoken);
        EXPECT_EQ(items[i].enabled, expected[i].enabled) << expected[i].text;
        // The platform's own keys for the command come as well.
        EXPECT_THAT(items[i].keys, ::testing::IsSupersetOf(expected[i].keys)) << expected[i].text;
    }
    EXPECT_EQ(document().RectCount(), 1);
}

// A letter chooses one item only: no two items of the menu share theirs.
TEST_F(CompositionMenuTest, EveryItemHasALetterOfItsOwn)
{
    std::map<QChar, QString> owners;
    for (const QAction* action : ours()->actions()) {
        if (action->isSeparator())
            continue;
        const QString text = action->text();
        const qsizetype marker = QString(text).replace(QStringLiteral("&&"), QStringLiteral("__")).indexOf(u'&');
        ASSERT_GE(marker, 0) << text.toStdString() << " has no letter";
        const QChar letter = text.at(marker + 1).toLower();
        const auto [owner, added] = owners.emplace(letter, text);
        EXPECT_TRUE(added) << text.toStdString() << " and " << owner->second.toStdString() << " share the letter";
    }
}

struct KeyboardCase {
    const char* name;
    std::function<QWidget*(TForm1&)> focus;
    bool shiftF10;  // else the Menu key, which X11 delivers as a context menu event
};

void PrintTo(const KeyboardCase& c, std::ostream* out)
{
    *out << c.name;
}

class KeyboardMenu : public CompositionMenuTest, public ::testing::WithParamInterface<KeyboardCase> {};

// Opened from the keyboard and worked with the keyboard alone: the menu
// opens with its first item active, Down moves to another and Return runs it.
TEST_P(KeyboardMenu, OpensAndRunsUndoWithoutTheMouse)
{
    click(form->Button1);
    QWidget* control = GetParam().focus(*form);
    control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(control->hasFocus());
    const QAction* activeOnOpen = nullptr;
    whenMenuOpens([this, &activeOnOpen](QMenu* menu) {
        EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->activeAction() != nullptr; }));
        activeOnOpen = menu->activeAction();
        // From Open… down to Undo, past the entries that can be chosen.
        QList<QAction*> choosable;
        for (QAction* action : menu->actions())
            if (!action->isSeparator() && action->isEnabled())
                choosable.append(action);
        for (qsizetype i = 0; i < choosable.indexOf(ours()->undoAction()); ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    if (GetParam().shiftF10) {
        QTest::keyClick(control, Qt::Key_F10, Qt::ShiftModifier);
    } else {
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(2, 2), control->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(control, &menuKey);
    }
    EXPECT_EQ(menuSeen, ours());
    EXPECT_EQ(activeOnOpen, ours()->openAction());
    EXPECT_EQ(document().RectCount(), 0) << "Undo did not take back New";
}

const std::vector<KeyboardCase> keyboardCases = {
    {"Shift+F10 in the list", [](TForm1& f) -> QWidget* { return f.ComboBox1; }, true},
    {"Shift+F10 in the X box", [](TForm1& f) -> QWidget* { return f.SpinEdit1; }, true},
    {"Shift+F10 on a button", [](TForm1& f) -> QWidget* { return f.Button3; }, true},
    {"the Menu key in the list", [](TForm1& f) -> QWidget* { return f.ComboBox1; }, false},
    {"the Menu key in the H box", [](TForm1& f) -> QWidget* { return f.SpinEdit4; }, false},
};

INSTANTIATE_TEST_SUITE_P(Controls, KeyboardMenu, ::testing::ValuesIn(keyboardCases));

struct ColorItemCase {
    Qt::Key mnemonic;
    TColor preset;
    TColor chosen;
    std::function<TColor(const TForm1&)> result;
};

// The colour labels take no focus; the menu is the keyboard's way to them.
// Their items run what a click runs, and leave a typed value as a click does.
TEST_F(CompositionMenuTest, ColorItemsChooseTheColorsOfTheLabels)
{
    const std::vector<ColorItemCase> cases = {
        {Qt::Key_F, 0x000000, 0x00FF00, [](const TForm1& f) { return f.document().RectTable()[0].FromColor; }},
        {Qt::Key_T, 0xFFFFFF, 0x123456, [](const TForm1& f) { return f.document().RectTable()[0].ToColor; }},
        {Qt::Key_B, 0x000000, 0x0000FF, [](const TForm1& f) { return f.document().BackColor(); }},
    };
    click(form->Button1);
    typeInto(form->SpinEdit1, QStringLiteral("700"));
    for (const ColorItemCase& c : cases) {
        const std::string item = QKeySequence(c.mnemonic).toString().toStdString();
        // The offscreen platform leaves the closed menu the active window.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == form.get(); })) << item;
        dialogs.colorAnswers.push_back(c.chosen);
        dialogs.colorPresets.clear();
        whenMenuOpens([&c](QMenu* menu) { QTest::keyClick(menu, c.mnemonic); });
        QTest::keyClick(form->SpinEdit1, Qt::Key_F10, Qt::ShiftModifier);
        EXPECT_EQ(menuSeen, ours()) << item;
        EXPECT_EQ(dialogs.colorPresets, std::vector<TColor>{c.preset}) << item;
        EXPECT_EQ(c.result(*form), c.chosen) << item;
        EXPECT_EQ(form->SpinEdit1->text(), QStringLiteral("700")) << item;
    }
}

// From and To colour the selected rectangle: the menu offers them only while
// one is selected, also when undo brings the selection back. Back Color is
// always there.
TEST_F(CompositionMenuTest, RecordColorItemsAreOfferedWhileARectangleIsSelected)
{
    using Offer = std::array<bool, 3>;  // From, To, Back
    const auto offered = [this] {
        return Offer{ours()->fromColorAction()->isEnabled(), ours()->toColorAction()->isEnabled(),
                     ours()->backColorAction()->isEnabled()};
    };
    EXPECT_EQ(offered(), (Offer{false, false, true})) << "at start";
    click(form->Button1);
    EXPECT_EQ(offered(), (Offer{true, true, true})) << "after New";
    dialogs.messageAnswers.push_back(QMessageBox::Yes);  // "Are you sure?"
    click(form->Button2);
    EXPECT_EQ(offered(), (Offer{false, false, true})) << "after Remove";
    ours()->undoAction()->trigger();
    EXPECT_EQ(offered(), (Offer{true, true, true})) << "after undoing Remove";
    ours()->undoAction()->trigger();
    EXPECT_EQ(offered(), (Offer{false, false, true})) << "after undoing New";

    // The item's letter runs nothing while it is not offered.
    whenMenuOpens([](QMenu* menu) { QTest::keyClick(menu, Qt::Key_F); });
    QTest::keyClick(form->ComboBox1, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(menuSeen, ours());
    EXPECT_TRUE(dialogs.colorPresets.empty());
}

// The window's keys reach it from inside a box, which takes no Ctrl+O or
// Ctrl+Shift+S of its own.
TEST_F(CompositionMenuTest, OpenAndSaveAsKeysWorkWhileTypingInABox)
{
    click(form->Button1);
    typeInto(form->SpinEdit2, QStringLiteral("12"));
    dialogs.messageAnswers.push_back(QMessageBox::No);  // opening asks about the unsaved composition first
    dialogs.fileAnswers.push_back(std::nullopt);
    QTest::keyClick(form->SpinEdit2, Qt::Key_O, Qt::ControlModifier);
    dialogs.fileAnswers.push_back(std::nullopt);
    QTest::keyClick(form->SpinEdit2, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(dialogs.fileRequests.size(), 2u);
    EXPECT_EQ(dialogs.fileRequests[0].purpose, FileDialogRequest::Purpose::Open);
    EXPECT_EQ(dialogs.fileRequests[1].purpose, FileDialogRequest::Purpose::Save);
    EXPECT_EQ(form->SpinEdit2->text(), QStringLiteral("12"));
}

}  // namespace
