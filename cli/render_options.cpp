/*
 * Turns the arguments after the program's name into RenderOptions and refuses any command line
 * that cannot be run, always by throwing UsageError. ParseRenderOptions registers every option
 * with a QCommandLineParser, returns at once for help or version, and then reads each value
 * through one of the small parsers here. It then checks how -o, --outdir and the inputs combine.
 * Last, it compares the files that the compositions and the planned pictures lead to, using
 * OutputPathFor to plan each picture. OutputFormat and OutputPathFor work out each input's format
 * and path from the finished options.
 */
#include "cli/render_options.h"

#include "cli/file_identity.h"
#include "files/native_name.h"

#include <QCommandLineParser>

#include <algorithm>

#include <string>

namespace {

// Among the inputs this names standard input, and as -o it names standard output; it is compared
// as exact bytes, so "./-" is an ordinary file.
const QByteArray StandardStream = QByteArrayLiteral("-");

std::string quoted(QByteArrayView name)
{
    return "'" + NativeNameText(name).toStdString() + "'";
}

// Every format but Png gets "bmp".
QByteArray extensionOf(PictureFormat format)
{
    return format == PictureFormat::Png ? QByteArrayLiteral("png") : QByteArrayLiteral("bmp");
}

// toInt fails on anything that is not an integer in int's range, so "0", "-3" and "4x" are all
// refused; no upper bound is set here.
int parseJobs(const QString& text)
{
    bool valid = false;
    const int jobs = text.toInt(&valid);
    if (!valid || jobs < 1)
        throw UsageError("-j needs a whole number of at least 1, not " + quoted(ArgumentBytes(text)));
    return jobs;
}

// WxH exactly: digits, a lower-case x, digits; each side 1..MaxPictureSide.
PictureDimensions parseSize(const QString& text)
{
    // 0 for anything but digits; a value past the limit stays just past it.
    const auto side = [](QStringView digits) {
        // Empty digits also give 0, because the loop never runs, so "x5" and "5x" are refused.
        int value = 0;
        for (const QChar c : digits) {
            if (c < u'0' || c > u'9')
                return 0;
            // The value never exceeds MaxPictureSide + 1 before it is multiplied, so a side with
            // many digits cannot keep growing.
            value = std::min(value * 10 + (c.unicode() - u'0'), MaxPictureSide + 1);
        }
        return value;
    };
    // Only the first 'x' splits the text, so in "3x4x5" the height part is "4x5", which gives 0;
    // an upper-case 'X' is not found, so the size is 0x0.
    const qsizetype x = text.indexOf(u'x');
    const PictureDimensions size =
        x < 0 ? PictureDimensions{0, 0} : PictureDimensions{side(QStringView(text).left(x)), side(QStringView(text).mid(x + 1))};
    if (!IsDrawableSize(size))
        throw UsageError("--size takes WIDTHxHEIGHT, each from 1 to " + std::to_string(MaxPictureSide) + ", not " +
                         quoted(ArgumentBytes(text)));
    return size;
}

// Matched without regard to case: "PNG" and "Png" pass, while "jpg" does not.
PictureFormat parseFormat(const QString& text)
{
    const QString name = text.toLower();
    if (name == QLatin1String("bmp"))
        return PictureFormat::Bmp;
    if (name == QLatin1String("png"))
        return PictureFormat::Png;
    throw UsageError("--format takes bmp or png, not " + quoted(ArgumentBytes(text)));
}

// An empty name would name no file at all; before this was refused, the
// picture went beside the composition instead.
QByteArray nameGiven(const QCommandLineParser& parser, const QCommandLineOption& option, const char* spelling)
{
    const QByteArray name = ArgumentBytes(parser.value(option));
    // An option that was not given has an empty value too, so isSet is what tells an explicit -o
    // '' apart from no -o at all.
    if (parser.isSet(option) && name.isEmpty())
        throw UsageError(std::string(spelling) + " needs a name, not an empty one");
    return name;
}

// The format is told from the name only where the name says it; a picture in
// one format under another's name ("x.jpg") misleads every program that opens it.
void checkOutputFormat(const RenderOptions& options)
{
    // The check is skipped in three cases: --format allows any name, --outdir names take their
    // extension from the format, and "-" defaults to BMP in OutputFormat.
    if (options.format || options.output.isEmpty() || options.output == StandardStream)
        return;
    // It is lower-cased to match OutputFormat, so "ART.PNG" passes and is written as PNG.
    const QByteArray name = NameOf(options.output).toLower();
    if (!name.endsWith(".bmp") && !name.endsWith(".png"))
        throw UsageError(quoted(options.output) +
                         " ends in neither .bmp nor .png: give --format bmp or --format png to write it");
}

void checkOutputNames(const RenderOptions& options)
{
    if (options.inputs.isEmpty())
        throw UsageError("no composition file given");
    if (!options.output.isEmpty() && !options.outputFolder.isEmpty())
        throw UsageError("-o and --outdir cannot be used together");
    if (!options.output.isEmpty() && options.inputs.size() > 1)
        throw UsageError("-o takes one composition; use --outdir for several");
    // Without -o the picture's name would be built from the text "-" itself.
    if (options.output.isEmpty() && options.inputs.contains(StandardStream))
        throw UsageError("a composition from standard input needs -o");
    checkOutputFormat(options);
}

// Names are compared by the files they lead to, not as text: a symlink, a
// symlinked folder or ".." would otherwise let a picture replace its own
// composition, or two pictures of one run the same file.
void checkOutputsReplaceNoInput(const RenderOptions& options)
{
    // Standard input has no file identity, so it takes no part in these comparisons.
    const QByteArrayList& inputs = options.inputs;
    ClaimedFiles compositions;
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        if (inputs[i] != StandardStream)
            compositions.claim(IdentityOf(inputs[i]), i);
    }
    ClaimedFiles pictures;
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        const QByteArray output = OutputPathFor(options, inputs[i]);
        // Standard output replaces no file.
        if (output == StandardStream)
            continue;
        const FileIdentity picture = IdentityOf(output);
        // Compositions are checked first, so a run like `--format png art.png` gets its own
        // message: the picture path "art.png" is its own composition.
        if (const std::optional<qsizetype> composition = compositions.claimant(picture)) {
            if (*composition == i)
                throw UsageError("the picture of " + quoted(inputs[i]) + " would replace the composition itself (" +
                                 quoted(output) + ")");
            throw UsageError("the picture of " + quoted(inputs[i]) + " (" + quoted(output) +
                             ") would replace the composition " + quoted(inputs[*composition]));
        }
        // For example, "a.veltrane" and "a.png" with --format bmp both plan "a.bmp", and the
        // second one is refused here.
        if (const std::optional<qsizetype> other = pictures.claimant(picture))
            throw UsageError("the pictures of " + quoted(inputs[*other]) + " and " + quoted(inputs[i]) +
                             " would both be written to " + quoted(output));
        // Claimed only after both checks, so each picture is compared with every earlier one.
        pictures.claim(picture, i);
    }
}

}  // namespace

