#include "cli/render_options.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

const QString StandardStream = QStringLiteral("-");

QString extensionOf(PictureFormat format)
{
    return format == PictureFormat::Png ? QStringLiteral("png") : QStringLiteral("bmp");
}

int parseJobs(const QString& text)
{
    bool valid = false;
    const int jobs = text.toInt(&valid);
    if (!valid || jobs < 1)
        throw UsageError("-j needs a whole number of at least 1, not '" + text.toStdString() + "'");
    return jobs;
}

PictureFormat parseFormat(const QString& text)
{
    const QString name = text.toLower();
    if (name == QLatin1String("bmp"))
        return PictureFormat::Bmp;
    if (name == QLatin1String("png"))
        return PictureFormat::Png;
    throw UsageError("--format takes bmp or png, not '" + text.toStdString() + "'");
}

// Two inputs must not overwrite each other's picture, and standard input has
// no name to take one from.
void checkOutputNames(const RenderOptions& options)
{
    if (options.inputs.isEmpty())
        throw UsageError("no composition file given");
    if (!options.output.isEmpty() && !options.outputFolder.isEmpty())
        throw UsageError("-o and --outdir cannot be used together");
    if (!options.output.isEmpty() && options.inputs.size() > 1)
        throw UsageError("-o takes one composition; use --outdir for several");
    if (options.output.isEmpty() && options.inputs.contains(StandardStream))
        throw UsageError("a composition from standard input needs -o");
    QSet<QString> outputs;
    for (const QString& input : options.inputs) {
        if (input == StandardStream)
            continue;
        const QString output = QDir::cleanPath(QFileInfo(OutputPathFor(options, input)).absoluteFilePath());
        if (outputs.contains(output))
            throw UsageError("two compositions would both be written to " + output.toStdString());
        if (output == QDir::cleanPath(QFileInfo(input).absoluteFilePath()))
            throw UsageError("the picture of " + input.toStdString() + " would replace the composition itself");
        outputs.insert(output);
    }
}

}  // namespace

RenderOptions ParseRenderOptions(const QStringList& arguments, int processors)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The help text is our own (RenderUsage), so the options carry no descriptions.
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")}, QString(),
                                    QStringLiteral("file"));
    const QCommandLineOption folder(QStringLiteral("outdir"), QString(), QStringLiteral("folder"));
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("format"));
    const QCommandLineOption jobs(QStringList{QStringLiteral("j"), QStringLiteral("jobs")}, QString(),
                                  QStringLiteral("count"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOptions({output, folder, format, jobs, help, version});

    if (!parser.parse(QStringList(QStringLiteral("veltrane-render")) + arguments))
        throw UsageError(parser.errorText().toStdString());

    RenderOptions options;
    options.showHelp = parser.isSet(help);
    options.showVersion = parser.isSet(version);
    if (options.showHelp || options.showVersion)
        return options;
    options.inputs = parser.positionalArguments();
    options.output = parser.value(output);
    options.outputFolder = parser.value(folder);
    if (parser.isSet(format))
        options.format = parseFormat(parser.value(format));
    options.jobs = parser.isSet(jobs) ? parseJobs(parser.value(jobs)) : std::max(1, processors);
    checkOutputNames(options);
    return options;
}

QString RenderUsage()
{
    return QStringLiteral(
        "Usage: veltrane-render [options] COMPOSITION...\n"
        "Renders composition files (*.veltrane) to 500 x 500 pictures, exactly as\n"
        "Veltrane's Test Render and Save make them.\n"
        "\n"
        "  -o, --output FILE   write the picture to FILE ('-' for standard output);\n"
        "                      one composition only ('-' reads it from standard input)\n"
        "  --outdir FOLDER     write each picture into FOLDER, named after its composition\n"
        "  --format bmp|png    picture format (default: from the output's extension, else bmp)\n"
        "  -j, --jobs N        render N compositions at a time (default: one per processor)\n"
        "  -h, --help          show this help\n"
        "  --version           show the version\n"
        "\n"
        "Without -o or --outdir each picture is written beside its composition.\n"
        "Exit status: 0 when every picture was written, 1 when any failed, 2 for a\n"
        "command line that cannot be run.\n");
}

PictureFormat OutputFormat(const RenderOptions& options, const QString& outputPath)
{
    if (options.format)
        return *options.format;
    return outputPath.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ? PictureFormat::Png : PictureFormat::Bmp;
}

QString OutputPathFor(const RenderOptions& options, const QString& input)
{
    if (!options.output.isEmpty())
        return options.output;
    const QString extension = extensionOf(options.format.value_or(PictureFormat::Bmp));
    const QFileInfo source(input);
    const QString name = source.completeBaseName() + QLatin1Char('.') + extension;
    if (!options.outputFolder.isEmpty())
        return QDir(options.outputFolder).filePath(name);
    return source.dir().filePath(name);
}
