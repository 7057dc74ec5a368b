/*
 * Drives the main window through a fixture that has Qt's accessibility switched on and every
 * accessibility event recorded, then checks what a screen reader would get: the names, roles,
 * descriptions and values of controls, the events told as the user acts, and the edits and presses
 * made through the accessibility interfaces. Each test performs user actions through the fixture,
 * queues answers for any dialogs those actions open, and compares the spoken text or the recorded
 * events with the cases in its table. The event list is shared by all tests, so a test counts from
 * its size taken just before acting. Two plain tests at the end check PictureDescription and
 * ColorInWords on their own.
 */
#include "app/screen_reader_texts.h"
#include "render/fills.h"
#include "support/picture_compare.h"
#include "support/qt_test_application.h"
#include "support/window_fixture.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// What Qt told the assistive tools: the kind of event, about which object,
// and the value a value change carries.
struct ToldEvent {
    QAccessible::Event type;
    // The tests only compare this pointer by address, as the filters below do.
    QObject* object;
    // The child index the event names. The context-menu test matches 0 to tell the menu's first
    // item from the menu itself.
    int child;
    // Set only for ValueChanged events and left empty for all others.
    QVariant value;
};

// Built on the first call and kept until program exit. recordEvent appends to it and the tests
// read slices of it, starting from a size they saved earlier.
std::vector<ToldEvent>& toldEvents()
{
    static std::vector<ToldEvent> events;
    return events;
}

// Asks for the event's interface first, as the desktop's bridge does, so an
// interface created too early (before the window's own) would show here.
void recordEvent(QAccessibleEvent* event)
{
    if (event->type() != QAccessible::ObjectDestroyed)
        event->accessibleInterface();
    QVariant value;
    // Only a ValueChanged event carries a value, and this type check is what makes the cast below
    // valid.
    if (event->type() == QAccessible::ValueChanged)
        value = static_cast<QAccessibleValueChangeEvent*>(event)->value();
    toldEvents().push_back({event->type(), event->object(), event->child(), value});
}

// Qt tells assistive tools of changes only while one listens, and the
// offscreen platform has none: the tests switch its accessibility on and
// listen themselves, before the window exists, as a screen reader running
// from the start would.
class Accessibility : public WindowFixture {
protected:
    void SetUp() override
    {
        // Qt's list of activation observers and the list of events are then
        // made before the application object and outlive it: Qt's clean-up
        // of accessibility, which runs when the application object dies at
        // exit, empties the one, and events told meanwhile go to the other.
        toldEvents().clear();
        // The observer lives only for this block, so it is removed again before it goes out of
        // scope.
        struct NoObserver : QAccessible::ActivationObserver {
            void accessibilityActiveChanged(bool) override {}
        } observer;
        QAccessible::installActivationObserver(&observer);
        QAccessible::removeActivationObserver(&observer);
        EnsureQtApplication();
        // The static lambda runs once per process. The update handler and the platform's
        // accessibility switch stay on for every later test and every rebuilt window.
        static const bool listening = [] {
            QAccessible::installUpdateHandler(recordEvent);
            QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
            return true;
        }();
        // If the platform did not switch accessibility on, isActive is false and the test stops
        // here, before the window is built.
        ASSERT_TRUE(listening && QAccessible::isActive());
        WindowFixture::SetUp();
    }

    // The values of the value changes told about `object` since `from`.
    static std::vector<int> valuesToldSince(std::size_t from, QObject* object)
    {
        std::vector<int> values;
        // Events are scanned from index from in the order Qt told them, so the result keeps that
        // order, which ValuesSetByCodeAreToldAsValueChanges compares as a sequence.
        for (std::size_t i = from; i < toldEvents().size(); ++i)
            if (toldEvents()[i].type == QAccessible::ValueChanged && toldEvents()[i].object == object)
                values.push_back(toldEvents()[i].value.toInt());
        return values;
    }

    // Reports whether any event of the given type about the object was told at or after index
    // from.
    static bool toldSince(std::size_t from, QObject* object, QAccessible::Event type)
    {
        for (std::size_t i = from; i < toldEvents().size(); ++i)
            if (toldEvents()[i].type == type && toldEvents()[i].object == object)
                return true;
        return false;
    }

    // Runs the actions in order through the fixture's perform, with no checks between them.
    void performAll(const std::vector<UserAction>& actions)
    {
        for (const UserAction& action : actions)
            perform(action);
    }
};

QAccessibleInterface* accessible(QObject* control)
{
    return QAccessible::queryAccessibleInterface(control);
}

// Expects the control to have an interface; the text kind defaults to the accessible name.
std::string spoken(QObject* control, QAccessible::Text text = QAccessible::Name)
{
    return accessible(control)->text(text).toStdString();
}

// Builds the text a colour label is expected to speak. For example, To with 0x00FF80 gives To: red
// 128, green 255, blue 0, because SplitColor takes red from the low byte.
std::string colorWords(const char* caption, TColor color)
{
    const ColorChannels c = SplitColor(color);
    return std::string(caption) + ": red " + std::to_string(c.Red) + ", green " + std::to_string(c.Green) +
           ", blue " + std::to_string(c.Blue);
}

struct SpokenCase {
    // Only a label printed on failure; widget is what is queried.
    const char* control;
    QWidget* widget;
    std::string name;
    QAccessible::Role role;
};

