#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// What `veltrane [options] [COMPOSITION]` asks for.
struct WindowOptions {
    std::optional<QString> composition;  // a composition file to open at start
    bool showHelp = false;
    bool showVersion = false;
};

// A command line the window cannot start with; the message says why in one line.
class CommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the arguments after the program's name, before any display is
// needed, so that --help and --version answer anywhere. Throws CommandLineError.
WindowOptions ParseWindowOptions(const QStringList& arguments);

// The help text, ending with a newline.
QString WindowUsage();
