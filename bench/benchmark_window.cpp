#include "benchmark_window.h"

#include "benchmark_composition.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

std::unique_ptr<TForm1> BenchmarkWindow(benchmark::State& state, SilentDialogs& dialogs, int selectedSlot)
{
    auto form = std::make_unique<TForm1>(dialogs);
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get())) {
        state.SkipWithError("the window did not become active");
        return nullptr;
    }
    for (int record = 0; record < RectSlotCount; ++record)
        form->Button1Click(form->Button1);
    const auto records = BenchmarkComposition();
    WindowComposition composition = form->currentComposition();
    for (std::size_t slot = 0; slot < composition.composition.rectangles.size(); ++slot)
        composition.composition.rectangles[slot].record = records.at(slot);
    form->showComposition(composition);
    form->ComboBox1->setCurrentIndex(selectedSlot);
    form->ComboBox1Change(form->ComboBox1);
    QCoreApplication::processEvents();
    return form;
}
