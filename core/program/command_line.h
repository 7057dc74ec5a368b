#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// What the programs of ours share in reading their command line: the usage
// error, and answering --help, --version and a command line that cannot be
// run, before any work of their own.

// A command line that cannot be run; the message says why in one line.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How a program presents itself on its command line.
struct ProgramDescription {
    const char* name;      // as it is typed: "veltrane-render"
    const char* synopsis;  // what follows the name on the usage line
    QString (*usage)();    // the --help text, ending with a newline
};

// The arguments after the program's name, exactly as given: a Linux file name
// is any bytes, and Qt's decoding would replace those that are no UTF-8.
QByteArrayList ProgramArguments(int argc, char* argv[]);

// QCommandLineParser reads QStrings. Latin-1 turns each byte into one
// character and back, so every argument comes out of the parser (with
// ArgumentBytes) exactly as it went in; option names are ASCII either way.
// The first entry is the program's name, as the parser expects.
QStringList ParserArguments(const char* programName, const QByteArrayList& arguments);
QByteArray ArgumentBytes(const QString& parsed);

// Writes "<name>: <message>" and the usage line to standard error. Returns 2,
// the exit status of a command line that cannot be run.
int ReportUsageError(const ProgramDescription& program, const UsageError& error);

// Writes the help text or "<name> <version>" to standard output when asked
// for and returns the exit status: 0, or 1 with a message on standard error
// when the answer could not be written (a full disk, a closed stream).
// Nothing when neither is asked for.
std::optional<int> AnswerHelpOrVersion(const ProgramDescription& program, bool showHelp, bool showVersion);

template <typename Options>
struct CommandLine {
    Options options;
    std::optional<int> exitStatus;  // set when the answer is all the program does
};

// Reads the arguments with parse(arguments), which throws UsageError, and
// answers a usage error, --help and --version itself. Options needs the
// fields showHelp and showVersion.
template <typename Options, typename Parse>
CommandLine<Options> ReadCommandLine(const ProgramDescription& program, int argc, char* argv[], Parse parse)
{
    CommandLine<Options> commandLine;
    try {
        commandLine.options = parse(ProgramArguments(argc, argv));
    } catch (const UsageError& error) {
        commandLine.exitStatus = ReportUsageError(program, error);
        return commandLine;
    }
    commandLine.exitStatus =
        AnswerHelpOrVersion(program, commandLine.options.showHelp, commandLine.options.showVersion);
    return commandLine;
}