TEST_F(Accessibility, EveryControlHasTheNameAndRoleAScreenReaderSpeaks)
{
    TForm1& f = *form;
    std::vector<SpokenCase> cases = {
        {"Form1", &f, "Veltrane V1.0", QAccessible::Window},
        {"Image1", f.Image1, "Picture", QAccessible::Graphic},
        {"Label10", f.Label10, "Back Color: red 0, green 0, blue 0", QAccessible::StaticText},
        {"ComboBox1", f.ComboBox1, "Rectangles", QAccessible::ComboBox},
        {"Button1", f.Button1, "New", QAccessible::Button},
        {"Button2", f.Button2, "Remove", QAccessible::Button},
        {"GroupBox1", f.GroupBox1, "Rect #", QAccessible::Grouping},
        {"Label2", f.Label2, "X:", QAccessible::StaticText},
        {"Label3", f.Label3, "Y:", QAccessible::StaticText},
        {"Label4", f.Label4, "W:", QAccessible::StaticText},
        {"Label5", f.Label5, "H:", QAccessible::StaticText},
        {"Label6", f.Label6, "From", QAccessible::StaticText},
        {"Label7", f.Label7, "To", QAccessible::StaticText},
        {"SpinEdit1", f.SpinEdit1, "X", QAccessible::SpinBox},
        {"SpinEdit2", f.SpinEdit2, "Y", QAccessible::SpinBox},
        {"Button5", f.Button5, "Render This", QAccessible::Button},
        {"RadioGroup1", f.RadioGroup1, "Style", QAccessible::Grouping},
        {"SpinEdit3", f.SpinEdit3, "W", QAccessible::SpinBox},
        {"SpinEdit4", f.SpinEdit4, "H", QAccessible::SpinBox},
        {"Button3", f.Button3, "Test Render", QAccessible::Button},
        {"Button4", f.Button4, "Save", QAccessible::Button},
        {"Button6", f.Button6, "Render to Memory", QAccessible::Button},
        {"Button7", f.Button7, "Close", QAccessible::Button},
        {"Button8", f.Button8, "Show Memory Image", QAccessible::Button},
    };
    // The radio items are checked against StyleItemTexts, the same table the window's items use,
    // in style order.
    for (int i = 0; i < GradientStyleCount; ++i)
        cases.push_back({"style item", f.RadioGroup1->item(i), std::string(StyleItemTexts[i]), QAccessible::RadioButton});
    for (const SpokenCase& c : cases) {
        QAccessibleInterface* node = accessible(c.widget);
        // ASSERT stops at the first control with no interface, since its name and role could not
        // be read.
        ASSERT_NE(node, nullptr) << c.control;
        EXPECT_EQ(node->text(QAccessible::Name).toStdString(), c.name) << c.control;
        EXPECT_EQ(node->role(), c.role) << c.control;
    }
}

struct StyleWordsCase {
    int style;
    // Fragments that must each appear somewhere in the description, not the whole text.
    std::vector<std::string> words;
};

// The captions show the lines' direction by a sign only; the description
// says it in words.
TEST_F(Accessibility, StyleItemsDescribeTheirLinesInWords)
{
    // The Horizontal style draws vertical lines, as RenderRect's Horizontal case runs each line
    // from Top to Bottom at one column; Vertical is the reverse.
    const std::vector<StyleWordsCase> cases = {
        {Horizontal, {"Vertical lines", "From at the left"}},
        {Vertical, {"Horizontal lines", "From at the top"}},
        {Diamond1, {"down to the right", "top-left and bottom-right corners", "From on the right"}},
        {Diamond2, {"down to the left", "top-right and bottom-left corners", "From on the left"}},
        {Diagonal1, {"45 degrees", "down to the right", "From in the top-right corner"}},
        {Diagonal2, {"45 degrees", "down to the left", "To in the top-left corner"}},
    };
    for (const StyleWordsCase& c : cases) {
        const std::string description = spoken(form->RadioGroup1->item(c.style), QAccessible::Description);
        for (const std::string& word : c.words)
            EXPECT_NE(description.find(word), std::string::npos) << StyleItemTexts[c.style] << ": " << description;
    }
}

struct ListStep {
    const char* name;
    UserAction action;
    DialogAnswers answers;
    // The combo box's expected accessible value after the step.
    std::string value;
};

// Orca speaks a combo box by its name and then its value: "Rectangles,
// combo box, Rect#1".
TEST_F(Accessibility, TheListKeepsItsNameAndSpeaksTheSelectedEntryAsItsValue)
{
    // After Remove the expected value is empty, even though one of the two entries remains.
    const std::vector<ListStep> steps = {
        {"New", act(ActionKind::ClickNew), {}, "Rect#0"},
        {"New again", act(ActionKind::ClickNew), {}, "Rect#1"},
        {"the first entry chosen", act(ActionKind::ChooseEntry, 0), {}, "Rect#0"},
        {"Remove", act(ActionKind::ClickRemove), {.messages = {QMessageBox::Yes}}, ""},
    };
    QAccessibleInterface* list = accessible(form->ComboBox1);
    // Must exist, because the loop reads the whole text through it.
    ASSERT_NE(list->textInterface(), nullptr);
    for (const ListStep& step : steps) {
        dialogs.queue(step.answers);
        perform(step.action);
        EXPECT_EQ(list->text(QAccessible::Name).toStdString(), "Rectangles") << step.name;
        EXPECT_EQ(list->text(QAccessible::Value).toStdString(), step.value) << step.name;
        // text(0, -1) reads from the start to the end, so it must equal the Value text.
        EXPECT_EQ(list->textInterface()->text(0, -1).toStdString(), step.value) << step.name;
    }
    // The entries are its child, as the drop-down shows them.
    ASSERT_EQ(list->childCount(), 1);
    // The combo box exposes exactly one child, its drop-down view.
    EXPECT_EQ(list->child(0)->object(), static_cast<QObject*>(form->ComboBox1->view()));
}

