// Runs the benchmarks, then prints every ratio the performance targets name:
// "Test Render" against the QPainter reference and the plain-fill floor, the
// overlay redraw against its copy and labels alone, and one keystroke against
// a 60 Hz frame. All from this one run, by process CPU time (the fastest of
// several repetitions when there are several); the fastest wall times are
// shown beside, and with repetitions the spread of each side (fastest, median,
// slowest) with the ratio of the medians, so that a reader sees how firm a
// ratio is.
#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Timing {
    double cpuSeconds = 0;
    double wallSeconds = 0;
    std::map<std::string, double> counters;
    std::vector<double> cpuRepetitions;  // every repetition's CPU time per iteration
};

struct Spread {
    double fastest;
    double median;
    double slowest;
};

Spread spreadOf(std::vector<double> seconds)
{
    std::sort(seconds.begin(), seconds.end());
    const std::size_t middle = seconds.size() / 2;
    const double median =
        seconds.size() % 2 == 1 ? seconds[middle] : (seconds[middle - 1] + seconds[middle]) / 2;
    return {seconds.front(), median, seconds.back()};
}

// The console output as usual, plus each benchmark's fastest times per iteration.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    RecordingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0 || run.error_occurred)
                continue;
            const auto iterations = static_cast<double>(run.iterations);
            Timing timing{run.cpu_accumulated_time / iterations, run.real_accumulated_time / iterations, {}, {}};
            for (const auto& [name, counter] : run.counters)
                timing.counters[name] = counter.value;
            const auto [entry, added] = timings.emplace(run.run_name.function_name, timing);
            entry->second.cpuRepetitions.push_back(timing.cpuSeconds);
            if (added)
                continue;
            // The fastest repetition by each measure: other load slows either one.
            if (timing.cpuSeconds < entry->second.cpuSeconds) {
                entry->second.cpuSeconds = timing.cpuSeconds;
                entry->second.counters = timing.counters;
            }
            entry->second.wallSeconds = std::min(entry->second.wallSeconds, timing.wallSeconds);
        }
    }

    const Timing* find(const char* name) const
    {
        const auto found = timings.find(name);
        return found == timings.end() ? nullptr : &found->second;
    }

private:
    std::map<std::string, Timing> timings;
};

constexpr double FrameSeconds = 1.0 / 60.0;
// What one pointer move of a drag may cost, from the event to the display picture rebuilt.
constexpr double DragMoveBudgetSeconds = 0.5e-3;
constexpr double DragMoveWithGradientsBudgetSeconds = 2e-3;

void printRatio(const char* label, double ours, double reference, const char* target)
{
    std::printf("  %-34s %9.3f ms / %9.3f ms = %6.3f   (target %s)\n", label, ours * 1e3, reference * 1e3,
                ours / reference, target);
}

// A heading printed before the first line under it, so that a run filtered
// down to other benchmarks prints no heading without figures.
class Section {
public:
    explicit Section(const char* heading) : heading(heading) {}

    void open()
    {
        if (!std::exchange(opened, true))
            std::printf("\n%s\n", heading);
    }

private:
    const char* heading;
    bool opened = false;
};

void printComparison(Section& section, const RecordingReporter& reporter, const char* label, const char* ours,
                     const char* reference, const char* target)
{
    const Timing* oursTiming = reporter.find(ours);
    const Timing* referenceTiming = reporter.find(reference);
    if (oursTiming == nullptr || referenceTiming == nullptr)
        return;
    section.open();
    printRatio(label, oursTiming->cpuSeconds, referenceTiming->cpuSeconds, target);
    std::printf("  %-34s %9.3f ms / %9.3f ms = %6.3f\n", "  (wall time)", oursTiming->wallSeconds * 1e3,
                referenceTiming->wallSeconds * 1e3, oursTiming->wallSeconds / referenceTiming->wallSeconds);
    if (oursTiming->cpuRepetitions.size() < 2 || referenceTiming->cpuRepetitions.size() < 2)
        return;
    const Spread oursSpread = spreadOf(oursTiming->cpuRepetitions);
    const Spread referenceSpread = spreadOf(referenceTiming->cpuRepetitions);
    std::printf("  %-34s %9.3f ms / %9.3f ms = %6.3f\n", "  (medians)", oursSpread.median * 1e3,
                referenceSpread.median * 1e3, oursSpread.median / referenceSpread.median);
    std::printf("  %-34s %.3f / %.3f / %.3f ms against %.3f / %.3f / %.3f ms (%zu and %zu runs)\n",
                "  (fastest / median / slowest)", oursSpread.fastest * 1e3, oursSpread.median * 1e3,
                oursSpread.slowest * 1e3, referenceSpread.fastest * 1e3, referenceSpread.median * 1e3,
                referenceSpread.slowest * 1e3, oursTiming->cpuRepetitions.size(),
                referenceTiming->cpuRepetitions.size());
}

void printSummary(const RecordingReporter& reporter)
{
    Section testRender("Test Render of the 51-record benchmark composition:");
    printComparison(testRender, reporter, "ours / QPainter + QLinearGradient", "BM_TestRender",
                    "BM_QPainterLinearGradients", "at most 0.4");
    printComparison(testRender, reporter, "ours / plain-fill floor", "BM_TestRender", "BM_PlainFill",
                    "at most 2.5 by the medians");
    printComparison(testRender, reporter, "line by line / plain-fill floor", "BM_TestRenderLineByLine",
                    "BM_PlainFill", "none, the reference");

    Section overlay("Overlay redraw with 51 records:");
    printComparison(overlay, reporter, "redraw / copy + 51 labels alone", "BM_RedrawOverlay",
                    "BM_OverlayCopyAndLabels", "at most 1.5");
    if (const Timing* redraw = reporter.find("BM_RedrawOverlay")) {
        overlay.open();
        std::printf("  %-34s %9.1f   (target 0)\n", "allocations per redraw", redraw->counters.at("allocations"));
    }

    Section keystrokes("One keystroke in X with 51 records (handler, record write, overlay redraw):");
    if (const Timing* keystroke = reporter.find("BM_SpinEditKeystroke")) {
        keystrokes.open();
        printRatio("keystroke / 60 Hz frame", keystroke->cpuSeconds, FrameSeconds, "under 0.1");
        std::printf("  %-34s %9.1f   (one per keystroke)\n", "overlay redraws per keystroke",
                    keystroke->counters.at("redraws"));
    }

    Section drag("One pointer move of a drag with 51 records (record write, boxes, overlay redraw):");
    if (const Timing* move = reporter.find("BM_DragMoveStep")) {
        drag.open();
        printRatio("pointer move / 0.5 ms", move->cpuSeconds, DragMoveBudgetSeconds, "at most 1");
        std::printf("  %-34s %9.1f   (one per move)\n", "overlay redraws per move", move->counters.at("redraws"));
    }
    if (const Timing* move = reporter.find("BM_DragMoveStepWithGradients")) {
        drag.open();
        printRatio("the same, gradients shown / 2 ms", move->cpuSeconds, DragMoveWithGradientsBudgetSeconds,
                   "at most 1");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Text and the window need an application object; no screen is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    // The window benchmarks change settings it keeps between runs; they go
    // to a folder of this run, never to the user's own.
    const QTemporaryDir configuration;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configuration.path()));
    QApplication application(argc, argv);

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printSummary(reporter);
    return 0;
}
