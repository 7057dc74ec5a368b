/*
 * Prepares the benchmark window for typing in the X box and times keystrokes there, each followed
 * by an untimed pass over the queued events.
 */
#include "keystroke_window.h"

#include <QCoreApplication>
#include <QTest>

bool PrepareKeystrokeWindow(TForm1& form, const std::array<GradientRect, RectSlotCount>& records)
{
    if (!PrepareBenchmarkWindow(form, records, RectSlotCount / 2))
        return false;
    form.SpinEdit1->setFocus();
    // Puts the cursor after the last digit, so that the typed 7 and the Backspace change only the
    // end of the value.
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