RenderOptions ParseRenderOptions(const QByteArrayList& arguments, int processors)
{
    QCommandLineParser parser;
    // GNU's forms: -j4 and -ofile as well as -j 4, --jobs=4 and --jobs 4.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    // The help text is our own (RenderUsage), so the options carry no descriptions.
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")}, QString(),
                                    QStringLiteral("file"));
    const QCommandLineOption folder(QStringLiteral("outdir"), QString(), QStringLiteral("folder"));
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("format"));
    const QCommandLineOption size(QStringList{QStringLiteral("s"), QStringLiteral("size")}, QString(),
                                  QStringLiteral("size"));
    const QCommandLineOption jobs(QStringList{QStringLiteral("j"), QStringLiteral("jobs")}, QString(),
                                  QStringLiteral("count"));
    const QCommandLineOption quiet(QStringList{QStringLiteral("q"), QStringLiteral("quiet")});
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOptions({output, folder, format, size, jobs, quiet, help, version});

    // Parse failures, such as an unknown option or a missing value, become UsageError.
    if (!parser.parse(ParserArguments("veltrane-render", arguments)))
        throw UsageError(NativeNameText(ArgumentBytes(parser.errorText())).toStdString());

    RenderOptions options;
    options.showHelp = parser.isSet(help);
    options.showVersion = parser.isSet(version);
    // Returning before any other check lets "--help" work with no composition, and even with a bad
    // --size, because the values are only read after this point.
    if (options.showHelp || options.showVersion)
        return options;
    for (const QString& input : parser.positionalArguments())
        options.inputs << ArgumentBytes(input);
    options.output = nameGiven(parser, output, "-o");
    options.outputFolder = nameGiven(parser, folder, "--outdir");
    if (parser.isSet(format))
        options.format = parseFormat(parser.value(format));
    if (parser.isSet(size))
        options.size = parseSize(parser.value(size));
    // The default is clamped, so a processor count of 0 or less still gives one job; an explicit
    // -j is not limited to the processor count here.
    options.jobs = parser.isSet(jobs) ? parseJobs(parser.value(jobs)) : std::max(1, processors);
    options.quiet = parser.isSet(quiet);
    // This order is needed: the identity check calls OutputPathFor on every input, which assumes
    // that "-" has already been refused without -o.
    checkOutputNames(options);
    checkOutputsReplaceNoInput(options);
    return options;
}

