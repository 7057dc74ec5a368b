#pragma once

#include "program/command_line.h"

#include <QByteArrayList>
#include <QString>

#include <optional>

// What `veltrane [options] [COMPOSITION]` asks for.
struct WindowOptions {
    std::optional<QString> composition;  // a composition file to open at start
    // Qt's own options (-platform, -display, -style, ...) with their values,
    // for QApplication; the composition's name is never among them.
    QByteArrayList qtArguments;
    // -platform or -display: the user named where the window goes, as
    // QT_QPA_PLATFORM or DISPLAY would.
    bool choosesDisplay = false;
    bool showHelp = false;
    bool showVersion = false;
};

// Reads the arguments after the program's name, before any display is
// needed, so that --help and --version answer anywhere. Throws UsageError.
WindowOptions ParseWindowOptions(const QByteArrayList& arguments);

// The help text, ending with a newline.
QString WindowUsage();