struct TypedValueCase {
    // Keys typed into X. text is what the box then shows, and value is what its value interface
    // reports.
    QString keys;
    QString text;
    int value;
};

TEST_F(Accessibility, NumberBoxesAreSpinButtonsWhoseValueIsWhatTheirTextReads)
{
    for (SpinEdit* box : {form->SpinEdit1, form->SpinEdit2, form->SpinEdit3, form->SpinEdit4}) {
        QAccessibleInterface* node = accessible(box);
        EXPECT_EQ(node->role(), QAccessible::SpinBox) << spoken(box);
        ASSERT_NE(node->valueInterface(), nullptr) << spoken(box);
        // The range 0 to 500 is the limit that later tests see values clamped to, for example 900
        // becoming 500.
        EXPECT_EQ(node->valueInterface()->minimumValue().toInt(), 0) << spoken(box);
        EXPECT_EQ(node->valueInterface()->maximumValue().toInt(), 500) << spoken(box);
        EXPECT_EQ(node->valueInterface()->minimumStepSize().toInt(), 1) << spoken(box);
        EXPECT_NE(node->textInterface(), nullptr) << spoken(box);
        EXPECT_NE(node->editableTextInterface(), nullptr) << spoken(box);
        EXPECT_TRUE(node->state().editable && node->state().focusable) << spoken(box);
        EXPECT_NE(spoken(box, QAccessible::Description).find("0 to 500"), std::string::npos) << spoken(box);
    }

    // While the user types, the value is the text as read, not yet clamped.
    const std::vector<TypedValueCase> cases = {
        {"700", "700", 700}, {"-5", "-5", -5}, {"\b", "", 0}, {"42", "42", 42}, {"+", "+", 0},
    };
    // New first, so that X edits a selected record.
    perform(act(ActionKind::ClickNew));
    QAccessibleInterface* x = accessible(form->SpinEdit1);
    for (const TypedValueCase& c : cases) {
        // A lone backspace leaves empty text, and a lone plus sign is not a number either; both
        // read as value 0.
        perform(typed(BoxX, c.keys));
        EXPECT_EQ(x->valueInterface()->currentValue().toInt(), c.value) << c.text.toStdString();
        EXPECT_EQ(x->text(QAccessible::Value), c.text);
        EXPECT_EQ(x->textInterface()->text(0, -1), c.text);
        EXPECT_EQ(x->textInterface()->characterCount(), c.text.size());
    }
}

struct ScreenReaderEditCase {
    const char* name;
    std::function<void(QAccessibleInterface&)> edit;
    QString text;
    // Expected Left of record 0 after the edit.
    std::int32_t left;
    // The running total of keyRefused signals, because the spy is never cleared between cases.
    int refusals;
};

// A screen reader's changes are the user's: clamped and written into the
// record as an arrow or typing would, refused where typing is refused.
TEST_F(Accessibility, AScreenReaderSetsStepsAndEditsABoxAsTheUserWould)
{
    const QString press = QAccessibleActionInterface::pressAction();
    // The cases run in order on one box, each starting from the text the previous one left. 12.6
    // rounds to 13, huge or NaN values clamp to 0 or 500. From 75, inserting 7x at 2 is refused
    // whole, inserting 0 gives 750, and deleting the first character then gives 50.
    const std::vector<ScreenReaderEditCase> cases = {
        {"value 120", [](QAccessibleInterface& box) { box.valueInterface()->setCurrentValue(120); }, "120", 120, 0},
        {"value 900", [](QAccessibleInterface& box) { box.valueInterface()->setCurrentValue(900); }, "500", 500, 0},
        {"value 12.6", [](QAccessibleInterface& box) { box.valueInterface()->setCurrentValue(12.6); }, "13", 13, 0},
        {"value -1e300", [](QAccessibleInterface& box) { box.valueInterface()->setCurrentValue(-1e300); }, "0", 0, 0},
        {"not a number",
         [](QAccessibleInterface& box) { box.valueInterface()->setCurrentValue(std::numeric_limits<double>::quiet_NaN()); },
         "0", 0, 0},
        {"value 1e300", [](QAccessibleInterface& box) { box.valueInterface()->setCurrentValue(1e300); }, "500", 500, 0},
        {"step up at the top",
         [](QAccessibleInterface& box) { box.actionInterface()->doAction(QAccessibleActionInterface::increaseAction()); },
         "500", 500, 0},
        {"step down",
         [](QAccessibleInterface& box) { box.actionInterface()->doAction(QAccessibleActionInterface::decreaseAction()); },
         "499", 499, 0},
        {"text replaced", [](QAccessibleInterface& box) { box.editableTextInterface()->replaceText(0, 3, "75"); },
         "75", 75, 0},
        {"a letter inserted", [](QAccessibleInterface& box) { box.editableTextInterface()->insertText(2, "7x"); },
         "75", 75, 1},
        {"a digit inserted", [](QAccessibleInterface& box) { box.editableTextInterface()->insertText(2, "0"); },
         "750", 750, 1},
        {"a character deleted", [](QAccessibleInterface& box) { box.editableTextInterface()->deleteText(0, 1); },
         "50", 50, 1},
    };
    perform(act(ActionKind::ClickNew));
    QAccessibleInterface* x = accessible(form->SpinEdit1);
    ASSERT_NE(x->valueInterface(), nullptr);
    ASSERT_NE(x->editableTextInterface(), nullptr);
    // Increase must be offered and press must not: a box is stepped, not pressed.
    EXPECT_TRUE(x->actionInterface()->actionNames().contains(QAccessibleActionInterface::increaseAction()));
    EXPECT_FALSE(x->actionInterface()->actionNames().contains(press));
    QSignalSpy refusals(form->SpinEdit1, &SpinEdit::keyRefused);
    for (const ScreenReaderEditCase& c : cases) {
        c.edit(*x);
        EXPECT_EQ(form->SpinEdit1->text(), c.text) << c.name;
        EXPECT_EQ(document().RectTable()[0].Left, c.left) << c.name;
        // Right stays 50 past Left, so moving X keeps the width that New gave the record.
        EXPECT_EQ(document().RectTable()[0].Right, c.left + 50) << c.name;
        EXPECT_EQ(refusals.size(), c.refusals) << c.name;
    }
}

