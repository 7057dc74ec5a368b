/*
 * Sets up the real window for the window benchmarks: shown and active, one record per slot added
 * through the New button's handler, then overwritten with the wanted records, with one slot chosen
 * through the list's change handler.
 */
#include "benchmark_window.h"

#include "benchmark_composition.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

bool PrepareBenchmarkWindow(TForm1& form, const std::array<GradientRect, RectSlotCount>& records, int selectedSlot)
{
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        return false;
    for (int record = 0; record < RectSlotCount; ++record)
        form.Button1Click(form.Button1);
    WindowComposition composition = form.currentComposition();
    // records.at throws when the composition holds more rectangles than RectSlotCount.
    for (std::size_t slot = 0; slot < composition.composition.rectangles.size(); ++slot)
        composition.composition.rectangles[slot].record = records.at(slot);
    form.showComposition(composition);
    form.ComboBox1->setCurrentIndex(selectedSlot);
    form.ComboBox1Change(form.ComboBox1);
    // Runs the events the handlers queued, so that none is left to land inside a timed iteration.
    QCoreApplication::processEvents();
    return true;
}

std::unique_ptr<TForm1> BenchmarkWindow(benchmark::State& state, SilentDialogs& dialogs, int selectedSlot)
{
    auto form = std::make_unique<TForm1>(dialogs);
    if (!PrepareBenchmarkWindow(*form, BenchmarkComposition(), selectedSlot)) {
        state.SkipWithError("the window did not become active");
        return nullptr;
    }
    return form;
}
