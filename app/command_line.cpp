#include "app/command_line.h"

#include "files/native_name.h"

#include <QCommandLineParser>
#include <QFile>

#include <vector>

namespace {

// The options QGuiApplication and QApplication document, and those of the X11
// platform, as they read them: one or two dashes, and -style=fusion as well
// as -style fusion.
struct QtOption {
    const char* name;
    bool takesValue;
    bool valueJoined;  // Qt reads only -name=value
};

const QtOption QtOptions[] = {
    {"platform", true, false},  {"platformpluginpath", true, false}, {"platformtheme", true, false},
    {"plugin", true, false},    {"qwindowgeometry", true, false},    {"qwindowicon", true, false},
    {"qwindowtitle", true, false}, {"session", true, false},         {"style", true, false},
    {"stylesheet", true, false}, {"display", true, false},           {"geometry", true, false},
    {"title", true, false},     {"icon", true, false},               {"name", true, false},
    {"visual", true, false},    {"qmljsdebugger", true, true},       {"reverse", false, false},
    {"widgetcount", false, false}, {"nograb", false, false},         {"dograb", false, false},
    {"testability", false, false},
};

// Qt's file functions take the name as UTF-8, so a name that is not (a Linux
// name is any bytes) would open, and later save, another file than the one given.
QString compositionName(const QByteArray& name)
{
    const QString decoded = QFile::decodeName(name);
    if (QFile::encodeName(decoded) != name)
        throw UsageError("'" + NativeNameText(name).toStdString() +
                         "': the window opens only files whose names are UTF-8 text; rename the file");
    return decoded;
}

}  // namespace

WindowOptions ParseWindowOptions(const QByteArrayList& arguments)
{
    QCommandLineParser parser;
    // Qt's options are single-dash words: -platform, not -p -l -a ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The help text is our own (WindowUsage), so the options carry no descriptions.
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOptions({help, version});
    std::vector<QCommandLineOption> qtOptions;
    for (const QtOption& option : QtOptions) {
        qtOptions.emplace_back(QString::fromLatin1(option.name), QString(),
                               option.takesValue ? QStringLiteral("value") : QString());
        parser.addOption(qtOptions.back());
    }
    if (!parser.parse(ParserArguments("veltrane", arguments)))
        throw UsageError(NativeNameText(ArgumentBytes(parser.errorText())).toStdString());

    WindowOptions options;
    options.showHelp = parser.isSet(help);
    options.showVersion = parser.isSet(version);
    for (std::size_t i = 0; i < qtOptions.size(); ++i) {
        const QtOption& option = QtOptions[i];
        const QByteArray spelling = QByteArray("-") + option.name;
        if (!option.takesValue && parser.isSet(qtOptions[i]))
            options.qtArguments << spelling;
        for (const QString& value : option.takesValue ? parser.values(qtOptions[i]) : QStringList()) {
            if (option.valueJoined)
                options.qtArguments << spelling + '=' + ArgumentBytes(value);
            else
                options.qtArguments << spelling << ArgumentBytes(value);
        }
    }
    options.choosesDisplay = parser.isSet(QStringLiteral("platform")) || parser.isSet(QStringLiteral("display"));

    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        throw UsageError("one composition file at a time; '" + NativeNameText(ArgumentBytes(files[1])).toStdString() +
                         "' is a second one");
    if (!files.isEmpty())
        options.composition = compositionName(ArgumentBytes(files.first()));
    return options;
}

QString WindowUsage()
{
    return QStringLiteral(
        "Usage: veltrane [options] [COMPOSITION]\n"
        "Composes a 500 x 500 picture out of gradient-filled rectangles. With a\n"
        "composition file (*.veltrane), or a PNG picture that Veltrane wrote, the\n"
        "window opens with its composition.\n"
        "\n"
        "  -h, --help     show this help\n"
        "  --version      show the version\n"
        "\n"
        "Qt's own options, such as -platform, -display, -geometry, -style and\n"
        "-qwindowtitle, go to Qt.\n"
        "\n"
        "Exit status: 0 when the window was closed, 1 without a display, 2 for a\n"
        "command line that cannot be run.\n");
}
