/*
 * Checks that MissingDisplayReason returns an empty string exactly when the environment offers a
 * way to open a window, and otherwise a message that mentions DISPLAY. A table of cases sets
 * QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY in turn. SavedVariable records each variable's
 * earlier state and puts it back on destruction, so the test leaves the process environment as it
 * found it.
 */
#include "app/display_check.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A null pointer removes the variable, while an empty string sets it to empty, and the table uses
// both.
struct EnvironmentCase {
    const char* platform;  // nullptr: unset
    const char* display;
    const char* wayland;
    bool windowPossible;
};

// Empty DISPLAY and WAYLAND_DISPLAY count as no display, and so does an empty platform name. The
// platform "offscreen" passes with neither display variable set.
const EnvironmentCase environmentCases[] = {
    {.platform = nullptr, .display = nullptr, .wayland = nullptr, .windowPossible = false},
    {.platform = nullptr, .display = "", .wayland = "", .windowPossible = false},
    {.platform = nullptr, .display = ":0", .wayland = nullptr, .windowPossible = true},
    {.platform = nullptr, .display = nullptr, .wayland = "wayland-0", .windowPossible = true},
    {.platform = "offscreen", .display = nullptr, .wayland = nullptr, .windowPossible = true},
    {.platform = "xcb", .display = ":5", .wayland = nullptr, .windowPossible = true},
    {.platform = "", .display = nullptr, .wayland = nullptr, .windowPossible = false},
};

class SavedVariable {
public:
    explicit SavedVariable(const char* name) : name_(name)
    {
        // Tells an unset variable apart from one set to an empty string, so restoring gives back
        // the same state.
        if (qEnvironmentVariableIsSet(name))
            value_ = qgetenv(name);
    }
    ~SavedVariable() { set(name_, value_ ? value_->constData() : nullptr); }

    static void set(const char* name, const char* value)
    {
        if (value == nullptr)
            qunsetenv(name);
        else
            qputenv(name, QByteArray(value));
    }

private:
    const char* name_;
    std::optional<QByteArray> value_;
};

TEST(MissingDisplayReason, NamesTheProblemOnlyWhenNoDisplayCanBeFound)
{
    // Declared before the loop so the originals are restored only once, after the last case.
    const SavedVariable platform("QT_QPA_PLATFORM");
    const SavedVariable display("DISPLAY");
    const SavedVariable wayland("WAYLAND_DISPLAY");
    for (const EnvironmentCase& c : environmentCases) {
        SavedVariable::set("QT_QPA_PLATFORM", c.platform);
        SavedVariable::set("DISPLAY", c.display);
        SavedVariable::set("WAYLAND_DISPLAY", c.wayland);
        const QString reason = MissingDisplayReason();
        const std::string label = std::string("platform=") + (c.platform ? c.platform : "(unset)") +
                                  " DISPLAY=" + (c.display ? c.display : "(unset)") +
                                  " WAYLAND_DISPLAY=" + (c.wayland ? c.wayland : "(unset)");
        EXPECT_EQ(reason.isEmpty(), c.windowPossible) << label;
        if (!c.windowPossible) {
            // Only failing cases have their wording checked, and only for the name of the variable
            // to set.
            EXPECT_TRUE(reason.contains(QStringLiteral("DISPLAY"))) << label;
        }
    }
}

}  // namespace
