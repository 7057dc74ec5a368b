#include "allocation_counting.h"
#include "benchmark_composition.h"

#include "render/back_color.h"
#include "render/fills.h"
#include "render/overlay.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr TColor OverlayBackColor = 0x000000;

// The display as the window sets it up, over a background holding the test
// render of the benchmark composition.
struct OverlayScene {
    OverlayScene()
        : records(BenchmarkComposition()),
          background(BenchmarkPictureSize, BenchmarkPictureSize),
          picture(background),
          display(picture)
    {
        RasterSurface backgroundSurface(background);
        FillWithBackColor(backgroundSurface, OverlayBackColor);
        for (const GradientRect& record : records)
            RenderRect(backgroundSurface, record);
        SetUpOverlayFont(display, OverlayBackColor);
    }

    std::array<GradientRect, BenchmarkRecordCount> records;
    Picture background;
    Picture picture;
    RasterSurface display;
};

// What every edit runs: the snapshot copied, 51 outlines and 51 labels.
void BM_RedrawOverlay(benchmark::State& state)
{
    OverlayScene scene;
    // The first redraw puts the labels into the text cache, as the first
    // edit of a session does.
    RedrawOverlay(scene.display, scene.background, scene.records, OverlayBackColor);
    const std::uint64_t allocationsBefore = AllocationCount.load();
    for (auto _ : state) {
        RedrawOverlay(scene.display, scene.background, scene.records, OverlayBackColor);
        benchmark::DoNotOptimize(scene.picture.bits());
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(AllocationCount.load() - allocationsBefore),
                                                       benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RedrawOverlay)->MeasureProcessCPUTime();

// The part no overlay can do without: the same copy and the same 51 label
// texts, already formatted, with nothing else.
void BM_OverlayCopyAndLabels(benchmark::State& state)
{
    OverlayScene scene;
    std::vector<std::string> labels;
    for (std::size_t slot = 0; slot < scene.records.size(); ++slot)
        labels.push_back(OutlineLabel(static_cast<std::uint8_t>(slot), scene.records[slot]));
    scene.display.brush.style = BrushStyle::Clear;
    for (auto _ : state) {
        scene.display.picture() = scene.background;
        for (std::size_t slot = 0; slot < labels.size(); ++slot)
            scene.display.TextOut(std::int64_t{scene.records[slot].Left} + 2,
                                  std::int64_t{scene.records[slot].Top} + 2, labels[slot]);
        benchmark::DoNotOptimize(scene.picture.bits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_OverlayCopyAndLabels)->MeasureProcessCPUTime();

}  // namespace
