#include "keystroke_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

bool PrepareKeystrokeWindow(TForm1& form, const std::array<GradientRect, RectSlotCount>& records)
{
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        return false;
    for (int record = 0; record < RectSlotCount; ++record)
        form.Button1Click(form.Button1);
    WindowComposition composition = form.currentComposition();
    for (std::size_t slot = 0; slot < composition.composition.rectangles.size(); ++slot)
        composition.composition.rectangles[slot].record = records.at(slot);
    form.showComposition(composition);
    form.ComboBox1->setCurrentIndex(RectSlotCount / 2);
    form.ComboBox1Change(form.ComboBox1);
    form.SpinEdit1->setFocus();
    QTest::keyClick(form.SpinEdit1, Qt::Key_End);
    QCoreApplication::processEvents();
    return true;
}

void TypeKeystrokes(benchmark::State& state, TForm1& form)
{
    bool digitTyped = false;
    for (auto _ : state) {
        QTest::keyClick(form.SpinEdit1, digitTyped ? Qt::Key_Backspace : Qt::Key_7);
        digitTyped = !digitTyped;
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