struct PressCase {
    const char* name;
    ColorLabel* label;
    // The colour the dialog is expected to open with. chosen is the answer queued for it, and
    // result reads where that choice should land.
    TColor preset;
    TColor chosen;
    std::function<TColor()> result;
};

// Pressing a colour label from a screen reader opens the colour dialog as a
// click does; like a click it leaves the focus and a typed value alone.
TEST_F(Accessibility, ColorLabelsCanBePressedToChooseTheirColor)
{
    perform(act(ActionKind::ClickNew));
    // 700 is above the box's 500 limit, so a press that moved the focus out of X would show up as
    // the text turning into 500.
    perform(typed(BoxX, "700"));
    const std::vector<PressCase> cases = {
        {"From", form->Label6, 0x000000, 0x00FF80, [this] { return document().RectTable()[0].FromColor; }},
        {"To", form->Label7, 0xFFFFFF, 0x123456, [this] { return document().RectTable()[0].ToColor; }},
        {"Back Color", form->Label10, 0x000000, 0x0000FF, [this] { return form->document().BackColor(); }},
    };
    for (const PressCase& c : cases) {
        QAccessibleActionInterface* actions = accessible(c.label)->actionInterface();
        ASSERT_NE(actions, nullptr) << c.name;
        ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction())) << c.name;
        dialogs.colorAnswers.push_back(c.chosen);
        // Presets are cleared before each press, so colorPresets holds only what this dialog
        // opened with.
        dialogs.colorPresets.clear();
        actions->doAction(QAccessibleActionInterface::pressAction());
        // The dialog may open later from the event loop, so the test waits until the queued answer
        // has been taken.
        ASSERT_TRUE(QTest::qWaitFor([this] { return dialogs.colorAnswers.empty(); })) << c.name << ": no dialog";
        EXPECT_EQ(dialogs.colorPresets, std::vector<TColor>{c.preset}) << c.name;
        EXPECT_EQ(c.result(), c.chosen) << c.name;
        EXPECT_EQ(QApplication::focusWidget(), form->SpinEdit1) << c.name;
        EXPECT_EQ(form->SpinEdit1->text(), QStringLiteral("700")) << c.name;
    }
}

// As a click cannot reach the window behind a dialog, neither can a press.
TEST_F(Accessibility, AColorLabelPressedBehindADialogDoesNothing)
{
    perform(act(ActionKind::ClickNew));
    QDialog blocking(form.get());
    blocking.setWindowModality(Qt::ApplicationModal);
    blocking.show();
    // ApplicationModal makes the dialog the active modal widget, which is confirmed here before
    // the press.
    ASSERT_EQ(QApplication::activeModalWidget(), &blocking);
    accessible(form->Label6)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Lets any queued dialog opening run before the test checks that no colour dialog was shown.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.colorPresets.empty());
    blocking.hide();
}

