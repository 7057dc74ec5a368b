#include "render/fills.h"
#include "support/picture_compare.h"
#include "support/window_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <string>
#include <vector>

namespace {

class Accessibility : public WindowFixture {};

QAccessibleInterface* accessible(QWidget* control)
{
    return QAccessible::queryAccessibleInterface(control);
}

std::string spokenName(QWidget* control)
{
    return accessible(control)->text(QAccessible::Name).toStdString();
}

std::string colourWords(const char* caption, TColor colour)
{
    const ColorChannels c = SplitColor(colour);
    return std::string(caption) + ": red " + std::to_string(c.Red) + ", green " + std::to_string(c.Green) +
           ", blue " + std::to_string(c.Blue);
}

struct SpokenCase {
    const char* control;
    QWidget* widget;
    std::string name;
    QAccessible::Role role;
};

TEST_F(Accessibility, EveryControlHasTheNameAndRoleAScreenReaderSpeaks)
{
    TForm1& f = *form;
    const TColor face = FromQColor(f.palette().color(QPalette::Button));
    std::vector<SpokenCase> cases = {
        {"Form1", &f, "Veltrane V1.0", QAccessible::Client},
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
        {"Label6", f.Label6, colourWords("From", face), QAccessible::StaticText},
        {"Label7", f.Label7, colourWords("To", face), QAccessible::StaticText},
        {"SpinEdit1", f.SpinEdit1, "X", QAccessible::EditableText},
        {"SpinEdit2", f.SpinEdit2, "Y", QAccessible::EditableText},
        {"Button5", f.Button5, "Render This", QAccessible::Button},
        {"RadioGroup1", f.RadioGroup1, "Style", QAccessible::Grouping},
        {"SpinEdit3", f.SpinEdit3, "W", QAccessible::EditableText},
        {"SpinEdit4", f.SpinEdit4, "H", QAccessible::EditableText},
        {"Button3", f.Button3, "Test Render", QAccessible::Button},
        {"Button4", f.Button4, "Save", QAccessible::Button},
        {"Button6", f.Button6, "Render to Memory", QAccessible::Button},
        {"Button7", f.Button7, "Close", QAccessible::Button},
        {"Button8", f.Button8, "Show Memory Image", QAccessible::Button},
    };
    for (int i = 0; i < GradientStyleCount; ++i)
        cases.push_back({"style item", f.RadioGroup1->item(i), std::string(StyleItemTexts[i]), QAccessible::RadioButton});
    for (const SpokenCase& c : cases) {
        QAccessibleInterface* node = accessible(c.widget);
        ASSERT_NE(node, nullptr) << c.control;
        EXPECT_EQ(node->text(QAccessible::Name).toStdString(), c.name) << c.control;
        EXPECT_EQ(node->role(), c.role) << c.control;
    }
}

TEST_F(Accessibility, SpinBoxesSpeakTheirValueAndWhatTheyHold)
{
    form->SpinEdit3->setValue(120);
    EXPECT_EQ(accessible(form->SpinEdit3)->text(QAccessible::Value), QStringLiteral("120"));
    for (SpinEdit* box : {form->SpinEdit1, form->SpinEdit2, form->SpinEdit3, form->SpinEdit4})
        EXPECT_TRUE(accessible(box)->text(QAccessible::Description).contains(QStringLiteral("0 to 500")))
            << spokenName(box);
}

// Anything a screen reader can reach (visible, in the tree under the window)
// has a name, so nothing is announced as an unnamed button or field.
void expectNamedTree(QAccessibleInterface* node, const std::string& path)
{
    if (node->state().invisible)
        return;
    const std::string name = node->text(QAccessible::Name).toStdString();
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

struct ColourCase {
    const char* control;
    ColorLabel* label;
    TColor colour;
    std::string name;
};

TEST_F(Accessibility, ColourLabelsSpeakTheColourTheyShow)
{
    const std::vector<ColourCase> cases = {
        {"Label6", form->Label6, 0x0000FF, "From: red 255, green 0, blue 0"},
        {"Label7", form->Label7, 0x804020, "To: red 32, green 64, blue 128"},
        {"Label10", form->Label10, 0xFFFFFF, "Back Color: red 255, green 255, blue 255"},
        {"Label6 black", form->Label6, 0x000000, "From: red 0, green 0, blue 0"},
    };
    for (const ColourCase& c : cases) {
        form->ShowColorInLabel(c.label, c.colour);
        EXPECT_EQ(spokenName(c.label), c.name) << c.control;
        // The caption on screen stays as it was.
        EXPECT_EQ(c.label->text().toStdString(), c.name.substr(0, c.name.find(':'))) << c.control;
    }
}

TEST_F(Accessibility, ColoursChosenByTheUserAreSpoken)
{
    click(form->Button1);
    EXPECT_EQ(spokenName(form->Label6), "From: red 0, green 0, blue 0");
    EXPECT_EQ(spokenName(form->Label7), "To: red 255, green 255, blue 255");
    dialogs.colorAnswers.push_back(TColor{0x00FF80});
    click(form->Label7);
    EXPECT_EQ(spokenName(form->Label7), "To: red 128, green 255, blue 0");
    dialogs.colorAnswers.push_back(TColor{0x123456});
    click(form->Label10);
    EXPECT_EQ(spokenName(form->Label10), "Back Color: red 86, green 52, blue 18");
    EXPECT_TRUE(dialogs.colorAnswers.empty());
}

// Keyboard only: Space presses buttons, Tab moves on (and brings a typed value
// into range), the arrow keys pick styles and list entries.
TEST_F(Accessibility, TheWindowWorksFromTheKeyboardAlone)
{
    TForm1& f = *form;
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
    press(Qt::Key_Space);
    ASSERT_EQ(document().RectCount(), 2);
    EXPECT_EQ(f.ComboBox1->currentIndex(), 1);

    tabTo(f.Button2);
    tabTo(f.SpinEdit1);
    type("700");
    EXPECT_EQ(document().RectTable()[1].Left, 700);
    tabTo(f.SpinEdit2);
    EXPECT_EQ(f.SpinEdit1->text(), QStringLiteral("500"));
    type("20");
    tabTo(f.Button5);
    tabTo(f.RadioGroup1->item(0));
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(f.RadioGroup1->ItemIndex(), 2);
    tabTo(f.SpinEdit3);
    type("100");
    tabTo(f.SpinEdit4);
    type("30");
    const GradientRect edited = document().RectTable()[1];
    EXPECT_EQ(edited.Left, 500);
    EXPECT_EQ(edited.Top, 20);
    EXPECT_EQ(edited.Right, 600);
    EXPECT_EQ(edited.Bottom, 50);
    EXPECT_EQ(edited.Style, GradientStyle::Diamond1);

    for (QWidget* control : std::vector<QWidget*>{f.Button3, f.Button4, f.Button6, f.Button7, f.Button8, f.ComboBox1})
        tabTo(control);
    press(Qt::Key_Up);
    EXPECT_EQ(f.ComboBox1->currentIndex(), 0);
    EXPECT_EQ(f.GroupBox1->title(), QStringLiteral("Rec #0"));
    EXPECT_EQ(f.SpinEdit3->text(), QStringLiteral("50"));

    for (QWidget* control : std::vector<QWidget*>{f.Button1, f.Button2, f.SpinEdit1, f.SpinEdit2, f.Button5})
        tabTo(control);
    press(Qt::Key_Space);
    Picture expected = pictures().BackgroundImage;
    RasterSurface surface(expected);
    RenderRect(surface, document().RectTable()[0]);
    EXPECT_TRUE(PicturesEqual(expected, display(), "keyboard-render-this"));
    EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
