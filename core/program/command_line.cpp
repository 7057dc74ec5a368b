#include "program/command_line.h"

#include <cstdio>

QStringList ProgramArguments(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

int ReportUsageError(const ProgramDescription& program, const UsageError& error)
{
    std::fprintf(stderr, "%s: %s\nUsage: %s %s  (--help for more)\n", program.name, error.what(), program.name,
                 program.synopsis);
    return 2;
}

std::optional<int> AnswerHelpOrVersion(const ProgramDescription& program, bool showHelp, bool showVersion)
{
    if (showHelp) {
        std::fputs(program.usage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (showVersion) {
        std::printf("%s %s\n", program.name, VELTRANE_VERSION);
        return 0;
    }
    return std::nullopt;
}
