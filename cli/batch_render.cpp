#include "cli/batch_render.h"

#include "cli/job_memory.h"
#include "cli/picture_output.h"
#include "files/atomic_file.h"
#include "files/composition_file.h"
#include "files/file_descriptor.h"
#include "files/message_text.h"
#include "files/native_name.h"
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

// At another size than the window's the record's mapped edges are at fault,
// so the size is named.
QString undrawableRecord(const QByteArray& input, const Composition& composition, std::size_t slot,
                         PictureDimensions size)
{
    const NamedRect& entry = composition.rectangles.at(slot);
    const QString atSize =
        size == PictureDimensions{} ? QString() : QStringLiteral(" at %1x%2").arg(size.width).arg(size.height);
    return QStringLiteral("%1: rectangles[%2] (\"%3\") cannot be drawn%6: a %4 fill needs a %5 above 0")
        .arg(inputName(input))
        .arg(slot)
        .arg(QString::fromStdString(entry.name))
        .arg(entry.record.Style == Vertical ? QStringLiteral("vertical") : QStringLiteral("horizontal or diamond"))
        .arg(entry.record.Style == Vertical ? QStringLiteral("height") : QStringLiteral("width"))
        .arg(atSize);
}

QString writeFailure(const FileWriteError& error)
{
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

// Returns an empty string when the picture was written, else the one-line
// reason, which names the file and, for a record that cannot be drawn, the record.
QString renderOne(const RenderOptions& options, const QByteArray& input, Workspace& workspace)
{
    Composition composition;
    try {
        composition = readInput(input);
        RenderComposition(composition, workspace.picture, options.size);
        const QByteArray output = OutputPathFor(options, input);
        EncodePicture(workspace.picture, OutputFormat(options, output), workspace.file);
        WritePictureOutput(output, workspace.file);
    } catch (const RecordNotDrawable& error) {
        return undrawableRecord(input, composition, error.slot(), options.size);
    } catch (const FileWriteError& error) {
        return writeFailure(error);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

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
    std::atomic<qsizetype> next{0};
    std::atomic<bool> allWritten{true};
    const auto work = [&] {
        Workspace workspace;
        for (qsizetype i = next++; i < total; i = next++) {
            const QString error = renderOne(options, options.inputs[i], workspace);
            if (!error.isEmpty())
                allWritten = false;
            report.finished(error);
        }
    };
    const qsizetype threadCount = std::min<qsizetype>(JobsMemoryAllows(options.jobs, options.size), total);
    std::vector<std::jthread> helpers;
    for (qsizetype i = 1; i < threadCount; ++i)
        helpers.emplace_back(work);
    work();
    helpers.clear();
    report.close();
    return allWritten;
}
