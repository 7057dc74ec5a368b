#pragma once

#include "app/dialogs.h"

#include <QString>

#include <exception>
#include <new>
#include <stdexcept>
#include <utility>

// The full stop the error box adds: only when the message's last character
// sorts after "." (letters and digits do; "!" or ")" do not).
QString ErrorBoxText(const QString& message);

// The window's words for an error: the German texts users know from the
// platform for a zero divisor and for files that cannot be written, the
// error's own message for anything else.
QString WindowErrorText(const std::exception& error);

class FileWriteError;
// A failed write of the window's own file commands, told in one English
// sentence: `sentence` holds %1 for the file and %2 for the cause. The
// picture's Save keeps the German texts above.
std::runtime_error WriteFailure(const QString& sentence, const FileWriteError& error);

// Told when one user event starts and ends: the outermost run() of the guard,
// with every handler run nested inside it. The undo history watches here, so
// that whatever one event changed becomes one step.
class UserEventObserver {
public:
    virtual void userEventStarting() = 0;
    virtual void userEventFinished() = 0;

protected:
    ~UserEventObserver() = default;
};

// The one place where errors end: every handler the event loop starts runs
// inside run(). An error escaping the handler ends it, whatever it changed so
// far stays, the error box reports the message and the event loop goes on.
// Handlers that code runs nested inside another handler are called directly,
// so their errors end the outer handler too.
class HandlerGuard {
public:
    explicit HandlerGuard(Dialogs& dialogs) : dialogs_(dialogs) {}

    // Nothing is told while no observer is set.
    void setObserver(UserEventObserver* observer) { observer_ = observer; }

    // True when the handler ran to its end.
    template <typename Handler>
    bool run(Handler&& handler) noexcept
    {
        if (observer_ == nullptr || nesting_ > 0)
            return runReporting(std::forward<Handler>(handler));
        ++nesting_;
        const bool finished = runReporting([&] {
            observer_->userEventStarting();
            std::forward<Handler>(handler)();
        });
        // What the event changed up to an error counts as well.
        runReporting([this] { observer_->userEventFinished(); });
        --nesting_;
        return finished;
    }

private:
    template <typename Handler>
    bool runReporting(Handler&& handler) noexcept
    {
        try {
            std::forward<Handler>(handler)();
            return true;
        } catch (const std::bad_alloc&) {
            reportError(QStringLiteral("Zu wenig Arbeitsspeicher"));
        } catch (const std::exception& error) {
            reportError(WindowErrorText(error));
        } catch (...) {
            reportError(QStringLiteral("Unbekannter Fehler"));
        }
        return false;
    }

    void reportError(const QString& message) noexcept;

    Dialogs& dialogs_;
    UserEventObserver* observer_ = nullptr;
    int nesting_ = 0;
};
