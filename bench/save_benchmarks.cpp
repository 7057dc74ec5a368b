// The batch writer: one 500 x 500 BMP saved as every picture of a batch is,
// synced before its rename and its folder after, on 1, 2, 4, ... nproc
// threads at once, each into a file of its own in the working folder (the
// build folder: a real disk, which a tmpfs would not be). Files per second is
// the figure; the disk's synced write speed bounds it. Pinned to one
// processor by bench.sh, it shows how many syncs one core keeps going at once.
#include "files/atomic_file.h"
#include "files/picture_file.h"
#include "graphics/picture.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <span>
#include <thread>

namespace {

void BM_SaveBitmap(benchmark::State& state)
{
    static const QByteArray bytes = [] {
        Picture picture(500, 500);
        picture.fill(0x345678);
        return EncodePicture(picture, PictureFormat::Bmp);
    }();
    // Made once by whichever thread comes first, removed when the program ends.
    static const QTemporaryDir folder(QDir::currentPath() + QStringLiteral("/save-benchmark-XXXXXX"));
    const QByteArray path = QFile::encodeName(folder.path()) + "/picture-" + QByteArray::number(state.thread_index()) + ".bmp";
    const std::span<const char> file(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    for (auto _ : state)
        WriteFileAtomically(path, file);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
// A fixed number of files per thread: each second of it writes some 250 MB
// to the disk.
BENCHMARK(BM_SaveBitmap)
    ->ThreadRange(1, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Iterations(20)
    ->UseRealTime();

}  // namespace
