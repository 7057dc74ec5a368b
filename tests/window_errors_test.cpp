/*
 * Tests how errors reach the user. ErrorBoxText adds a full stop to a message, and HandlerGuard
 * turns an exception escaping a handler into one critical message box requested through
 * ScriptedDialogs. A window test shows that a division by zero inside the "Render This" command
 * ends that command but leaves the window working. Each test pushes an Ok answer onto
 * messageAnswers before a box is expected and reads the recorded requests from messages.
 */
#include "app/handler_guard.h"
#include "support/picture_compare.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"

#include <QComboBox>
#include <QPushButton>

#include <new>
#include <stdexcept>

namespace {

struct FullStopCase {
    const char* message;
    const char* shown;
};

// Letters, digits, '/' (0x2F) and 'ü' sort after '.' (0x2E) and get a full stop. '!' (0x21), ')'
// (0x29), ',' (0x2C), '-' (0x2D) and '.' itself do not sort after it and are left alone. An empty
// message stays empty.
const FullStopCase fullStopCases[] = {
    {"Ungültige Gleitkommaoperation", "Ungültige Gleitkommaoperation."},
    {"Stream-Write-Fehler", "Stream-Write-Fehler."},
    {"disk 9", "disk 9."},
    {"path a/", "path a/."},
    {"already.", "already."},
    {"Done!", "Done!"},
    {"(x)", "(x)"},
    {"end-", "end-"},
    {"a,", "a,"},
    {"size ü", "size ü."},
    {"", ""},
};

TEST(ErrorBoxText, AddsAFullStopOnlyAfterCharactersThatSortAfterIt)
{
    for (const FullStopCase& c : fullStopCases)
        EXPECT_EQ(ErrorBoxText(QString::fromUtf8(c.message)).toStdString(), c.shown) << c.message;
}

struct GuardCase {
    const char* name;
    void (*handler)();
    const char* shown;
};

// A std::exception shows its own message with a full stop added, bad_alloc shows a fixed
// out-of-memory text, and a thrown int shows a fixed unknown-error text.
const GuardCase guardCases[] = {
    {"runtime_error", [] { throw std::runtime_error("Datei /x kann nicht erstellt werden"); },
     "Datei /x kann nicht erstellt werden."},
    {"bad_alloc", [] { throw std::bad_alloc(); }, "Zu wenig Arbeitsspeicher."},
    {"not a std::exception", [] { throw 42; }, "Unbekannter Fehler."},
};

TEST(HandlerGuard, AnEscapingErrorEndsTheHandlerAndShowsTheErrorBox)
{
    for (const GuardCase& c : guardCases) {
        // Fresh dialogs for each case, so the count of one box refers to this case alone.
        ScriptedDialogs dialogs;
        dialogs.messageAnswers.push_back(QMessageBox::Ok);
        HandlerGuard guard(dialogs);
        bool reachedTheEnd = false;
        // run returns false when the handler threw, and reachedTheEnd proves the rest of the
        // lambda was skipped.
        EXPECT_FALSE(guard.run([&] {
            c.handler();
            reachedTheEnd = true;
        })) << c.name;
        EXPECT_FALSE(reachedTheEnd) << c.name;
        // ASSERT, so messages[0] is never read when no box was recorded.
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.name;
        const MessageBoxRequest& box = dialogs.messages[0];
        EXPECT_EQ(box.text.toStdString(), c.shown) << c.name;
        EXPECT_EQ(box.title, QStringLiteral("Veltrane V1.0")) << c.name;
        EXPECT_EQ(box.icon, QMessageBox::Critical) << c.name;
        EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok)) << c.name;
        EXPECT_EQ(box.defaultButton, QMessageBox::Ok) << c.name;
    }
}

TEST(HandlerGuard, AHandlerThatFinishesShowsNothing)
{
    ScriptedDialogs dialogs;
    HandlerGuard guard(dialogs);
    int runs = 0;
    // A handler that returns normally makes run return true after exactly one call, and no box is
    // requested.
    EXPECT_TRUE(guard.run([&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(dialogs.messages.empty());
}

class WindowErrors : public WindowFixture {};

// "Render This" on a Horizontal record of width 0 divides by zero: the handler
// ends after copying the background, the error box appears and the window
// goes on working.
TEST_F(WindowErrors, AZeroDivisorInACommandShowsTheErrorBoxAndTheWindowGoesOn)
{
    click(form->Button1);
    // The backspace edits the width box so the new record's Right becomes 0, which the next line
    // confirms before rendering.
    typeInto(form->SpinEdit3, QStringLiteral("\b"));
    ASSERT_EQ(document().RectTable()[0].Right, 0);
    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    click(form->Button5);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Ungültige Gleitkommaoperation."));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Veltrane V1.0"));
    EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Critical);
    // The display equals the background snapshot, showing the handler stopped after copying it and
    // before drawing anything else.
    EXPECT_TRUE(PicturesEqual(pictures().BackgroundImage, display(), "zero-divisor-display"));

    // A second "New" still works: two records and two list entries.
    click(form->Button1);
    EXPECT_EQ(document().RectCount(), 2);
    EXPECT_EQ(form->ComboBox1->count(), 2);
    EXPECT_TRUE(form->isVisible());
}

}  // namespace
