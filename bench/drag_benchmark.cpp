#include "benchmark_window.h"

#include "app/editing_settings.h"

#include <QCoreApplication>
#include <QTest>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

// The real window with 51 records; the pointer presses on the topmost record
// at (300, 300) and drags it past the start-drag distance. Each iteration is
// one pointer move by a pixel, back and forth, from the window system's
// event to the display picture rebuilt: the record write, the boxes and the
// overlay redraw. The repaint it schedules happens between iterations,
// outside the timing. `prepare` sets the window up further before the press
// (a display mode, say), so that other setups reuse the same measurement.
void measureDrag(benchmark::State& state, const std::function<void(TForm1&)>& prepare)
{
    SilentDialogs dialogs;
    const std::unique_ptr<TForm1> window = BenchmarkWindow(state, dialogs, RectSlotCount / 2);
    if (!window)
        return;
    TForm1& form = *window;
    prepare(form);
    QWindow* handle = form.windowHandle();
    const auto onWindow = [&form](int x, int y) { return form.Image1->mapTo(&form, QPoint(x, y)); };
    QTest::mousePress(handle, Qt::LeftButton, {}, onWindow(300, 300));
    QTest::mouseMove(handle, onWindow(320, 320));
    QCoreApplication::processEvents();
    if (!form.Image1->gestureRunning()) {
        state.SkipWithError("the drag did not start");
        return;
    }

    int redraws = 0;
    QObject::connect(&form, &TForm1::overlayRedrawn, [&redraws] { ++redraws; });
    bool right = false;
    for (auto _ : state) {
        right = !right;
        QTest::mouseMove(handle, onWindow(right ? 321 : 320, 320));
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    QTest::mouseRelease(handle, Qt::LeftButton, {}, onWindow(320, 320));
    state.counters["redraws"] = benchmark::Counter(redraws, benchmark::Counter::kAvgIterations);
}

void BM_DragMoveStep(benchmark::State& state)
{
    measureDrag(state, [](TForm1&) {});
}
BENCHMARK(BM_DragMoveStep)->MeasureProcessCPUTime();

// The same with the gradients shown under the outlines, each move drawing
// the composition afresh. The setting goes to the run's own folder
// (main.cpp) and is put back afterwards.
void BM_DragMoveStepWithGradients(benchmark::State& state)
{
    const bool settingBefore = EditingSettings().gradientsShown();
    measureDrag(state, [](TForm1& form) { form.showGradientsCommand(true); });
    EditingSettings().setGradientsShown(settingBefore);
}
BENCHMARK(BM_DragMoveStepWithGradients)->MeasureProcessCPUTime();

}  // namespace
