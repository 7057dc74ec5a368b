/*
 * Checks for a display before Qt tries to reach one, and turns Qt's fatal messages into a printed
 * error and exit code 1.
 */
#include "app/display_check.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

// The handler installed before ours, which receives every non-fatal message.
QtMessageHandler previousHandler = nullptr;

void exitOnFatal(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        if (previousHandler)
            previousHandler(type, context, message);
        return;
    }
    // Writes the message and flushes it first, since _Exit ends the process at once.
    std::fprintf(stderr, "veltrane: %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    // Exits without abort's core dump and without running destructors or atexit handlers.
    std::_Exit(1);
}

}  // namespace

QString MissingDisplayReason()
{
    // A platform named explicitly (offscreen, xcb, wayland, ...) is the user's choice.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return {};
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    return QStringLiteral("no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set. "
                          "Start Veltrane on a desktop, or run scripts/run.sh, which starts it under Xvfb.");
}

void ExitInsteadOfAbortingOnFatalErrors()
{
    // Keeps the handler this one replaces, so that non-fatal messages still reach it.
    previousHandler = qInstallMessageHandler(exitOnFatal);
}
