#pragma once

#include "program/command_line.h"

#include <QString>
#include <QStringList>

#include <optional>

// What `veltrane [options] [COMPOSITION]` asks for.
struct WindowOptions {
    std::optional<QString> composition;  // a composition file to open at start
    bool showHelp = false;
    bool showVersion = false;
};

// Reads the arguments after the program's name, before any display is
// needed, so that --help and --version answer anywhere. Throws UsageError.
WindowOptions ParseWindowOptions(const QStringList& arguments);

// The help text, ending with a newline.
QString WindowUsage();
