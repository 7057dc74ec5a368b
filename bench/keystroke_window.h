#pragma once

#include "app/dialogs.h"
#include "app/tform1.h"

#include <benchmark/benchmark.h>

#include <array>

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

// The real window, shown and active, with 51 records (added with "New",
// then set to `records`), the middle one chosen in the list and the cursor
// at the end of the X box. False when the window did not become active.
bool PrepareKeystrokeWindow(TForm1& form, const std::array<GradientRect, RectSlotCount>& records);

// Each iteration is one keystroke in the X box: alternately a digit typed at
// the end and deleted again, each running SpinEdit1Change, the record write
// and the overlay redraw. The repaint that the redraw schedules happens
// between iterations, outside the timing, as it happens after the handler
// returns.
void TypeKeystrokes(benchmark::State& state, TForm1& form);
