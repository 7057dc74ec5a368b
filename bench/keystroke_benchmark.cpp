#include "benchmark_composition.h"

#include "app/dialogs.h"
#include "app/tform1.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

// No dialog ever shows; a question gets its default answer.
class SilentDialogs final : public Dialogs {
public:
    QMessageBox::StandardButton messageBox(const MessageBoxRequest& request) override { return request.defaultButton; }
    std::optional<TColor> chooseColor(TColor) override { return std::nullopt; }
    std::optional<QString> chooseSaveFile(const QString&, const QStringList&) override { return std::nullopt; }
    std::optional<QString> chooseFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<PictureFileChoice> choosePictureFile(const FileDialogRequest&, PictureDimensions) override
    {
        return std::nullopt;
    }
};

// The real window with 51 records (added with "New", then set to the
// benchmark composition) and one of them chosen in the list. Each iteration
// is one keystroke in the X box: alternately a digit typed at the end and
// deleted again, each running SpinEdit1Change, the record write and the
// overlay redraw. The repaint that the redraw schedules happens between
// iterations, outside the timing, as it happens after the handler returns.
void BM_SpinEditKeystroke(benchmark::State& state)
{
    SilentDialogs dialogs;
    TForm1 form(dialogs);
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form)) {
        state.SkipWithError("the window did not become active");
        return;
    }
    for (int record = 0; record < RectSlotCount; ++record)
        form.Button1Click(form.Button1);
    const auto records = BenchmarkComposition();
    WindowComposition composition = form.currentComposition();
    for (std::size_t slot = 0; slot < composition.composition.rectangles.size(); ++slot)
        composition.composition.rectangles[slot].record = records.at(slot);
    form.showComposition(composition);
    form.ComboBox1->setCurrentIndex(RectSlotCount / 2);
    form.ComboBox1Change(form.ComboBox1);
    form.SpinEdit1->setFocus();
    QTest::keyClick(form.SpinEdit1, Qt::Key_End);
    QCoreApplication::processEvents();

    int redraws = 0;
    QObject::connect(&form, &TForm1::overlayRedrawn, [&redraws] { ++redraws; });
    bool digitTyped = false;
    for (auto _ : state) {
        QTest::keyClick(form.SpinEdit1, digitTyped ? Qt::Key_Backspace : Qt::Key_7);
        digitTyped = !digitTyped;
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["redraws"] = benchmark::Counter(redraws, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SpinEditKeystroke)->MeasureProcessCPUTime();

}  // namespace
