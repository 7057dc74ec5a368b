#include "benchmark_composition.h"

#include "reference/line_by_line_fills.h"
#include "render/back_color.h"
#include "render/fills.h"
#include "graphics/pixel_fill.h"

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <string>
#include <utility>


namespace {

constexpr TColor BenchmarkBackColor = 0x808080;

void BM_RenderRect(benchmark::State& state, GradientStyle style)
{
    Picture picture(BenchmarkPictureSize, BenchmarkPictureSize);
    RasterSurface display(picture);
    const GradientRect record{0, 0, BenchmarkPictureSize, BenchmarkPictureSize, style, 0x000000, 0xFFFFFF};
    for (auto _ : state) {
        RenderRect(display, record);
        benchmark::DoNotOptimize(picture.bits());
        benchmark::ClobberMemory();
    }
}
// Process CPU time throughout: QPainter hands parts of large fills to worker threads.
BENCHMARK_CAPTURE(BM_RenderRect, Horizontal, Horizontal)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_RenderRect, Vertical, Vertical)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_RenderRect, Diamond1, Diamond1)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_RenderRect, Diamond2, Diamond2)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_RenderRect, Diagonal1, Diagonal1)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_RenderRect, Diagonal2, Diagonal2)->MeasureProcessCPUTime();

// One record of each shape a diamond can take, drawn as Horizontal and as
// both diamonds, so that each diamond can be read against a Horizontal record
// of the same size.
struct RecordShape {
    const char* name;
    std::int32_t left, top, width, height;
};

const RecordShape RecordShapes[] = {
    {"square", 0, 0, 500, 500},          {"wider", 0, 100, 500, 150},      {"taller", 100, 0, 150, 500},
    {"thin", 200, 0, 8, 500},            {"flat", 0, 200, 500, 8},         {"clipped-top-left", -250, -250, 500, 500},
    {"clipped-bottom-right", 250, 250, 500, 500},
};

void BM_RecordShape(benchmark::State& state, GradientStyle style, RecordShape shape)
{
    Picture picture(BenchmarkPictureSize, BenchmarkPictureSize);
    RasterSurface display(picture);
    const GradientRect record{shape.left, shape.top, shape.left + shape.width, shape.top + shape.height,
                              style, 0x000000, 0xFFFFFF};
    for (auto _ : state) {
        RenderRect(display, record);
        benchmark::DoNotOptimize(picture.bits());
        benchmark::ClobberMemory();
    }
}

const bool recordShapesRegistered = [] {
    for (const RecordShape& shape : RecordShapes) {
        for (const auto& [style, name] : {std::pair{Horizontal, "Horizontal"}, std::pair{Diamond1, "Diamond1"},
                                          std::pair{Diamond2, "Diamond2"}}) {
            const std::string label = std::string("BM_RecordShape/") + shape.name + "/" + name;
            benchmark::RegisterBenchmark(label.c_str(), BM_RecordShape, style, shape)->MeasureProcessCPUTime();
        }
    }
    return true;
}();

// Test Render and the plain-fill floor it is compared with are measured
// alike, so that their ratio is as firm as each of them: the same number of
// iterations, each after one untimed pass over a picture already drawn once.
constexpr benchmark::IterationCount CompositionIterations = 500;

template <typename Draw>
void timeComposition(benchmark::State& state, Draw draw)
{
    draw();
    for (auto _ : state) {
        draw();
        benchmark::ClobberMemory();
    }
}

// "Test Render": a fresh background, then every record in slot order.
void renderComposition(benchmark::State& state, void (*render)(RasterSurface&, GradientRect))
{
    const auto records = BenchmarkComposition();
    Picture picture(BenchmarkPictureSize, BenchmarkPictureSize);
    RasterSurface display(picture);
    timeComposition(state, [&] {
        FillWithBackColor(display, BenchmarkBackColor);
        for (const GradientRect& record : records)
            render(display, record);
        benchmark::DoNotOptimize(picture.bits());
    });
}

void BM_TestRender(benchmark::State& state)
{
    renderComposition(state, RenderRect);
}
BENCHMARK(BM_TestRender)->MeasureProcessCPUTime()->Iterations(CompositionIterations);

// The same with the fills drawn line by line, one line per loop pass: what
// the row and span fills replace, and what the tests hold them to.
void BM_TestRenderLineByLine(benchmark::State& state)
{
    renderComposition(state, RenderRectLineByLine);
}
BENCHMARK(BM_TestRenderLineByLine)->MeasureProcessCPUTime();

QColor toQColor(TColor color)
{
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

// The gradient axis that runs the way each style's colours run.
QLinearGradient gradientFor(const GradientRect& record)
{
    const QPointF topLeft(record.Left, record.Top), topRight(record.Right, record.Top);
    const QPointF bottomLeft(record.Left, record.Bottom), bottomRight(record.Right, record.Bottom);
    QLinearGradient gradient;
    switch (record.Style) {
    case Horizontal:
        gradient = QLinearGradient(topLeft, topRight);
        break;
    case Vertical:
        gradient = QLinearGradient(topLeft, bottomLeft);
        break;
    case Diamond1:
    case Diagonal1:
        gradient = QLinearGradient(topRight, bottomLeft);
        break;
    default:
        gradient = QLinearGradient(bottomRight, topLeft);
        break;
    }
    gradient.setColorAt(0, toQColor(record.FromColor));
    gradient.setColorAt(1, toQColor(record.ToColor));
    return gradient;
}

// The same composition as a Qt program would paint it: a QPainter on a
// QImage, each rectangle filled with a QLinearGradient.
void BM_QPainterLinearGradients(benchmark::State& state)
{
    const auto records = BenchmarkComposition();
    QImage image(BenchmarkPictureSize, BenchmarkPictureSize, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(image.rect(), toQColor(BenchmarkBackColor));
        for (const GradientRect& record : records) {
            const ClippedArea area = clippedToPicture(record);
            painter.fillRect(QRect(area.left, area.top, area.right - area.left, area.bottom - area.top),
                             gradientFor(record));
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_QPainterLinearGradients)->MeasureProcessCPUTime();

// The memory floor: every pixel of the background and of each clipped
// rectangle written once with one colour, by the fastest fill the fills use.
void BM_PlainFill(benchmark::State& state)
{
    const auto records = BenchmarkComposition();
    Picture picture(BenchmarkPictureSize, BenchmarkPictureSize);
    timeComposition(state, [&] {
        fillPixels(picture.bits(), BenchmarkPictureSize * BenchmarkPictureSize, PixelFromColor(BenchmarkBackColor));
        for (const GradientRect& record : records) {
            const ClippedArea area = clippedToPicture(record);
            const Pixel pixel = PixelFromColor(record.FromColor);
            for (int y = area.top; y < area.bottom; ++y)
                fillPixels(picture.row(y) + area.left, area.right - area.left, pixel);
        }
        benchmark::DoNotOptimize(picture.bits());
    });
}
BENCHMARK(BM_PlainFill)->MeasureProcessCPUTime()->Iterations(CompositionIterations);

}  // namespace
