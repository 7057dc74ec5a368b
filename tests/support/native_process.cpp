#include "support/native_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr auto TimeAllowed = std::chrono::seconds(30);

// The child's end and ours of one standard stream.
struct Channel {
    int ours = -1;
    int theirs = -1;
};

Channel openChannel(StandardStream kind)
{
    int ends[2];
    if (kind == StandardStream::Terminal) {
        if (::openpty(&ends[0], &ends[1], nullptr, nullptr, nullptr) != 0)
            return {};
        ::fcntl(ends[0], F_SETFD, FD_CLOEXEC);
        ::fcntl(ends[1], F_SETFD, FD_CLOEXEC);
        // No "\r\n" for "\n" and no echo: the bytes arrive as written.
        struct termios mode {};
        ::tcgetattr(ends[1], &mode);
        ::cfmakeraw(&mode);
        ::tcsetattr(ends[1], TCSANOW, &mode);
        return {ends[0], ends[1]};
    }
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return {};
    return {ends[0], ends[1]};
}

std::vector<std::string> environmentFor(const NativeRun& run)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable(*entry);
        const bool display = variable.starts_with("DISPLAY=") || variable.starts_with("WAYLAND_DISPLAY=") ||
                             variable.starts_with("QT_QPA_PLATFORM=");
        if (!(run.withoutDisplay && display))
            environment.push_back(variable);
    }
    return environment;
}

// Reads both channels until the child closes them; a terminal's end reports
// EIO once no process has it open.
void readAll(Channel& output, Channel& error, NativeResult& result, pid_t child, const NativeRun& run)
{
    const auto deadline = std::chrono::steady_clock::now() + TimeAllowed;
    bool signalled = run.signal == 0;
    const auto signalWhenDue = [&] {
        if (!signalled && run.signalWhen(result.standardError)) {
            ::kill(child, run.signal);
            signalled = true;
        }
    };
    std::vector<std::pair<int, QByteArray*>> open;
    if (output.ours >= 0)
        open.emplace_back(output.ours, &result.standardOutput);
    open.emplace_back(error.ours, &result.standardError);
    while (!open.empty()) {
        std::vector<pollfd> waiting;
        for (const auto& [descriptor, bytes] : open)
            waiting.push_back({descriptor, POLLIN, 0});
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const int wait = signalled ? static_cast<int>(left.count()) : std::min(static_cast<int>(left.count()), 5);
        const int ready = left.count() <= 0 ? 0 : ::poll(waiting.data(), waiting.size(), wait);
        if (ready == 0 && !signalled && left.count() > 0) {
            signalWhenDue();
            continue;
        }
        if (ready <= 0) {
            ::kill(child, SIGKILL);
            return;
        }
        for (std::size_t i = waiting.size(); i-- > 0;) {
            if (waiting[i].revents == 0)
                continue;
            char chunk[65536];
            const ssize_t count = ::read(waiting[i].fd, chunk, sizeof chunk);
            if (count > 0) {
                open[i].second->append(chunk, count);
                signalWhenDue();
            }
            else if (count == 0 || errno != EINTR)
                open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

}  // namespace

NativeResult runNative(const char* program, const NativeRun& run)
{
    // A child that ends before reading its input must fail our write, not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    NativeResult result;
    int input[2] = {-1, -1};  // the child reads the first end, we write the second
    if (::pipe2(input, O_CLOEXEC) != 0)
        return result;
    Channel output = run.standardOutputFile ? Channel{} : openChannel(run.standardOutput);
    Channel error = openChannel(run.standardError);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    if (run.standardOutputFile)
        ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, run.standardOutputFile->constData(), O_WRONLY, 0);
    else
        ::posix_spawn_file_actions_adddup2(&actions, output.theirs, STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, error.theirs, STDERR_FILENO);
    if (!run.workingFolder.isEmpty())
        ::posix_spawn_file_actions_addchdir_np(&actions, run.workingFolder.constData());

    QByteArrayList arguments{QByteArray(program)};
    arguments += run.arguments;
    std::vector<char*> argv;
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = environmentFor(run);
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    // The program starts with the stop signals at their defaults and none
    // blocked, whatever this process inherited: a test run from a background
    // job or under nohup has SIGINT or SIGHUP ignored, and ignored signals
    // are kept across exec.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int stop : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaddset(&defaults, stop);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, program, &actions, &attributes, argv.data(), envp.data());
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    // Only the child keeps these ends open, so that reading ours ends with it.
    for (int theirs : {output.theirs, error.theirs})
        if (theirs >= 0)
            ::close(theirs);
    ::close(input[0]);
    // Inputs here are far smaller than a pipe's buffer, so one write takes them whole.
    const auto inputSize = static_cast<std::size_t>(run.standardInput.size());
    if (spawned == 0 && inputSize > 0 && ::write(input[1], run.standardInput.constData(), inputSize) != static_cast<ssize_t>(inputSize))
        result.standardError = "<standard input could not be written> ";
    ::close(input[1]);
    if (spawned == 0) {
        readAll(output, error, result, child, run);
        int status = 0;
        struct rusage usage {};
        ::wait4(child, &status, 0, &usage);
        result.peakMemoryKiB = usage.ru_maxrss;
        if (WIFEXITED(status))
            result.exitCode = WEXITSTATUS(status);
        if (WIFSIGNALED(status))
            result.endedBy = WTERMSIG(status);
    }
    for (int ours : {output.ours, error.ours})
        if (ours >= 0)
            ::close(ours);
    return result;
}
