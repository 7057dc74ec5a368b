// The picture encoders on the examples' pictures: the PNG encoder on 1, 2,
// 4, ... nproc threads (its bytes the same for every count, its size shown
// beside), and the 24-bit bitmap, whose whole cost is the pixels' conversion.
#include "files/composition_file.h"
#include "files/png_file.h"
#include "graphics/bitmap_file.h"
#include "render/render_records.h"

#include <QDir>
#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::vector<std::string> Examples = {"clipped", "many", "sunset", "test-card"};

// Reads and renders each example once, the first time it is asked for, and keeps the picture for
// the rest of the program, so that neither step is timed; references into the map stay valid as
// later examples are added.
const Picture& examplePicture(const std::string& name)
{
    static std::map<std::string, Picture> pictures;
    auto found = pictures.find(name);
    if (found == pictures.end()) {
        const QString path = QStringLiteral(VELTRANE_EXAMPLES_DIR "/") + QString::fromStdString(name) + QStringLiteral(".veltrane");
        found = pictures.emplace(name, RenderComposition(ReadCompositionFile(path))).first;
    }
    return found->second;
}

void BM_EncodePng(benchmark::State& state, const std::string& example)
{
    const Picture& picture = examplePicture(example);
    // The benchmark's argument is the encoder's thread count; Range(1, processors) with multiplier
    // 2 on six processors gives 1, 2, 4 and 6.
    const PngOptions options{static_cast<int>(state.range(0))};
    // Declared outside the loop so every run encodes into the same buffer; its size after the last
    // run becomes the bytes counter.
    QByteArray file;
    for (auto _ : state) {
        EncodePng(picture, file, options);
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["bytes"] = static_cast<double>(file.size());
}

void BM_WriteBitmap(benchmark::State& state, const std::string& example)
{
    const Picture& picture = examplePicture(example);
    // Sized once, so each run fills an existing buffer and no allocation is timed.
    std::vector<std::uint8_t> file(BitmapFileSize(picture));
    for (auto _ : state) {
        WriteBitmap(picture, file);
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}

// Registered at static initialization, since each name carries its example and the PNG range
// depends on the machine; hardware_concurrency may give 0, hence the floor of 1.
const bool Registered = [] {
    const int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (const std::string& example : Examples) {
        auto* png = benchmark::RegisterBenchmark(("BM_EncodePng/" + example).c_str(), BM_EncodePng, example);
        // Real time, because the process time of one thread would miss the encoder's helper
        // threads.
        png->RangeMultiplier(2)->Range(1, processors)->UseRealTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_WriteBitmap/" + example).c_str(), BM_WriteBitmap, example)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