// Shift+F10 in a box: once the menu is up, its first item has the focus, and
// a screen reader is told so before any key is pressed in the menu.
TEST_F(Accessibility, TheContextMenuTellsThatItsFirstItemHasTheFocus)
{
    perform(act(ActionKind::ClickNew));
    form->SpinEdit1->setFocus(Qt::TabFocusReason);
    const std::size_t before = toldEvents().size();
    QWidget* menu = nullptr;
    bool toldBeforeAnyKey = false;
    // The timer fires while the event loop runs with the menu open, so the lambda finds the popup,
    // waits for the focus event on its child 0, and only then presses a key.
    QTimer::singleShot(0, form.get(), [&] {
        menu = QApplication::activePopupWidget();
        toldBeforeAnyKey = QTest::qWaitFor([&] {
            return std::any_of(toldEvents().begin() + static_cast<std::ptrdiff_t>(before), toldEvents().end(),
                               [menu](const ToldEvent& told) {
                                   return told.type == QAccessible::Focus && told.object == menu && told.child == 0;
                               });
        });
        // Escape closes the menu, so the Shift+F10 key click can return.
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    QTest::keyClick(form->SpinEdit1, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_NE(menu, nullptr) << "no menu opened";
    EXPECT_TRUE(toldBeforeAnyKey);
    // The first item's name includes its ellipsis.
    EXPECT_EQ(accessible(menu)->child(0)->text(QAccessible::Name), QStringLiteral("Open…"));
}

struct SelectionStep {
    const char* name;
    UserAction action;
    DialogAnswers answers;
    std::string from;
    std::string to;
    // Whether From and To give a description other than the none-selected text.
    bool described;
    // Whether a name change of To was told during the step.
    bool toRenamed;
};

// From and To stand for the selected rectangle's colours: with none
// selected they keep showing a colour, but say that none is selected.
TEST_F(Accessibility, FromAndToSpeakAColorOnlyWhileARectangleIsSelected)
{
    const std::string none = "No rectangle selected";
    // Choosing 0x0000FF speaks red 255, as red sits in the low byte. After Remove the names fall
    // back to the bare captions, and a later Back Color choice leaves To's name untold.
    const std::vector<SelectionStep> steps = {
        {"New", act(ActionKind::ClickNew), {}, "From: red 0, green 0, blue 0", "To: red 255, green 255, blue 255",
         true, true},
        {"To chosen", act(ActionKind::ClickTo), {.colors = {0x0000FF}}, "From: red 0, green 0, blue 0",
         "To: red 255, green 0, blue 0", true, true},
        {"Remove", act(ActionKind::ClickRemove), {.messages = {QMessageBox::Yes}}, "From", "To", false, true},
        {"Back Color chosen", act(ActionKind::ClickBackColor), {.colors = {0x00FF00}}, "From", "To", false, false},
    };
    EXPECT_EQ(spoken(form->Label6), "From");
    EXPECT_EQ(spoken(form->Label6, QAccessible::Description), none);
    for (const SelectionStep& step : steps) {
        const std::size_t before = toldEvents().size();
        dialogs.queue(step.answers);
        perform(step.action);
        EXPECT_EQ(spoken(form->Label6), step.from) << step.name;
        EXPECT_EQ(spoken(form->Label7), step.to) << step.name;
        for (ColorLabel* label : {form->Label6, form->Label7})
            EXPECT_EQ(spoken(label, QAccessible::Description) != none, step.described) << step.name;
        EXPECT_EQ(toldSince(before, form->Label7, QAccessible::NameChanged), step.toRenamed) << step.name;
    }
    EXPECT_EQ(spoken(form->Label10), "Back Color: red 0, green 255, blue 0");
}

struct PictureStep {
    const char* name;
    UserAction action;
    DialogAnswers answers;
    std::string description;
};

TEST_F(Accessibility, ThePictureSaysWhatItShows)
{
    // Test Render and Render to Memory each show a message, answered OK from this queue.
    const DialogAnswers done = {.messages = {QMessageBox::Ok}};
    // The record after X 120, Diamond 1 and From 0xFF901E. That colour has no name, so it is
    // spoken in hex with red first, #1E90FF.
    const std::string first = "Rect#0 selected: at 120, 0, 50 by 50, Diamond 1, from #1E90FF to white.";
    const std::vector<PictureStep> steps = {
        {"New", act(ActionKind::ClickNew), {},
         "Outline of 1 rectangle. Rect#0 selected: at 0, 0, 50 by 50, Horizontal, from black to white."},
        {"X typed", typed(BoxX, "120"), {},
         "Outline of 1 rectangle. Rect#0 selected: at 120, 0, 50 by 50, Horizontal, from black to white."},
        {"Diamond 1", act(ActionKind::ClickStyle, Diamond1), {},
         "Outline of 1 rectangle. Rect#0 selected: at 120, 0, 50 by 50, Diamond 1, from black to white."},
        {"From chosen", act(ActionKind::ClickFrom), {.colors = {0xFF901E}}, "Outline of 1 rectangle. " + first},
        {"New again", act(ActionKind::ClickNew), {},
         "Outlines of 2 rectangles. Rect#1 selected: at 0, 0, 50 by 50, Horizontal, from black to white."},
        {"Test Render", act(ActionKind::ClickTestRender), done,
         "Test render of 2 rectangles. Rect#1 selected: at 0, 0, 50 by 50, Horizontal, from black to white."},
        {"first chosen", act(ActionKind::ChooseEntry, 0), {}, "Outlines of 2 rectangles. " + first},
        {"Render This", act(ActionKind::ClickRenderThis), {}, "Render of one rectangle, of 2 rectangles. " + first},
        {"Render to Memory", act(ActionKind::ClickRenderToMemory), done, "The memory image; 2 rectangles. " + first},
        {"Remove", act(ActionKind::ClickRemove), {.messages = {QMessageBox::Yes}},
         "The memory image; 1 rectangle. None selected."},
        {"Back Color", act(ActionKind::ClickBackColor), {.colors = {0x808080}},
         "Outline of 1 rectangle. None selected."},
        {"Show Memory Image", act(ActionKind::ClickShowMemory), {}, "The memory image; 1 rectangle. None selected."},
    };
    EXPECT_EQ(spoken(form->Image1, QAccessible::Description), "No rectangles.");
    for (const PictureStep& step : steps) {
        const std::size_t before = toldEvents().size();
        dialogs.queue(step.answers);
        perform(step.action);
        EXPECT_EQ(spoken(form->Image1, QAccessible::Description), step.description) << step.name;
        EXPECT_TRUE(toldSince(before, form->Image1, QAccessible::DescriptionChanged)) << step.name;
    }
    // Every queued answer must be taken, which shows that each expected dialog really opened.
    EXPECT_TRUE(dialogs.messageAnswers.empty() && dialogs.colorAnswers.empty()) << "unused answers";
}

struct AnnouncedCase {
    const char* name;
    // Setup actions whose events are not counted; only events told during actions are compared
    // with values.
    std::vector<UserAction> before;
    std::vector<UserAction> actions;
    int box;
    std::vector<int> values;
};

// What code sets in a box, the clamping when the focus leaves it among it,
// is told as a new value, so that Orca reads it when the user comes back.
// Typing is told by the text alone, or Orca would speak each key twice.
TEST_F(Accessibility, ValuesSetByCodeAreToldAsValueChanges)
{
    const UserAction fresh = act(ActionKind::ClickNew);
    // With -5 typed into H and then New, two values are told in order: 0 as H is clamped, then 50
    // for the new record's height.
    const std::vector<AnnouncedCase> cases = {
        {"700 typed into X, then Tab", {fresh}, {typed(BoxX, "700"), act(ActionKind::PressTab)}, BoxX, {500}},
        {"-5 typed into H, then New", {fresh}, {typed(BoxH, "-5"), fresh}, BoxH, {0, 50}},
        {"the Up key in W", {fresh}, {stepped(ActionKind::PressArrowKey, BoxW, 1)}, BoxW, {51}},
        {"the up arrow of Y", {fresh}, {stepped(ActionKind::ClickArrowButton, BoxY, 1)}, BoxY, {1}},
        {"a record with another X chosen", {fresh, typed(BoxX, "30"), fresh}, {act(ActionKind::ChooseEntry, 0)}, BoxX,
         {30}},
        {"Undo after leaving X", {fresh, typed(BoxX, "30"), act(ActionKind::PressTab)}, {act(ActionKind::Undo, 1)},
         BoxX, {0}},
    };
    for (const AnnouncedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The window is rebuilt for each case, but the event list is not cleared, so counting
        // starts from its current size.
        form.reset();
        WindowFixture::SetUp();
        performAll(c.before);
        const std::size_t before = toldEvents().size();
        performAll(c.actions);
        EXPECT_EQ(valuesToldSince(before, box(c.box)), c.values);
        // The value interface must agree with the box's own Value after the actions.
        EXPECT_EQ(accessible(box(c.box))->valueInterface()->currentValue().toInt(), box(c.box)->Value());
    }
}

struct TabStop {
    QWidget* control;
    std::string name;
    QAccessible::Role role;
    std::string value;
};

// What Orca reads at each stop of the Tab walk, with one rectangle, moved
// to X 20.
TEST_F(Accessibility, EveryStopOfTheTabWalkSpeaksItsNameRoleAndValue)
{
    TForm1& f = *form;
    perform(act(ActionKind::ClickNew));
    perform(typed(BoxX, "20"));
    const std::vector<TabStop> stops = {
        {f.Button1, "New", QAccessible::Button, ""},
        {f.Button2, "Remove", QAccessible::Button, ""},
        {f.SpinEdit1, "X", QAccessible::SpinBox, "20"},
        {f.SpinEdit2, "Y", QAccessible::SpinBox, "0"},
        {f.Button5, "Render This", QAccessible::Button, ""},
        {f.RadioGroup1->item(0), "Horizontal", QAccessible::RadioButton, ""},
        {f.SpinEdit3, "W", QAccessible::SpinBox, "50"},
        {f.SpinEdit4, "H", QAccessible::SpinBox, "50"},
        {f.Button3, "Test Render", QAccessible::Button, ""},
        {f.Button4, "Save", QAccessible::Button, ""},
        {f.Button6, "Render to Memory", QAccessible::Button, ""},
        {f.Button7, "Close", QAccessible::Button, ""},
        {f.Button8, "Show Memory Image", QAccessible::Button, ""},
        {f.ComboBox1, "Rectangles", QAccessible::ComboBox, "Rect#0"},
    };
    // The focus starts on the list, the last stop, so the first Tab lands on New and the walk ends
    // back at the list.
    f.ComboBox1->setFocus(Qt::TabFocusReason);
    for (const TabStop& stop : stops) {
        perform(act(ActionKind::PressTab));
        ASSERT_EQ(QApplication::focusWidget(), stop.control) << stop.name;
        QAccessibleInterface* focused = accessible(QApplication::focusWidget());
        EXPECT_TRUE(focused->state().focused) << stop.name;
        EXPECT_EQ(focused->text(QAccessible::Name).toStdString(), stop.name);
        EXPECT_EQ(focused->role(), stop.role) << stop.name;
        // Buttons and radio items have an empty value; boxes speak their number and the list its
        // selected entry.
        EXPECT_EQ(focused->text(QAccessible::Value).toStdString(), stop.value) << stop.name;
    }
}

// Anything a screen reader can reach (visible, in the tree under the window)
// has a name, so nothing is announced as an unnamed button or field.
void expectNamedTree(QAccessibleInterface* node, const std::string& path)
{
    // Invisible nodes and everything under them are skipped, since a screen reader does not reach
    // them.
    if (node->state().invisible)
        return;
    const std::string name = node->text(QAccessible::Name).toStdString();
    // Each path step is a class name with its parent's spoken name in brackets, so a failure shows
    // where the unnamed node sits.
    const std::string here = path + "/" + (node->object() ? node->object()->metaObject()->className() : "?");
    EXPECT_FALSE(name.empty()) << here << " has no accessible name";
    for (int i = 0; i < node->childCount(); ++i)
        expectNamedTree(node->child(i), here + "[" + name + "]");
}

TEST_F(Accessibility, NothingVisibleInTheWindowIsUnnamed)
{
    expectNamedTree(accessible(form.get()), "");
    // The arrows of the spin boxes are parts a screen reader lists as buttons.
    EXPECT_GT(accessible(form->SpinEdit1)->childCount(), 0);
}

struct ColorCase {
    const char* control;
    ColorLabel* label;
    TColor color;
    std::string name;
};

TEST_F(Accessibility, ColorLabelsSpeakTheColorTheyShow)
{
    perform(act(ActionKind::ClickNew));
    const std::vector<ColorCase> cases = {
        {"Label6", form->Label6, 0x0000FF, "From: red 255, green 0, blue 0"},
        {"Label7", form->Label7, 0x804020, "To: red 32, green 64, blue 128"},
        {"Label10", form->Label10, 0xFFFFFF, "Back Color: red 255, green 255, blue 255"},
        {"Label6 black", form->Label6, 0x000000, "From: red 0, green 0, blue 0"},
    };
    for (const ColorCase& c : cases) {
        // Set directly, without a dialog. 0x804020 splits into red 32, green 64, blue 128.
        form->ShowColorInLabel(c.label, c.color);
        EXPECT_EQ(spoken(c.label), c.name) << c.control;
        // The caption on screen stays as it was.
        EXPECT_EQ(c.label->text().toStdString(), c.name.substr(0, c.name.find(':'))) << c.control;
    }
}

TEST_F(Accessibility, ColorsChosenByTheUserAreSpoken)
{
    // Button1 is New, whose record runs from black to white.
    click(form->Button1);
    EXPECT_EQ(spoken(form->Label6), "From: red 0, green 0, blue 0");
    EXPECT_EQ(spoken(form->Label7), "To: red 255, green 255, blue 255");
    dialogs.colorAnswers.push_back(TColor{0x00FF80});
    click(form->Label7);
    EXPECT_EQ(spoken(form->Label7), "To: red 128, green 255, blue 0");
    dialogs.colorAnswers.push_back(TColor{0x123456});
    click(form->Label10);
    // 0x56 is 86, 0x34 is 52 and 0x12 is 18, red taken from the low byte.
    EXPECT_EQ(spoken(form->Label10), "Back Color: red 86, green 52, blue 18");
    EXPECT_TRUE(dialogs.colorAnswers.empty());
    // colorWords builds the same text the label speaks.
    EXPECT_EQ(colorWords("To", 0x00FF80), spoken(form->Label7));
}

// Keyboard only: Space presses buttons, Tab moves on (and brings a typed value
// into range), the arrow keys pick styles and list entries.
// While a drag moves a rectangle, nothing is told move by move: the picture
// tells the result once, at the release, and the boxes stay quiet.
TEST_F(Accessibility, ADragIsToldOnceAtTheRelease)
{
    perform(act(ActionKind::ClickNew));
    // Counts the matching events from index from, where toldSince only says whether one exists.
    const auto count = [this](std::size_t from, QObject* object, QAccessible::Event type) {
        return std::count_if(toldEvents().begin() + static_cast<std::ptrdiff_t>(from), toldEvents().end(),
                             [&](const ToldEvent& told) { return told.type == type && told.object == object; });
    };
    QWindow* window = form->windowHandle();
    const std::size_t before = toldEvents().size();
    QTest::mousePress(window, Qt::LeftButton, {}, onWindow(20, 20));
    // Five moves of 6 right and 4 down each end at 50, 40, where the release also happens.
    for (int step = 1; step <= 5; ++step)
        QTest::mouseMove(window, onWindow(20 + 6 * step, 20 + 4 * step));
    EXPECT_EQ(count(before, form->Image1, QAccessible::DescriptionChanged), 0);
    for (SpinEdit* box : {form->SpinEdit1, form->SpinEdit2})
        EXPECT_TRUE(valuesToldSince(before, box).empty());
    // The release is 30 right and 20 down of the press at 20, 20, so the rectangle at 0, 0 is
    // spoken at 30, 20.
    QTest::mouseRelease(window, Qt::LeftButton, {}, onWindow(50, 40));
    EXPECT_EQ(count(before, form->Image1, QAccessible::DescriptionChanged), 1);
    EXPECT_EQ(spoken(form->Image1, QAccessible::Description),
              "Outline of 1 rectangle. Rect#0 selected: at 30, 20, 50 by 50, Horizontal, from black to white.");
}

TEST_F(Accessibility, TheWindowWorksFromTheKeyboardAlone)
{
    TForm1& f = *form;
    // Keys go to whichever widget has the focus, as a keyboard user's keys would.
    auto press = [](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    };
    auto tabTo = [&](QWidget* control) {
        press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), control) << control->metaObject()->className();
    };
    auto type = [](const char* text) { QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(text)); };

    f.ComboBox1->setFocus(Qt::TabFocusReason);
    tabTo(f.Button1);
    press(Qt::Key_Space);
    // Two presses on New make two records and select the second, index 1.
    press(Qt::Key_Space);
    ASSERT_EQ(document().RectCount(), 2);
    EXPECT_EQ(f.ComboBox1->currentIndex(), 1);

    tabTo(f.Button2);
    tabTo(f.SpinEdit1);
    type("700");
    // Typing writes 700 to Left at once; the Tab out of X then clamps both the box and the record
    // to 500.
    EXPECT_EQ(document().RectTable()[1].Left, 700);
    tabTo(f.SpinEdit2);
    EXPECT_EQ(f.SpinEdit1->text(), QStringLiteral("500"));
    type("20");
    tabTo(f.Button5);
    tabTo(f.RadioGroup1->item(0));
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    // Two Down presses move from Horizontal to item 2, Diamond1.
    EXPECT_EQ(f.RadioGroup1->ItemIndex(), 2);
    tabTo(f.SpinEdit3);
    type("100");
    tabTo(f.SpinEdit4);
    type("30");
    // With X 500, Y 20, W 100 and H 30, Right is 500 + 100 = 600 and Bottom is 20 + 30 = 50.
    const GradientRect edited = document().RectTable()[1];
    EXPECT_EQ(edited.Left, 500);
    EXPECT_EQ(edited.Top, 20);
    EXPECT_EQ(edited.Right, 600);
    EXPECT_EQ(edited.Bottom, 50);
    EXPECT_EQ(edited.Style, GradientStyle::Diamond1);

    for (QWidget* control : std::vector<QWidget*>{f.Button3, f.Button4, f.Button6, f.Button7, f.Button8, f.ComboBox1})
        tabTo(control);
    // Up in the list selects Rect#0, and the group title and the W box refresh to show it.
    press(Qt::Key_Up);
    EXPECT_EQ(f.ComboBox1->currentIndex(), 0);
    EXPECT_EQ(f.GroupBox1->title(), QStringLiteral("Rec #0"));
    EXPECT_EQ(f.SpinEdit3->text(), QStringLiteral("50"));

    for (QWidget* control : std::vector<QWidget*>{f.Button1, f.Button2, f.SpinEdit1, f.SpinEdit2, f.Button5})
        tabTo(control);
    // Space on Render This draws record 0. The expected picture is the background with RenderRect
    // applied to it.
    press(Qt::Key_Space);
    Picture expected = pictures().BackgroundImage;
    RasterSurface surface(expected);
    RenderRect(surface, document().RectTable()[0]);
    EXPECT_TRUE(PicturesEqual(expected, display(), "keyboard-render-this"));
    // No message may have been shown anywhere along the way.
    EXPECT_TRUE(dialogs.messages.empty());
}

