#pragma once

#include "benchmark_window.h"

#include <array>

// The benchmark window (benchmark_window.h) with the middle record chosen
// and the cursor at the end of the X box. False when the window did not
// become active.
bool PrepareKeystrokeWindow(TForm1& form, const std::array<GradientRect, RectSlotCount>& records);

// Each iteration is one keystroke in the X box: alternately a digit typed at
// the end and deleted again, each running SpinEdit1Change, the record write
// and the overlay redraw. The repaint that the redraw schedules happens
// between iterations, outside the timing, as it happens after the handler
// returns.
void TypeKeystrokes(benchmark::State& state, TForm1& form);
