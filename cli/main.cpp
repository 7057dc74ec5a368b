// veltrane-render: composition files to pictures, without a display.
#include "cli/batch_render.h"
#include "cli/render_options.h"
#include "program/command_line.h"

#include <csignal>
#include <thread>
#include <unistd.h>

namespace {

const ProgramDescription RenderProgram{"veltrane-render", "[options] COMPOSITION...", RenderUsage};

}  // namespace

int main(int argc, char* argv[])
{
    // A reader that goes away should fail the write with an error message,
    // not end the program silently.
    std::signal(SIGPIPE, SIG_IGN);

    const int processors = static_cast<int>(std::thread::hardware_concurrency());
    const auto commandLine = ReadCommandLine<RenderOptions>(
        RenderProgram, argc, argv, [&](const QByteArrayList& arguments) { return ParseRenderOptions(arguments, processors); });
    if (commandLine.exitStatus)
        return *commandLine.exitStatus;
    const RenderOptions& options = commandLine.options;
    // Picture bytes would only garble the terminal and can set its modes.
    if (options.output == "-" && ::isatty(STDOUT_FILENO))
        return ReportUsageError(RenderProgram, UsageError("standard output is a terminal: redirect the picture to a "
                                                          "file or pipe it to a program, or name a file with -o"));
    return RenderBatch(options, !options.quiet && ::isatty(STDERR_FILENO)) ? 0 : 1;
}
