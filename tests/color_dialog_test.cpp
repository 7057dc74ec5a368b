#include "app/qt_dialogs.h"
#include "support/qt_test_application.h"

#include <QApplication>
#include <QColorDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct HexCase {
    const char* name;
    TColor preset;
    const char* shown;  // the field's text, red first
    const char* typed;
    std::optional<TColor> chosen;
};

void PrintTo(const HexCase& c, std::ostream* out)
{
    *out << c.name;
}

class ColorDialogHex : public ::testing::TestWithParam<HexCase> {
protected:
    void SetUp() override { EnsureQtApplication(); }
};

// The dialog opens with the "#RRGGBB" field focused and its text selected,
// so that typing replaces it and Return accepts: three actions for a colour.
TEST_P(ColorDialogHex, OpensWithItsHexFieldFocusedAndSelected)
{
    const HexCase& c = GetParam();
    QString focusedText;
    QString selectedText;
    bool dialogSeen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        dialogSeen = true;
        // The first event of a dialog on show can come before it has the focus.
        if (!QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; })) {
            dialog->reject();
            return;
        }
        auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (focused != nullptr) {
            focusedText = focused->text();
            selectedText = focused->selectedText();
        }
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : dialog;
        QTest::keyClicks(target, QString::fromLatin1(c.typed));
        QTest::keyClick(target, Qt::Key_Return);
        if (dialog->isVisible())
            dialog->reject();
    });
    QtDialogs dialogs;
    const std::optional<TColor> chosen = dialogs.chooseColor(c.preset);
    ASSERT_TRUE(dialogSeen);
    EXPECT_EQ(focusedText.toStdString(), c.shown) << "the hex field does not have the focus";
    EXPECT_EQ(selectedText.toStdString(), c.shown) << "its text is not selected";
    EXPECT_EQ(chosen, c.chosen);
}

const std::vector<HexCase> hexCases = {
    {"black preset, orange typed", 0x000000, "#000000", "#FF7A3C", TColor{0x3C7AFF}},
    {"a preset written red first", 0x563412, "#123456", "#00ff00", TColor{0x00FF00}},
    {"Return alone keeps the preset", 0xABCDEF, "#efcdab", "", TColor{0xABCDEF}},
};

INSTANTIATE_TEST_SUITE_P(Table, ColorDialogHex, ::testing::ValuesIn(hexCases));

}  // namespace
