#include "cli/batch_render.h"

#include "cli/picture_output.h"
#include "files/composition_file.h"
#include "render/render_records.h"

#include <QDir>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

Composition readInput(const QString& input)
{
    if (input != QLatin1String("-"))
        return ReadCompositionFile(input);
    return ReadCompositionFrom(STDIN_FILENO, QStringLiteral("standard input"));
}

QString inputName(const QString& input)
{
    return input == QLatin1String("-") ? QStringLiteral("standard input") : input;
}

QString undrawableRecord(const QString& input, const Composition& composition, std::size_t slot)
{
    const NamedRect& entry = composition.rectangles.at(slot);
    return QStringLiteral("%1: rectangles[%2] (\"%3\") cannot be drawn: a %4 fill needs a %5 above 0")
        .arg(inputName(input))
        .arg(slot)
        .arg(QString::fromStdString(entry.name))
        .arg(entry.record.Style == Vertical ? QStringLiteral("vertical") : QStringLiteral("horizontal or diamond"))
        .arg(entry.record.Style == Vertical ? QStringLiteral("height") : QStringLiteral("width"));
}

// Progress and errors share standard error; one lock keeps their lines whole.
class BatchReport {
public:
    BatchReport(qsizetype total, bool showProgress) : total_(total), showProgress_(showProgress) {}

    void finished(const QString& error)
    {
        const std::lock_guard lock(mutex_);
        ++done_;
        if (showProgress_)
            std::fputs("\r\033[K", stderr);
        if (!error.isEmpty())
            std::fprintf(stderr, "veltrane-render: %s\n", error.toLocal8Bit().constData());
        if (showProgress_)
            std::fprintf(stderr, "%lld/%lld rendered", static_cast<long long>(done_), static_cast<long long>(total_));
        std::fflush(stderr);
    }

    void close()
    {
        if (showProgress_)
            std::fputs("\n", stderr);
    }

private:
    std::mutex mutex_;
    qsizetype done_ = 0;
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
// reason, which names the input and, for a record that cannot be drawn, the record.
QString renderOne(const RenderOptions& options, const QString& input, Workspace& workspace)
{
    Composition composition;
    try {
        composition = readInput(input);
        RenderComposition(composition, workspace.picture);
        const QString output = OutputPathFor(options, input);
        EncodePicture(workspace.picture, OutputFormat(options, output), workspace.file);
        WritePictureOutput(output, workspace.file);
    } catch (const RecordNotDrawable& error) {
        return undrawableRecord(input, composition, error.slot());
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

}  // namespace

bool RenderBatch(const RenderOptions& options, bool showProgress)
{
    // A folder named for the pictures is made, as a user naming one expects.
    if (!options.outputFolder.isEmpty() && !QDir().mkpath(options.outputFolder)) {
        std::fprintf(stderr, "veltrane-render: cannot create the folder %s\n",
                     options.outputFolder.toLocal8Bit().constData());
        return false;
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
    const qsizetype threadCount = std::min<qsizetype>(options.jobs, total);
    std::vector<std::jthread> helpers;
    for (qsizetype i = 1; i < threadCount; ++i)
        helpers.emplace_back(work);
    work();
    helpers.clear();
    report.close();
    return allWritten;
}
