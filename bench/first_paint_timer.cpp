// Starts a Qt Widgets program and prints the milliseconds from its launch to
// its first flush of a window to the screen, then ends it.
// Usage: veltrane_first_paint_timer PROGRAM [ARGUMENTS...]
//
// The moment is taken from the program's own painting log, stamped on the
// monotonic clock as it is written, so how fast this reader gets to the line
// does not count: a window that logs one line per control would otherwise
// be charged for the reading of every line before the flush.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ctime>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int WaitLimitMilliseconds = 30000;
constexpr const char* FlushMark = "Flushing QRegion";

double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Reads one line from the pipe, waiting at most until the deadline.
bool readLine(int fd, std::string& pending, std::string& line, double deadline)
{
    for (;;) {
        if (const std::size_t end = pending.find('\n'); end != std::string::npos) {
            line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return true;
        }
        const int left = static_cast<int>((deadline - monotonicSeconds()) * 1000);
        pollfd wanted{fd, POLLIN, 0};
        if (left <= 0 || poll(&wanted, 1, left) <= 0)
            return false;
        char buffer[65536];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        pending.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("QT_LOGGING_RULES", "qt.widgets.painting=true", 1);
    // "boot" stamps are seconds on the monotonic clock, to the millisecond.
    setenv("QT_MESSAGE_PATTERN", "%{time boot} %{message}", 1);

    int log[2];
    if (pipe(log) != 0) {
        std::perror("pipe");
        return 1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, log[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, log[0]);

    const double launched = monotonicSeconds();
    pid_t child = 0;
    const int failure = posix_spawn(&child, argv[1], &actions, nullptr, argv + 1, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(log[1]);
    if (failure != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", argv[1], std::strerror(failure));
        return 1;
    }

    const double deadline = launched + WaitLimitMilliseconds / 1000.0;
    std::string pending;
    std::string line;
    double flushed = -1;
    while (readLine(log[0], pending, line, deadline)) {
        if (line.find(FlushMark) != std::string::npos) {
            flushed = std::strtod(line.c_str(), nullptr);
            break;
        }
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    if (flushed < 0) {
        std::fprintf(stderr, "%s showed no window within %d s\n", argv[1], WaitLimitMilliseconds / 1000);
        return 1;
    }
    std::printf("%.1f\n", (flushed - launched) * 1000);
    return 0;
}
