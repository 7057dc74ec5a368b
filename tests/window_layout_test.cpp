/*
 * Checks the main window's static layout against fixed values: caption, position and fixed size,
 * each control's parent, geometry, caption and visibility, the style radio group, the list, fonts,
 * colours and keyboard focus. WindowFixture supplies the shown form. Each test compares widgets
 * with a table and streams a case name into failures so a mismatch names its control. The focus
 * tests send real key clicks through QTest and read QApplication::focusWidget after each.
 */
#include "support/window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <string>
#include <vector>

namespace {

class WindowLayout : public WindowFixture {};

TEST_F(WindowLayout, CaptionPositionAndFixedClientSize)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Veltrane V1.0"));
    // The position is the window's own (the frame's) top-left corner, as move() places it.
    EXPECT_EQ(form->pos(), QPoint(196, 121));
    // Size, minimum and maximum all equal 651×513, so the window cannot be resized.
    EXPECT_EQ(form->size(), QSize(651, 513));
    EXPECT_EQ(form->minimumSize(), QSize(651, 513));
    EXPECT_EQ(form->maximumSize(), QSize(651, 513));
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowSystemMenuHint);
}

// The geometry is relative to the parent, and an empty caption means the control shows no text.
struct ControlCase {
    const char* name;
    QWidget* control;
    QWidget* parent;
    QRect geometry;
    QString caption;
};

// QAbstractButton covers both push and radio buttons. A widget of none of these kinds, such as the
// picture control, yields an empty QString, matching the table's {} entry.
QString captionOf(QWidget* control)
{
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* box = qobject_cast<QGroupBox*>(control))
        return box->title();
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* list = qobject_cast<QComboBox*>(control))
        return list->currentText();
    return {};
}

TEST_F(WindowLayout, EveryControlSitsAtItsPlaceInTheLayout)
{
    TForm1& f = *form;
    // Controls inside GroupBox1 use its coordinates. SpinEdit3 and SpinEdit4 are children of the
    // form at 544,136 and 544,160, which falls inside the box's area of 520..640 by 64..352.
    const std::vector<ControlCase> controls = {
        {"Image1", f.Image1, &f, {8, 8, 500, 500}, {}},
        {"Label10", f.Label10, &f, {528, 360, 100, 18}, "Back Color"},
        {"ComboBox1", f.ComboBox1, &f, {520, 8, 121, 21}, ""},
        {"Button1", f.Button1, &f, {520, 32, 57, 25}, "New"},
        {"Button2", f.Button2, &f, {584, 32, 57, 25}, "Remove"},
        {"GroupBox1", f.GroupBox1, &f, {520, 64, 121, 289}, "Rect #"},
        {"Label2", f.Label2, f.GroupBox1, {8, 16, 10, 13}, "X:"},
        {"Label3", f.Label3, f.GroupBox1, {8, 40, 10, 13}, "Y:"},
        {"Label4", f.Label4, f.GroupBox1, {8, 80, 14, 13}, "W:"},
        {"Label5", f.Label5, f.GroupBox1, {8, 104, 11, 13}, "H:"},
        {"Label6", f.Label6, f.GroupBox1, {8, 120, 40, 18}, "From"},
        {"Label7", f.Label7, f.GroupBox1, {88, 120, 20, 18}, "To"},
        {"SpinEdit1", f.SpinEdit1, f.GroupBox1, {24, 16, 73, 22}, "0"},
        {"SpinEdit2", f.SpinEdit2, f.GroupBox1, {24, 40, 73, 22}, "0"},
        {"Button5", f.Button5, f.GroupBox1, {8, 256, 105, 25}, "Render This"},
        {"RadioGroup1", f.RadioGroup1, f.GroupBox1, {8, 136, 105, 113}, "Style"},
        {"SpinEdit3", f.SpinEdit3, &f, {544, 136, 73, 22}, "0"},
        {"SpinEdit4", f.SpinEdit4, &f, {544, 160, 73, 22}, "0"},
        {"Button3", f.Button3, &f, {520, 384, 121, 25}, "Test Render"},
        {"Button4", f.Button4, &f, {520, 480, 57, 25}, "Save"},
        {"Button6", f.Button6, &f, {520, 416, 121, 25}, "Render to Memory"},
        {"Button7", f.Button7, &f, {584, 480, 57, 25}, "Close"},
        {"Button8", f.Button8, &f, {520, 448, 121, 25}, "Show Memory Image"},
    };
    for (const ControlCase& c : controls) {
        // ASSERT ends this test on a missing control before it is dereferenced.
        ASSERT_NE(c.control, nullptr) << c.name;
        EXPECT_EQ(c.control->parentWidget(), c.parent) << c.name;
        EXPECT_EQ(c.control->geometry(), c.geometry) << c.name;
        EXPECT_EQ(captionOf(c.control), c.caption) << c.name;
        EXPECT_TRUE(c.control->isVisible()) << c.name;
    }
}

TEST_F(WindowLayout, WidthAndHeightBoxesLieOverTheGroupBox)
{
    // Drawn over the group box: a point inside them belongs to them, not to the box.
    for (SpinEdit* box : {form->SpinEdit3, form->SpinEdit4}) {
        // For SpinEdit3 the centre is (580,146), inside the group box too. childAt must therefore
        // return the spin box or one of its children, not the box.
        const QPoint centre = box->geometry().center();
        QWidget* top = form->childAt(centre);
        EXPECT_TRUE(top == box || box->isAncestorOf(top));
    }
}