struct DescriptionCase {
    const char* name;
    int count;
    std::optional<NamedRect> selected;
    PictureContent shown;
    std::string description;
};

constexpr std::int32_t Largest = std::numeric_limits<std::int32_t>::max();
// Extreme 32-bit edges, used for a record whose width wraps.
constexpr std::int32_t Smallest = std::numeric_limits<std::int32_t>::min();

TEST(PictureDescription, SaysWhatIsShownAndTheSelectedRectangleInOneBreath)
{
    // At the 32-bit edges, Left 2147483647 and Right -2147483648 give a width of 1 once the
    // difference wraps, and the height is 695 - (-5) = 700. Style 9 is spoken as no style, and
    // percent signs in a name stay as given.
    const std::vector<DescriptionCase> cases = {
        {"empty", 0, std::nullopt, PictureContent::Outlines, "No rectangles."},
        {"empty test render", 0, std::nullopt, PictureContent::TestRender, "Test render of the background alone."},
        {"one, none selected", 1, std::nullopt, PictureContent::Outlines, "Outline of 1 rectangle. None selected."},
        {"gradients shown, none", 0, std::nullopt, PictureContent::GradientsWithOutlines, "No rectangles."},
        {"gradients shown, one", 1, std::nullopt, PictureContent::GradientsWithOutlines,
         "Gradients with outline of 1 rectangle. None selected."},
        {"colours with and without a name", 3,
         NamedRect{"Rect#2", {10, 20, 110, 70, Diamond2, 0x0000FF, 0x123456}}, PictureContent::Outlines,
         "Outlines of 3 rectangles. Rect#2 selected: at 10, 20, 100 by 50, Diamond 2, from red to #563412."},
        {"a name with percent signs", 2, NamedRect{"50%1 %2", {0, 0, 5, 5, Vertical, 0xFFFFFF, 0x808080}},
         PictureContent::TestRender,
         "Test render of 2 rectangles. 50%1 %2 selected: at 0, 0, 5 by 5, Vertical, from white to grey."},
        {"edges wrapping at 32 bits", 1, NamedRect{"Rect#0", {Largest, -5, Smallest, 695, Diagonal1, 0xFF0000, 0}},
         PictureContent::OneRendered,
         "Render of one rectangle, of 1 rectangle. Rect#0 selected: at 2147483647, -5, 1 by 700, Diagonal 1, "
         "from blue to black."},
        {"a style beyond the six", 1, NamedRect{"Rect#0", {0, 0, 1, 1, 9, 0x00FFFF, 0xFF00FF}},
         PictureContent::MemoryImage,
         "The memory image; 1 rectangle. Rect#0 selected: at 0, 0, 1 by 1, no style, from yellow to magenta."},
    };
    for (const DescriptionCase& c : cases) {
        // A null pointer stands for no selected rectangle.
        const QString description = PictureDescription(c.count, c.selected ? &*c.selected : nullptr, c.shown);
        EXPECT_EQ(description.toStdString(), c.description) << c.name;
    }
}

struct ColorWordsCase {
    TColor color;
    const char* words;
};

TEST(ColorInWords, NamesCommonColorsAndWritesOthersRedFirst)
{
    // 0xFF901E is written #1E90FF because red sits in the low byte and the text puts red first.
    // Near misses such as 0x7F7F7F or 0x0000FE get hex rather than a name.
    const std::vector<ColorWordsCase> cases = {
        {0x000000, "black"},  {0xFFFFFF, "white"},   {0x0000FF, "red"},     {0x00FF00, "green"},
        {0xFF0000, "blue"},   {0x808080, "grey"},    {0xFF901E, "#1E90FF"}, {0x7F7F7F, "#7F7F7F"},
        {0x0000FE, "#FE0000"}, {0x010203, "#030201"},
    };
    // std::hex makes a failing colour print in hexadecimal.
    for (const ColorWordsCase& c : cases)
        EXPECT_EQ(ColorInWords(c.color).toStdString(), c.words) << std::hex << c.color;
}

}  // namespace
