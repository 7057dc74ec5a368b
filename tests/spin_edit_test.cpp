/*
 * Tests SpinEdit, a line edit for signed 32-bit integers, through ReadSpinValue and a real shown
 * window. The fixture counts every valueEdited signal and records the value the box reads at that
 * moment. Each table-driven test first resets the box with startWith, then types keys, clicks
 * arrows, calls setValue or moves the focus. It then compares the text, the value read, the signal
 * count and any refused keys. The tables show that setValue, the arrows and leaving the box clamp
 * to 0..500, while typing never clamps.
 */
#include "app/handler_guard.h"
#include "app/spin_edit.h"
#include "support/qt_test_application.h"
#include "support/scripted_dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <stdexcept>

namespace {

// One input string and the value ReadSpinValue must give for it.
struct ReadCase {
    const char* text;
    std::int32_t value;
};

// Only an optional single sign followed by decimal digits that fit in 32 bits is read. Everything
// else reads as 0, including "2147483648" (INT_MAX + 1). Leading zeros don't count towards
// overflow: 24 zeros then "12" still reads 12.
const ReadCase readCases[] = {
    {"0", 0},
    {"7", 7},
    {"700", 700},
    {"007", 7},
    {"+42", 42},
    {"-5", -5},
    {"-0", 0},
    {"", 0},
    {"-", 0},
    {"+", 0},
    {"--1", 0},
    {"1-", 0},
    {"+-1", 0},
    {" 5", 0},
    {"5 ", 0},
    {"1.5", 0},
    {"1,5", 0},
    {"abc", 0},
    {"$1F", 0},
    {"2147483647", INT_MAX},
    {"-2147483648", INT_MIN},
    {"2147483648", 0},
    {"-2147483649", 0},
    {"99999999999", 0},
    {"00000000000000000000000012", 12},
    {"184467440737095516170", 0},
};

TEST(ReadSpinValue, ReadsSigned32BitDecimalsAndEverythingElseAsZero)
{
    // The failure message names the string, so one bad row doesn't hide the others.
    for (const ReadCase& c : readCases)
        EXPECT_EQ(ReadSpinValue(QString::fromLatin1(c.text)), c.value) << "text \"" << c.text << "\"";
}

// One box and a second focusable control in a shown, active window.
class SpinEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must run before any widget is made.
        EnsureQtApplication();
        host = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(host.get());
        box = new SpinEdit(host.get());
        other = new QLineEdit(host.get());
        layout->addWidget(box);
        layout->addWidget(other);
        host->show();
        // The window must really be active, or setFocus and key clicks don't reach the box.
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        box->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(box->hasFocus());
        // The handler checks that Value() already reflects the edit when the signal arrives, so
        // each entry in valuesSeen is the value read at that moment.
        QObject::connect(box, &SpinEdit::valueEdited, [this](int value) {
            EXPECT_EQ(value, box->Value());
            ++changes;
            valuesSeen.push_back(box->Value());
        });
    }

    // Starts the box with `text` as if typed, then counts from zero.
    void startWith(const QString& text)
    {
        // Any signal from setText itself is cleared by resetting the counters right after it.
        box->setText(text);
        changes = 0;
        valuesSeen.clear();
    }

    void selectAllAndType(const QString& keys)
    {
        // Selecting first makes the first key replace the whole old text.
        box->selectAll();
        QTest::keyClicks(box, keys);
    }

    // The box's arrow button of this type, or nullptr if it has none.
    QToolButton* arrow(Qt::ArrowType type) const
    {
        for (QToolButton* button : box->findChildren<QToolButton*>())
            if (button->arrowType() == type)
                return button;
        return nullptr;
    }

    ScriptedDialogs dialogs;
    // Members are built in declaration order, so dialogs already exists when guard takes it.
    HandlerGuard guard{dialogs};
    std::unique_ptr<QWidget> host;
    SpinEdit* box = nullptr;
    QLineEdit* other = nullptr;
    // Every valueEdited signal, with the value the box read at that moment.
    int changes = 0;
    std::vector<std::int32_t> valuesSeen;
};

// Keys typed over a selected "0", with the text, value, signal count and refused-key count
// expected afterwards.
struct TypingCase {
    const char* keys;  // typed over the selected "0"; '\b' is Backspace, '\r' Enter
    const char* text;
    std::int32_t value;
    int changes;
    int refused;
};

