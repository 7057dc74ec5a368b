#include "app/handler_guard.h"

#include "app/application_title.h"

#include <cstdio>

QString ErrorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void HandlerGuard::reportError(const QString& message) noexcept
{
    try {
        dialogs_.messageBox({ErrorBoxText(message), QString::fromUtf8(ApplicationTitle), QMessageBox::Critical,
                             QMessageBox::Ok, QMessageBox::Ok});
    } catch (...) {
        // Showing the box itself failed (out of memory); standard error is all that is left.
        std::fputs("veltrane: an error occurred and the error box could not be shown\n", stderr);
    }
}
