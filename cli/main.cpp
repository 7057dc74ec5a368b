// veltrane-render: composition files to pictures, without a display.
#include "cli/batch_render.h"
#include "cli/render_options.h"

#include <QStringList>

#include <csignal>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

QStringList argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

}  // namespace

int main(int argc, char* argv[])
{
    // A reader that goes away should fail the write with an error message,
    // not end the program silently.
    std::signal(SIGPIPE, SIG_IGN);

    RenderOptions options;
    try {
        options = ParseRenderOptions(argumentsOf(argc, argv), static_cast<int>(std::thread::hardware_concurrency()));
    } catch (const UsageError& error) {
        std::fprintf(stderr, "veltrane-render: %s\nUsage: veltrane-render [options] COMPOSITION...  (--help for more)\n",
                     error.what());
        return 2;
    }
    if (options.showHelp) {
        std::fputs(RenderUsage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (options.showVersion) {
        std::puts("veltrane-render " VELTRANE_VERSION);
        return 0;
    }
    return RenderBatch(options, ::isatty(STDERR_FILENO) != 0) ? 0 : 1;
}
