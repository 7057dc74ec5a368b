#pragma once

#include "app/dialogs.h"

#include <QString>

#include <exception>
#include <new>
#include <utility>

// The full stop the error box adds: only when the message's last character
// sorts after "." (letters and digits do; "!" or ")" do not).
QString ErrorBoxText(const QString& message);

// The window's words for an error: the German texts users know from the
// platform for a zero divisor and for files that cannot be written, the
// error's own message for anything else.
QString WindowErrorText(const std::exception& error);

// The one place where errors end: every handler the event loop starts runs
// inside run(). An error escaping the handler ends it, whatever it changed so
// far stays, the error box reports the message and the event loop goes on.
// Handlers that code runs nested inside another handler are called directly,
// so their errors end the outer handler too.
class HandlerGuard {
public:
    explicit HandlerGuard(Dialogs& dialogs) : dialogs_(dialogs) {}

    // True when the handler ran to its end.
    template <typename Handler>
    bool run(Handler&& handler) noexcept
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

private:
    void reportError(const QString& message) noexcept;

    Dialogs& dialogs_;
};
