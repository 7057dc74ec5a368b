/*
 * Turns errors into the error box's text and shows the box: WindowErrorText picks the words by the
 * error's type, ErrorBoxText ends them with a full stop, and reportError shows them in a critical
 * box titled with the application's name.
 */
#include "app/handler_guard.h"

#include "app/application_title.h"
#include "files/atomic_file.h"
#include "files/message_text.h"
#include "graphics/color.h"

#include <QDir>

#include <cstdio>

QString ErrorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

QString WindowErrorText(const std::exception& error)
{
    if (dynamic_cast<const InvalidFloatOperation*>(&error))
        return QStringLiteral("Ungültige Gleitkommaoperation");
    if (const auto* fileError = dynamic_cast<const FileWriteError*>(&error)) {
        // Only a failed write gets the stream text; any other kind is told as a file that cannot
        // be created, with its path in native separators.
        if (fileError->kind() == FileWriteError::Kind::WriteFailed)
            return QStringLiteral("Stream-Write-Fehler");
        return QStringLiteral("Datei %1 kann nicht erstellt werden")
            .arg(MessageText(QDir::toNativeSeparators(fileError->path())));
    }
    return QString::fromUtf8(error.what());
}

std::runtime_error WriteFailure(const QString& sentence, const FileWriteError& error)
{
    const QString cause = error.reason().isEmpty() ? QStringLiteral("the file could not be written") : error.cause();
    return std::runtime_error(
        sentence.arg(MessageText(QDir::toNativeSeparators(error.path())), MessageText(cause)).toStdString());
}

void HandlerGuard::reportError(const QString& message) noexcept
{
    try {
        // The box has one button, OK, which is also its default, so Return closes it.
        dialogs_.messageBox({ErrorBoxText(message), QString::fromUtf8(ApplicationTitle), QMessageBox::Critical,
                             QMessageBox::Ok, QMessageBox::Ok});
    } catch (...) {
        // Showing the box itself failed (out of memory); standard error is all that is left.
        std::fputs("veltrane: an error occurred and the error box could not be shown\n", stderr);
    }
}
