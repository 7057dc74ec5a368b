#include "cli/batch_render.h"

#include "render/job_memory.h"
#include "cli/picture_output.h"
#include "cli/stop_signals.h"
#include "render/undrawable_record.h"
#include "cli/work_queue.h"
#include "files/atomic_file.h"
#include "files/composition_file.h"
#include "files/file_descriptor.h"
#include "files/message_text.h"
#include "files/native_name.h"
#include "files/png_composition.h"
#include "files/unfinished_files.h"
#include "render/render_records.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const QByteArray StandardStream = QByteArrayLiteral("-");

QString inputName(const QByteArray& input)
{
    return input == StandardStream ? QStringLiteral("standard input") : NativeNameText(input);
}

CompositionFileError unreadable(const QByteArray& input, const QString& reason)
{
    return CompositionFileError((inputName(input) + QStringLiteral(": cannot read the file: ") + reason).toStdString());
}

// Read until its end: a pipe may deliver the composition in pieces.
Composition readComposition(int descriptor, const QByteArray& input)
{
    return ReadCompositionFrom(descriptor, inputName(input));
}

// Opened by its bytes, since the name need not be UTF-8.
Composition readInput(const QByteArray& input)
{
    if (input == StandardStream)
        return readComposition(STDIN_FILENO, input);
    // Opening a named pipe waits for a writer unless it is non-blocking; once
    // open, reading one without a writer ends at once, so blocking reads are safe.
    const FileDescriptor file(::open(input.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen())
        throw unreadable(input, qt_error_string(errno));
    struct stat status {};
    if (::fstat(file.get(), &status) == 0 && S_ISDIR(status.st_mode))
        throw unreadable(input, QStringLiteral("is a folder"));
    ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
    return readComposition(file.get(), input);
}

// A folder that could not take a new file is named instead of the file.
QString writeFailure(const FileWriteError& error)
{
    if (!error.folder().isEmpty())
        return error.cause();
    return error.path() + QStringLiteral(": ") +
           (error.reason().isEmpty() ? QStringLiteral("cannot be written") : error.reason());
}

void printError(const QString& message)
{
    std::fprintf(stderr, "veltrane-render: %s\n", MessageText(message).toUtf8().constData());
}

// Progress and errors share standard error; one lock keeps their lines whole.
class BatchReport {
public:
    BatchReport(qsizetype total, bool showProgress) : total_(total), showProgress_(showProgress) {}

    void finished(const QString& error)
    {
        const std::lock_guard lock(mutex_);
        ++(error.isEmpty() ? written_ : failed_);
        if (showProgress_)
            std::fputs("\r\033[K", stderr);
        if (!error.isEmpty())
            printError(error);
        if (showProgress_)
            std::fprintf(stderr, "%lld/%lld: %lld written, %lld failed", static_cast<long long>(written_ + failed_),
                         static_cast<long long>(total_), static_cast<long long>(written_),
                         static_cast<long long>(failed_));
        std::fflush(stderr);
    }

    // The last line of a batch stopped by a signal, also without progress.
    // The lock is kept: the program ends next, and no worker's line may
    // follow this one.
    void stopped(const char* signal, long long written)
    {
        mutex_.lock();
        if (showProgress_ && written_ + failed_ > 0)
            std::fputs("\n", stderr);
        std::fprintf(stderr, "veltrane-render: stopped by %s; %lld of %lld pictures written\n", signal, written,
                     static_cast<long long>(total_));
        std::fflush(stderr);
    }

    void close()
    {
        if (!showProgress_)
            return;
        std::fputs("\n", stderr);
        // The failures themselves may have scrolled away by now.
        if (failed_ > 0)
            std::fprintf(stderr, "veltrane-render: %lld of %lld compositions failed\n",
                         static_cast<long long>(failed_), static_cast<long long>(total_));
    }

private:
    std::mutex mutex_;
    qsizetype written_ = 0;
    qsizetype failed_ = 0;
    qsizetype total_;
    bool showProgress_;
};

// What one worker renders and encodes into, kept from one composition to the
// next: fresh pictures of this size cost more in page faults than in drawing.
struct Workspace {
    Picture picture;
    QByteArray file;
};

// The encoded files' buffers, handed back once written, for the same reason.
class SpareFiles {
public:
    QByteArray take()
    {
        const std::lock_guard lock(mutex_);
        if (spare_.empty())
            return {};
        QByteArray file = std::move(spare_.back());
        spare_.pop_back();
        return file;
    }

    void giveBack(QByteArray file)
    {
        const std::lock_guard lock(mutex_);
        spare_.push_back(std::move(file));
    }

private:
    std::mutex mutex_;
    std::vector<QByteArray> spare_;
};

// Reads, renders and encodes one composition into `workspace`, and names the
// picture's file in `output`. Returns an empty string, else the one-line
// reason, which names the file and, for a record that cannot be drawn, the record.
QString encodeOne(const RenderOptions& options, const QByteArray& input, Workspace& workspace, QByteArray& output,
                  PngOptions png)
{
    Composition composition;
    try {
        composition = readInput(input);
        RenderComposition(composition, workspace.picture, options.size);
        output = OutputPathFor(options, input);
        EncodeCompositionPicture(workspace.picture, OutputFormat(options, output), composition, workspace.file, png);
    } catch (const RecordNotDrawable& error) {
        return UndrawableRecordMessage(inputName(input), composition, error.slot(), options.size);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

// Returns an empty string when the picture was written, else the one-line reason.
QString writeOne(const QByteArray& output, const QByteArray& file)
{
    try {
        WritePictureOutput(output, file);
    } catch (const FileWriteError& error) {
        return writeFailure(error);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

// Syncing a file is mostly waiting for the disk. More syncing threads than
// renderers keep the cores rendering meanwhile and give the disk several
// syncs at once, which it can take together; many more only contend for the
// folder (measured in scripts/measure_render.sh).
constexpr qsizetype SyncingThreadsPerRenderer = 2;

}  // namespace

bool RenderBatch(const RenderOptions& options, bool showProgress)
{
    // A folder named for the pictures is made, as a user naming one expects.
    if (!options.outputFolder.isEmpty()) {
        try {
            MakeOutputFolder(options.outputFolder);
        } catch (const FileWriteError& error) {
            printError(error.path() + QStringLiteral(": cannot create the folder: ") + error.reason());
            return false;
        }
    }
    const qsizetype total = options.inputs.size();
    BatchReport report(total, showProgress && total > 1);
    // Before any thread starts, so that every one of them leaves the signals to it.
    const StopSignals stop([&](int signal) { report.stopped(StopSignalName(signal), StopSaving()); });
    std::atomic<bool> allWritten{true};
    const auto finished = [&](const QString& error) {
        if (!error.isEmpty())
            allWritten = false;
        report.finished(error);
    };
    // A renderer takes a core: more than there are would only take turns on
    // them, each holding a picture. Large pictures: no more than memory holds.
    const qsizetype processors = std::max(1u, std::thread::hardware_concurrency());
    const qsizetype renderers = std::min({static_cast<qsizetype>(JobsMemoryAllows(options.jobs, options.size)), total, processors});
    // The cores the renderers leave idle encode PNGs with them; the bytes
    // are the same however many threads encode.
    const PngOptions png{static_cast<int>(std::max<qsizetype>(1, processors / std::max<qsizetype>(1, renderers)))};
    {
        SpareFiles spares;
        // Each holds at most one picture's bytes, and as many wait for them.
        WorkQueue writers(static_cast<std::size_t>(std::min(total, renderers * SyncingThreadsPerRenderer)));
        std::atomic<qsizetype> next{0};
        const auto render = [&] {
            Workspace workspace;
            for (qsizetype i = next++; i < total; i = next++) {
                QByteArray output;
                workspace.file = spares.take();
                if (const QString error = encodeOne(options, options.inputs[i], workspace, output, png); !error.isEmpty()) {
                    finished(error);
                    continue;
                }
                writers.run([&, output, file = std::move(workspace.file)]() mutable {
                    finished(writeOne(output, file));
                    spares.giveBack(std::move(file));
                });
            }
        };
        std::vector<std::jthread> helpers;
        for (qsizetype i = 1; i < renderers; ++i)
            helpers.emplace_back(render);
        render();
        // The renderers end first, then the writers write what is left.
    }
    report.close();
    return allWritten;
}
