#include "benchmark_composition.h"
#include "keystroke_window.h"

#include <benchmark/benchmark.h>

namespace {

// One keystroke in X with the benchmark composition (keystroke_window.h).
void BM_SpinEditKeystroke(benchmark::State& state)
{
    SilentDialogs dialogs;
    TForm1 form(dialogs);
    if (!PrepareKeystrokeWindow(form, BenchmarkComposition())) {
        state.SkipWithError("the window did not become active");
        return;
    }
    int redraws = 0;
    QObject::connect(&form, &TForm1::overlayRedrawn, [&redraws] { ++redraws; });
    TypeKeystrokes(state, form);
    state.counters["redraws"] = benchmark::Counter(redraws, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SpinEditKeystroke)->MeasureProcessCPUTime();

}  // namespace