// The limits and defaults in this text are literal, so the text must change along with
// MaxPictureSide or the default size.
QString RenderUsage()
{
    return QStringLiteral(
        "Usage: veltrane-render [options] COMPOSITION...\n"
        "Renders composition files (*.veltrane) to 500 x 500 pictures, exactly as\n"
        "Veltrane's Test Render and Save make them, or to pictures of another size.\n"
        "A PNG picture that Veltrane wrote is read as the composition it carries;\n"
        "every PNG written carries its composition too.\n"
        "\n"
        "  -o, --output=FILE   write the picture to FILE, or to standard output for '-'\n"
        "                      (redirected or piped, not a terminal); one composition\n"
        "                      only ('-' reads it from standard input)\n"
        "  --outdir=FOLDER     write each picture into FOLDER, named after its composition\n"
        "  --format=FORMAT     bmp or png; needed when FILE ends in neither .bmp nor .png\n"
        "                      (default: from FILE's extension, else bmp)\n"
        "  -s, --size=WxH      draw the picture W pixels wide and H high, each from 1 to\n"
        "                      16384, the composition stretched to fill it (default: 500x500)\n"
        "  -j, --jobs=N        render up to N compositions at a time, at most one per\n"
        "                      processor (default: one per processor)\n"
        "  -q, --quiet         show no progress; failures are still reported\n"
        "  -h, --help          show this help\n"
        "  --version           show the version\n"
        "\n"
        "Without -o or --outdir each picture is written beside its composition. No\n"
        "picture replaces a composition or another picture of the same run.\n"
        "Exit status: 0 when every picture was written, 1 when any failed, 2 for a\n"
        "command line that cannot be run.\n");
}

PictureFormat OutputFormat(const RenderOptions& options, const QByteArray& outputPath)
{
    if (options.format)
        return *options.format;
    // The ending is tested case-insensitively on the whole path: "OUT.PNG" gives PNG, while
    // "out.png.bmp" and "-" give BMP.
    return outputPath.toLower().endsWith(".png") ? PictureFormat::Png : PictureFormat::Bmp;
}

QByteArray OutputPathFor(const RenderOptions& options, const QByteArray& input)
{
    // -o is returned for every input, which is why checkOutputNames allows it with only one.
    if (!options.output.isEmpty())
        return options.output;
    const QByteArray inputName = NameOf(input);
    // Only the last dot is cut: "song.v1.veltrane" becomes "song.v1.bmp", a name with no dot just
    // gets ".bmp" added, and ".x" leaves an empty base, giving ".bmp".
    const qsizetype suffix = inputName.lastIndexOf('.');
    const QByteArray name = (suffix < 0 ? inputName : inputName.left(suffix)) + '.' +
                            extensionOf(options.format.value_or(PictureFormat::Bmp));
    if (!options.outputFolder.isEmpty())
        return JoinedPath(options.outputFolder, name);
    // "art/a.veltrane" goes into the folder of the input, and a bare "a.veltrane" gives a bare
    // "a.bmp", relative to the working folder.
    return input.contains('/') ? JoinedPath(FolderOf(input), name) : name;
}