// A key counts as a change only when it alters the text. "1,5" under a '.' locale refuses the
// comma, giving "15", 2 changes and 1 refusal. "1.5" is accepted key by key but reads 0. "55\b"
// makes 3 changes and ends as "5".
const TypingCase typingCases[] = {
    {.keys = "7", .text = "7", .value = 7, .changes = 1, .refused = 0},
    {.keys = "70", .text = "70", .value = 70, .changes = 2, .refused = 0},
    {.keys = "700", .text = "700", .value = 700, .changes = 3, .refused = 0},
    {.keys = "\b", .text = "", .value = 0, .changes = 1, .refused = 0},
    {.keys = "-", .text = "-", .value = 0, .changes = 1, .refused = 0},
    {.keys = "+", .text = "+", .value = 0, .changes = 1, .refused = 0},
    {.keys = "-0", .text = "-0", .value = 0, .changes = 2, .refused = 0},
    {.keys = "-5", .text = "-5", .value = -5, .changes = 2, .refused = 0},
    {.keys = "+42", .text = "+42", .value = 42, .changes = 3, .refused = 0},
    {.keys = "2147483647", .text = "2147483647", .value = INT_MAX, .changes = 10, .refused = 0},
    {.keys = "-2147483648", .text = "-2147483648", .value = INT_MIN, .changes = 11, .refused = 0},
    {.keys = "99999999999", .text = "99999999999", .value = 0, .changes = 11, .refused = 0},
    {.keys = "1.5", .text = "1.5", .value = 0, .changes = 3, .refused = 0},
    {.keys = "1,5", .text = "15", .value = 15, .changes = 2, .refused = 1},
    {.keys = "12a", .text = "12", .value = 12, .changes = 2, .refused = 1},
    {.keys = "x", .text = "0", .value = 0, .changes = 0, .refused = 1},
    {.keys = " ", .text = "0", .value = 0, .changes = 0, .refused = 1},
    {.keys = "\r", .text = "0", .value = 0, .changes = 0, .refused = 1},
    {.keys = "4\r2", .text = "42", .value = 42, .changes = 2, .refused = 1},
    {.keys = "55\b", .text = "5", .value = 5, .changes = 3, .refused = 0},
};

TEST_F(SpinEditTest, EveryTypedChangeRunsTheHandlerOnceAndReadsUnclamped)
{
    // The typing table assumes '.' is the decimal point: it is accepted while ',' is refused.
    ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral("."));
    for (const TypingCase& c : typingCases) {
        startWith(QStringLiteral("0"));
        // A new spy for each case, so refusals count only this case's keys.
        QSignalSpy refusals(box, &SpinEdit::keyRefused);
        selectAllAndType(QString::fromLatin1(c.keys));
        const std::string keys = QString::fromLatin1(c.keys).toStdString();
        EXPECT_EQ(box->text().toStdString(), c.text) << "keys \"" << keys << "\"";
        EXPECT_EQ(box->Value(), c.value) << "keys \"" << keys << "\"";
        EXPECT_EQ(changes, c.changes) << "keys \"" << keys << "\"";
        EXPECT_EQ(refusals.count(), c.refused) << "keys \"" << keys << "\"";
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SpinEditTest, HandlerSeesTheNewTextAlready)
{
    startWith(QStringLiteral("0"));
    selectAllAndType(QStringLiteral("700"));
    // One value per key, each already including that key.
    EXPECT_EQ(valuesSeen, (std::vector<std::int32_t>{7, 70, 700}));
}

TEST_F(SpinEditTest, TakesTheLocalesDecimalSeparatorOnly)
{
    // Under a ',' locale the accepted and refused separators swap.
    box->setLocale(QLocale(QLocale::German, QLocale::Germany));
    startWith(QStringLiteral("0"));
    QSignalSpy refusals(box, &SpinEdit::keyRefused);
    selectAllAndType(QStringLiteral("1,5"));
    EXPECT_EQ(box->text(), QStringLiteral("1,5"));
    // The text "1,5" still reads 0, because ReadSpinValue reads integers only.
    EXPECT_EQ(box->Value(), 0);
    EXPECT_EQ(refusals.count(), 0);
    selectAllAndType(QStringLiteral("1.5"));
    EXPECT_EQ(box->text(), QStringLiteral("15"));
    EXPECT_EQ(refusals.count(), 1);
}

