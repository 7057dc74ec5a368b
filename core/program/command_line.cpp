/*
 * Converts argv to raw byte arguments, carries them through Latin-1 QStrings for the parser, and
 * writes the usage-error, help and version answers with their exit statuses. ReadCommandLine calls
 * ProgramArguments, then the parse, then ReportUsageError or AnswerHelpOrVersion.
 */
#include "program/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// As GNU programs do, a reader that could not get the answer learns it from
// the exit status.
int writeAnswer(const ProgramDescription& program, const QByteArray& answer)
{
    const auto size = static_cast<std::size_t>(answer.size());
    // Both the byte count and the flush are checked, because buffered output can fail only when
    // flushed.
    if (std::fwrite(answer.constData(), 1, size, stdout) == size && std::fflush(stdout) == 0)
        return 0;
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program.name, std::strerror(errno));
    return 1;
}

}  // namespace

QByteArrayList ProgramArguments(int argc, char* argv[])
{
    QByteArrayList arguments;
    // Starts at 1 to skip argv[0]; argc of 1 yields an empty list.
    for (int i = 1; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    return arguments;
}

QStringList ParserArguments(const char* programName, const QByteArrayList& arguments)
{
    // The name goes first because the parser reads the first entry as the program's name.
    QStringList parsed{QString::fromLatin1(programName)};
    for (const QByteArray& argument : arguments)
        parsed << QString::fromLatin1(argument);
    return parsed;
}

QByteArray ArgumentBytes(const QString& parsed)
{
    return parsed.toLatin1();
}

int ReportUsageError(const ProgramDescription& program, const UsageError& error)
{
    std::fprintf(stderr, "%s: %s\nUsage: %s %s  (--help for more)\n", program.name, error.what(), program.name,
                 program.synopsis);
    return 2;
}

std::optional<int> AnswerHelpOrVersion(const ProgramDescription& program, bool showHelp, bool showVersion)
{
    // Help is checked first, so when both flags are given only the help text is written.
    if (showHelp)
        return writeAnswer(program, program.usage().toUtf8());
    if (showVersion)
        return writeAnswer(program, QByteArray(program.name) + ' ' + VELTRANE_VERSION + '\n');
    return std::nullopt;
}
