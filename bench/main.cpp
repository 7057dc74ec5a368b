// Runs the benchmarks and then prints how "Test Render" compares with the
// QPainter reference and with the memory floor over the same composition.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// The console output as usual, plus each benchmark's CPU time per iteration
// (the fastest repetition when there are several).
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    RecordingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            const double seconds = run.cpu_accumulated_time / static_cast<double>(run.iterations);
            const auto [entry, added] = secondsPerIteration.emplace(run.run_name.function_name, seconds);
            if (!added && seconds < entry->second)
                entry->second = seconds;
        }
    }

    std::map<std::string, double> secondsPerIteration;
};

void printRatio(const RecordingReporter& reporter, const char* label, const char* ours, const char* reference)
{
    const auto oursTime = reporter.secondsPerIteration.find(ours);
    const auto referenceTime = reporter.secondsPerIteration.find(reference);
    if (oursTime == reporter.secondsPerIteration.end() || referenceTime == reporter.secondsPerIteration.end())
        return;
    std::printf("%-24s %8.3f ms / %8.3f ms = %6.2f\n", label, oursTime->second * 1e3, referenceTime->second * 1e3,
                oursTime->second / referenceTime->second);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nTest Render of the 51-record benchmark composition (CPU time per render):\n");
    printRatio(reporter, "ours / QPainter", "BM_TestRender", "BM_QPainterLinearGradients");
    printRatio(reporter, "ours / plain fill floor", "BM_TestRender", "BM_PlainFill");
    return 0;
}