TEST_F(SpinEditTest, CutPasteAndDeleteAreEditsToo)
{
    startWith(QStringLiteral("123"));
    box->selectAll();
    // Cutting the selection empties the box and is one edit.
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QString());
    EXPECT_EQ(changes, 1);

    // Pasted text is kept as it is, even when it is no number.
    QApplication::clipboard()->setText(QStringLiteral("12x"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QStringLiteral("12x"));
    // "12x" is no number, so it reads 0.
    EXPECT_EQ(box->Value(), 0);
    EXPECT_EQ(changes, 2);

    box->setCursorPosition(0);
    // Deleting the character after the cursor turns "12x" into "2x" as a third edit.
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(box->text(), QStringLiteral("2x"));
    EXPECT_EQ(changes, 3);
}

// A starting text, the value passed to setValue, and the text and return value expected.
struct SetCase {
    const char* before;
    std::int64_t value;
    const char* after;
    bool changed;
};

// setValue clamps into 0..500 and returns whether the text changed. Setting 9999 over "500" clamps
// to 500, leaves the same text and returns false. Setting 7 over "007" rewrites the text as "7"
// and returns true. The value is 64-bit, so INT_MAX + 1 also clamps to 500.
const SetCase setCases[] = {
    {.before = "0", .value = 0, .after = "0", .changed = false},
    {.before = "0", .value = 50, .after = "50", .changed = true},
    {.before = "0", .value = 700, .after = "500", .changed = true},
    {.before = "0", .value = -5, .after = "0", .changed = false},
    {.before = "500", .value = 9999, .after = "500", .changed = false},
    {.before = "3", .value = 500, .after = "500", .changed = true},
    {.before = "", .value = 0, .after = "0", .changed = true},
    {.before = "007", .value = 7, .after = "7", .changed = true},
    {.before = "-", .value = 0, .after = "0", .changed = true},
    {.before = "0", .value = INT_MIN, .after = "0", .changed = false},
    {.before = "0", .value = INT_MAX, .after = "500", .changed = true},
    {.before = "12", .value = std::int64_t{INT_MAX} + 1, .after = "500", .changed = true},
};

// The caller runs the change handler itself when setValue reports a change:
// a change from code is no user edit and emits nothing.
TEST_F(SpinEditTest, SettingFromCodeClampsAndReportsWhetherTheTextChanged)
{
    for (const SetCase& c : setCases) {
        startWith(QString::fromLatin1(c.before));
        EXPECT_EQ(box->setValue(c.value), c.changed) << "from \"" << c.before << "\" set " << c.value;
        EXPECT_EQ(box->text().toStdString(), c.after) << "from \"" << c.before << "\" set " << c.value;
        // No setValue call, changed or not, counts as an edit.
        EXPECT_EQ(changes, 0) << "from \"" << c.before << "\" set " << c.value;
    }
}

// The four ways a test steps the value.
enum class Step { UpButton, DownButton, UpKey, DownKey };

struct ArrowCase {
    const char* before;
    Step step;
    const char* after;
    int changes;
};

// An arrow reads the value, adds or subtracts one, then clamps into 0..500. From "0" down, -1
// clamps back to "0", so nothing is emitted. From INT_MAX down, INT_MAX - 1 clamps to "500". "abc"
// reads 0 and steps up to "1". From "" down the result is "0": a different text, so it counts as
// one change.
const ArrowCase arrowCases[] = {
    {.before = "0", .step = Step::UpButton, .after = "1", .changes = 1},
    {.before = "0", .step = Step::DownButton, .after = "0", .changes = 0},
    {.before = "0", .step = Step::UpKey, .after = "1", .changes = 1},
    {.before = "0", .step = Step::DownKey, .after = "0", .changes = 0},
    {.before = "500", .step = Step::UpButton, .after = "500", .changes = 0},
    {.before = "500", .step = Step::DownKey, .after = "499", .changes = 1},
    {.before = "2147483647", .step = Step::UpButton, .after = "500", .changes = 1},
    {.before = "2147483647", .step = Step::DownKey, .after = "500", .changes = 1},
    {.before = "-2147483648", .step = Step::DownButton, .after = "0", .changes = 1},
    {.before = "-2147483648", .step = Step::UpKey, .after = "0", .changes = 1},
    {.before = "700", .step = Step::DownButton, .after = "500", .changes = 1},
    {.before = "abc", .step = Step::UpKey, .after = "1", .changes = 1},
    {.before = "", .step = Step::DownKey, .after = "0", .changes = 1},
    {.before = "", .step = Step::UpButton, .after = "1", .changes = 1},
};

