#include "benchmark_window.h"

#include <QCoreApplication>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

// The real window with 51 records (added with "New", then set to the
// benchmark composition) and one of them chosen in the list. Each iteration
// is one keystroke in the X box: alternately a digit typed at the end and
// deleted again, each running SpinEdit1Change, the record write and the
// overlay redraw. The repaint that the redraw schedules happens between
// iterations, outside the timing, as it happens after the handler returns.
void BM_SpinEditKeystroke(benchmark::State& state)
{
    SilentDialogs dialogs;
    const std::unique_ptr<TForm1> window = BenchmarkWindow(state, dialogs, RectSlotCount / 2);
    if (!window)
        return;
    TForm1& form = *window;
    form.SpinEdit1->setFocus();
    QTest::keyClick(form.SpinEdit1, Qt::Key_End);
    QCoreApplication::processEvents();

    int redraws = 0;
    QObject::connect(&form, &TForm1::overlayRedrawn, [&redraws] { ++redraws; });
    bool digitTyped = false;
    for (auto _ : state) {
        QTest::keyClick(form.SpinEdit1, digitTyped ? Qt::Key_Backspace : Qt::Key_7);
        digitTyped = !digitTyped;
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["redraws"] = benchmark::Counter(redraws, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SpinEditKeystroke)->MeasureProcessCPUTime();

}  // namespace
