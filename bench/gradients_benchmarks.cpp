#include "benchmark_composition.h"

#include "keystroke_window.h"

#include "app/editing_settings.h"
#include "render/overlay.h"
#include "render/render_records.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The benchmark table as a composition: 51 records of 250 to 500 pixels a
// side, every style, most reaching past the picture's edge — the most a
// redraw ever renders.
Composition largeComposition()
{
    Composition composition;
    for (const GradientRect& record : BenchmarkComposition())
        composition.rectangles.push_back({"Rect#" + std::to_string(composition.rectangles.size()), record});
    return composition;
}

// 51 records of the size New gives them, side by side as a user lays out a
// test card.
Composition smallComposition()
{
    Composition composition;
    for (std::int32_t i = 0; i < BenchmarkRecordCount; ++i) {
        const std::int32_t left = (i % 9) * 55;
        const std::int32_t top = (i / 9) * 55;
        composition.rectangles.push_back({"Rect#" + std::to_string(i),
                                          {left, top, left + 50, top + 50, static_cast<std::uint8_t>(i % 6),
                                           static_cast<TColor>(0x030507u * static_cast<unsigned>(i)), 0xFFFFFF}});
    }
    return composition;
}

// What one overlay redraw does while the gradients are shown: the
// composition rendered afresh as Test Render draws it, then the outlines and
// labels over it. Argument 0: the large table, 1: the small one.
void BM_RedrawOverGradients(benchmark::State& state)
{
    const Composition composition = state.range(0) == 0 ? largeComposition() : smallComposition();
    Picture under;
    Picture shown(PictureSize, PictureSize);
    RasterSurface display(shown);
    SetUpOverlayFont(display, composition.background);
    RenderDrawableComposition(composition, under);
    RedrawOverlay(display, under, composition);
    for (auto _ : state) {
        RenderDrawableComposition(composition, under);
        RedrawOverlay(display, under, composition);
        benchmark::DoNotOptimize(shown.bits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RedrawOverGradients)->Arg(0)->Arg(1)->MeasureProcessCPUTime();

// The real window with the gradients shown: one keystroke in the X box moves
// the selected record and redraws, from the key event to the display picture
// updated (keystroke_window.h). The setting goes to the run's own folder
// (main.cpp) and is put back afterwards. Argument as above.
void BM_KeystrokeWithGradients(benchmark::State& state)
{
    const bool settingBefore = EditingSettings().gradientsShown();
    SilentDialogs dialogs;
    TForm1 form(dialogs);
    const Composition composition = state.range(0) == 0 ? largeComposition() : smallComposition();
    std::array<GradientRect, RectSlotCount> records{};
    for (std::size_t slot = 0; slot < records.size(); ++slot)
        records[slot] = composition.rectangles.at(slot).record;
    form.showGradientsCommand(true);
    if (!PrepareKeystrokeWindow(form, records)) {
        state.SkipWithError("the window did not become active");
        return;
    }
    TypeKeystrokes(state, form);
    EditingSettings().setGradientsShown(settingBefore);
}
BENCHMARK(BM_KeystrokeWithGradients)->Arg(0)->Arg(1)->MeasureProcessCPUTime();

}  // namespace