TEST_F(WindowLayout, StyleGroupListsTheSixStylesInOneColumnWithTheFirstSelected)
{
    // Starts at -1 so an item at y 0 still passes the strictly-increasing check.
    int previousTop = -1;
    for (int i = 0; i < GradientStyleCount; ++i) {
        QRadioButton* item = form->RadioGroup1->item(i);
        EXPECT_EQ(item->text().toStdString(), std::string(StyleItemTexts[i]));
        EXPECT_EQ(item->isChecked(), i == 0);
        // Same x and growing y with every bottom inside the group together mean a single column
        // that fits.
        EXPECT_EQ(item->x(), form->RadioGroup1->item(0)->x());
        EXPECT_GT(item->y(), previousTop);
        EXPECT_LE(item->geometry().bottom(), form->RadioGroup1->height());
        previousTop = item->y();
    }
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), 0);
}

TEST_F(WindowLayout, ListIsAPickOnlyListStartingEmpty)
{
    // Not editable, no entries and index -1 mean nothing is selected and nothing can be typed.
    EXPECT_FALSE(form->ComboBox1->isEditable());
    EXPECT_EQ(form->ComboBox1->count(), 0);
    EXPECT_EQ(form->ComboBox1->currentIndex(), -1);
}

struct FontCase {
    const char* name;
    QWidget* control;
    const char* family;
    int pixelSize;
};

TEST_F(WindowLayout, FontsStandInForTheClassicOnesAtTheSamePixelSizes)
{
    const std::vector<FontCase> fonts = {
        {"Form1", form.get(), "Liberation Sans", 11},       {"Button1", form->Button1, "Liberation Sans", 11},
        {"Label2", form->Label2, "Liberation Sans", 11},    {"SpinEdit3", form->SpinEdit3, "Liberation Sans", 11},
        {"Label6", form->Label6, "Liberation Mono", 16},    {"Label7", form->Label7, "Liberation Mono", 16},
        {"Label10", form->Label10, "Liberation Mono", 16},
    };
    for (const FontCase& c : fonts) {
        // QFontInfo reports the font actually resolved, so the check fails if the family is not
        // installed, not just if it was not requested.
        const QFontInfo info(c.control->font());
        EXPECT_EQ(info.family().toStdString(), c.family) << c.name;
        EXPECT_EQ(info.pixelSize(), c.pixelSize) << c.name;
    }
}

TEST_F(WindowLayout, BackColorStartsWhiteOnBlackAndFromAndToInTheWindowColors)
{
    EXPECT_EQ(form->Label10->color(), 0x000000u);
    EXPECT_EQ(form->Label10->textColor(), 0xFFFFFFu);
    EXPECT_EQ(form->document().BackColor(), 0x000000u);
    // Expected colours are read from the form's palette, so they follow whatever style is running.
    const TColor face = FromQColor(form->palette().color(QPalette::Button));
    const TColor text = FromQColor(form->palette().color(QPalette::WindowText));
    for (ColorLabel* label : {form->Label6, form->Label7}) {
        EXPECT_EQ(label->color(), face);
        EXPECT_EQ(label->textColor(), text);
        EXPECT_TRUE(label->autoFillBackground());
    }
    // What reaches the screen: a pixel of "Back Color" outside its glyphs is black.
    const QImage shown = form->Label10->grab().toImage();
    // The bottom-right corner is taken to lie outside the text.
    EXPECT_EQ(shown.pixelColor(shown.width() - 1, shown.height() - 1), QColor(0, 0, 0));
}

TEST_F(WindowLayout, TabVisitsTheControlsFromTheListToShowMemoryImage)
{
    TForm1& f = *form;
    // RadioGroup1 is stood for by its first item, the checked one at start. The final ComboBox1
    // entry checks that Tab from Button8 wraps around.
    const std::vector<std::pair<const char*, QWidget*>> order = {
        {"ComboBox1", f.ComboBox1}, {"Button1", f.Button1},  {"Button2", f.Button2},
        {"SpinEdit1", f.SpinEdit1}, {"SpinEdit2", f.SpinEdit2}, {"Button5", f.Button5},
        {"RadioGroup1", f.RadioGroup1->item(0)}, {"SpinEdit3", f.SpinEdit3}, {"SpinEdit4", f.SpinEdit4},
        {"Button3", f.Button3}, {"Button4", f.Button4}, {"Button6", f.Button6},
        {"Button7", f.Button7}, {"Button8", f.Button8}, {"ComboBox1 again", f.ComboBox1},
    };
    f.ComboBox1->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), f.ComboBox1);
    // Starts at 1 because focus was placed on order[0] by hand.
    for (std::size_t i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i].second)
            << "after " << order[i - 1].first << " expected " << order[i].first;
    }
    // Shift+Tab must retrace the same path backwards, ending back on ComboBox1.
    for (std::size_t i = order.size() - 1; i > 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), order[i - 1].second) << "Shift+Tab to " << order[i - 1].first;
    }
}

TEST_F(WindowLayout, StyleGroupIsOneTabStopAtItsSelectedItem)
{
    // Selecting item 3 shows that Tab enters the group at the checked item, not the first. A
    // second Tab leaves the group entirely.
    form->RadioGroup1->setItemIndex(3);
    form->Button5->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(form->Button5, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->RadioGroup1->item(3));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->SpinEdit3);
}

TEST_F(WindowLayout, OnlyTheControlsOfTheTabOrderTakeTheFocus)
{
    // The form itself and the container widgets are included, so only tab-order controls can take
    // focus.
    for (QWidget* control : std::vector<QWidget*>{form->Image1, form->Label2, form->Label3, form->Label4,
                                                  form->Label5, form->Label6, form->Label7, form->Label10,
                                                  form->GroupBox1, form->RadioGroup1, form.get()})
        EXPECT_EQ(control->focusPolicy(), Qt::NoFocus) << control->metaObject()->className();
}

}  // namespace