TEST_F(SpinEditTest, ArrowsSetTheValueReadPlusOrMinusOne)
{
    QToolButton* up = arrow(Qt::UpArrow);
    QToolButton* down = arrow(Qt::DownArrow);
    // Without both buttons the cases below can't be clicked.
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    for (const ArrowCase& c : arrowCases) {
        startWith(QString::fromLatin1(c.before));
        switch (c.step) {
        case Step::UpButton: QTest::mouseClick(up, Qt::LeftButton); break;
        case Step::DownButton: QTest::mouseClick(down, Qt::LeftButton); break;
        case Step::UpKey: QTest::keyClick(box, Qt::Key_Up); break;
        case Step::DownKey: QTest::keyClick(box, Qt::Key_Down); break;
        }
        // The step is printed as its enum number.
        EXPECT_EQ(box->text().toStdString(), c.after) << "from \"" << c.before << "\" step " << int(c.step);
        EXPECT_EQ(changes, c.changes) << "from \"" << c.before << "\" step " << int(c.step);
    }
}

// The arrow buttons never take the focus themselves; clicking one puts the focus into the box.
TEST_F(SpinEditTest, ArrowButtonsTakeNoFocusButPutItIntoTheBox)
{
    other->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(other->hasFocus());
    startWith(QStringLiteral("5"));
    QTest::mouseClick(arrow(Qt::UpArrow), Qt::LeftButton);
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->text(), QStringLiteral("6"));
    EXPECT_EQ(arrow(Qt::UpArrow)->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(arrow(Qt::DownArrow)->focusPolicy(), Qt::NoFocus);
}

struct FocusCase {
    const char* typed;
    const char* after;
    int changesOnLeaving;
};

// Leaving clamps the value read. Text that reads 0 because it is empty, a lone sign, too large or
// not an integer is already in range and stays as typed. "99999999999" therefore survives while
// "2147483647" becomes "500".
const FocusCase focusCases[] = {
    {"700", "500", 1},
    {"-5", "0", 1},
    {"2147483647", "500", 1},
    {"-2147483648", "0", 1},
    {"250", "250", 0},
    {"500", "500", 0},
    {"\b", "", 0},
    {"-", "-", 0},
    {"99999999999", "99999999999", 0},
    {"1.5", "1.5", 0},
};

TEST_F(SpinEditTest, LeavingTheBoxClampsOnce)
{
    for (const FocusCase& c : focusCases) {
        // The previous case's Tab left the focus on the other control.
        box->setFocus(Qt::OtherFocusReason);
        startWith(QStringLiteral("0"));
        selectAllAndType(QString::fromLatin1(c.typed));
        // A snapshot of the typing signals, so only the signal from leaving is compared below.
        const int typingChanges = changes;
        QTest::keyClick(box, Qt::Key_Tab);
        ASSERT_TRUE(other->hasFocus());
        EXPECT_EQ(box->text().toStdString(), c.after) << "typed \"" << c.typed << "\"";
        EXPECT_EQ(changes - typingChanges, c.changesOnLeaving) << "typed \"" << c.typed << "\"";
        if (c.changesOnLeaving == 1) {
            // The signal from leaving carries the clamped value.
            EXPECT_EQ(valuesSeen.back(), QString::fromLatin1(c.after).toInt());
        }
    }
}

TEST_F(SpinEditTest, AnotherWindowTakingTheFocusDoesNotClamp)
{
    startWith(QStringLiteral("0"));
    selectAllAndType(QStringLiteral("700"));
    QWidget popupWindow;
    popupWindow.show();
    popupWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&popupWindow));
    // Only leaving within the window clamps; activating another window keeps "700", and the only 3
    // signals are the typing ones.
    EXPECT_EQ(box->text(), QStringLiteral("700"));
    EXPECT_EQ(changes, 3);
}

// Connected as the window connects its handlers: inside the handler guard.
TEST_F(SpinEditTest, AnErrorInTheHandlerIsReportedAndTheEditStays)
{
    startWith(QStringLiteral("0"));
    // A second handler connected after the fixture's own, which throws inside the guard the way a
    // window's handler would.
    QObject::connect(box, &SpinEdit::valueEdited, [this] {
        guard.run([] { throw std::runtime_error("Ungültige Gleitkommaoperation"); });
    });
    // The scripted answer for the error box is queued before typing triggers it.
    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    selectAllAndType(QStringLiteral("9"));
    EXPECT_EQ(box->text(), QStringLiteral("9"));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The reported text is the error's message with a full stop added.
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Ungültige Gleitkommaoperation."));
    EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Critical);
}

}  // namespace
