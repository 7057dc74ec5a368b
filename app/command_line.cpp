#include "app/command_line.h"

#include <QCommandLineParser>

#include <string>

WindowOptions ParseWindowOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    // The help text is our own (WindowUsage), so the options carry no descriptions.
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOptions({help, version});
    if (!parser.parse(QStringList(QStringLiteral("veltrane")) + arguments))
        throw UsageError(parser.errorText().toStdString());

    WindowOptions options;
    options.showHelp = parser.isSet(help);
    options.showVersion = parser.isSet(version);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        throw UsageError("one composition file at a time, not " + std::to_string(files.size()));
    if (!files.isEmpty())
        options.composition = files.first();
    return options;
}

QString WindowUsage()
{
    return QStringLiteral(
        "Usage: veltrane [options] [COMPOSITION]\n"
        "Composes a 500 x 500 picture out of gradient-filled rectangles. With a\n"
        "composition file (*.veltrane) the window opens with it.\n"
        "\n"
        "  -h, --help     show this help\n"
        "  --version      show the version\n"
        "\n"
        "Exit status: 0 when the window was closed, 1 without a display, 2 for a\n"
        "command line that cannot be run.\n");
}
