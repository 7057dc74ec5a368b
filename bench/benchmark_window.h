#pragma once

#include "app/dialogs.h"
#include "app/tform1.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <optional>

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

// The real window, shown and active, with 51 records (added with "New", then
// set to `records`) and the one in `selectedSlot` chosen in the list. False
// when the window did not become active.
bool PrepareBenchmarkWindow(TForm1& form, const std::array<GradientRect, RectSlotCount>& records, int selectedSlot);

// The same with the benchmark composition, in a window of its own. Null, and
// the benchmark skipped with the reason, when the window did not become active.
std::unique_ptr<TForm1> BenchmarkWindow(benchmark::State& state, SilentDialogs& dialogs, int selectedSlot);
