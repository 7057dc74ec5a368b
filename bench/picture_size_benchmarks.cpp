// The benchmark composition drawn and encoded at the sizes people ask for
// most, full HD and 4K, against a plain fill of the same pictures: drawing
// time should grow with the pixels, no faster.
#include "benchmark_composition.h"

#include "files/composition_file.h"
#include "files/picture_file.h"
#include "files/png_composition.h"
#include "graphics/pixel_fill.h"
#include "render/render_records.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const PictureDimensions BenchmarkSizes[] = {{1920, 1080}, {3840, 2160}};

Composition benchmarkComposition()
{
    Composition composition;
    composition.background = 0x808080;
    for (const GradientRect& record : BenchmarkComposition())
        composition.rectangles.push_back({"Rect", record});
    return composition;
}

PictureDimensions sizeOf(const benchmark::State& state)
{
    return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
}

// What veltrane-render --size does before encoding, into a picture kept
// from one run to the next as a batch keeps it.
void BM_RenderAtSize(benchmark::State& state)
{
    const Composition composition = benchmarkComposition();
    const PictureDimensions size = sizeOf(state);
    Picture picture(size.width, size.height);
    for (auto _ : state) {
        RenderComposition(composition, picture, size);
        benchmark::DoNotOptimize(picture.bits());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * size.width * size.height);
}

// The floor: every pixel of the picture written once.
void BM_PlainFillAtSize(benchmark::State& state)
{
    const PictureDimensions size = sizeOf(state);
    Picture picture(size.width, size.height);
    for (auto _ : state) {
        fillPixels(picture.bits(), std::int64_t{size.width} * size.height, PixelFromColor(0x808080));
        benchmark::DoNotOptimize(picture.bits());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * size.width * size.height);
}

// Encoding the drawn picture into a buffer kept from one run to the next.
void BM_EncodeAtSize(benchmark::State& state, PictureFormat format)
{
    const PictureDimensions size = sizeOf(state);
    const Picture picture = RenderComposition(benchmarkComposition(), size);
    QByteArray file;
    for (auto _ : state) {
        EncodePicture(picture, format, file);
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(state.iterations() * file.size());
}

// What carrying the composition adds to a PNG: the chunk deflated and put
// in after the header, which moves every byte after it; the copy of the
// plain PNG each run needs is timed with it.
void BM_CompositionChunkAtSize(benchmark::State& state)
{
    const Composition composition = benchmarkComposition();
    const QByteArray plain = EncodePicture(RenderComposition(composition, sizeOf(state)), PictureFormat::Png);
    const QByteArray text = FormatComposition(composition);
    for (auto _ : state) {
        QByteArray png(plain.constData(), plain.size());
        InsertCompositionChunk(png, text);
        benchmark::DoNotOptimize(png.data());
    }
    state.SetBytesProcessed(state.iterations() * plain.size());
}

void sizes(benchmark::internal::Benchmark* benchmark)
{
    for (const PictureDimensions size : BenchmarkSizes)
        benchmark->Args({size.width, size.height});
    benchmark->ArgNames({"width", "height"})->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_RenderAtSize)->Apply(sizes);
BENCHMARK(BM_PlainFillAtSize)->Apply(sizes);
BENCHMARK_CAPTURE(BM_EncodeAtSize, Bmp, PictureFormat::Bmp)->Apply(sizes);
BENCHMARK_CAPTURE(BM_EncodeAtSize, Png, PictureFormat::Png)->Apply(sizes)->Iterations(3);
BENCHMARK(BM_CompositionChunkAtSize)->Apply(sizes);

}  // namespace
