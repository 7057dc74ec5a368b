#pragma once

#include "app/dialogs.h"

class QColorDialog;
class QFileDialog;
class QLineEdit;

// The colour dialog's hexadecimal field ("#RRGGBB"), or null when Qt's
// dialog has none.
QLineEdit* ColorDialogHexField(const QColorDialog& dialog);

// The real Qt dialogs, modal over the active window.
class QtDialogs final : public Dialogs {
public:
    QMessageBox::StandardButton messageBox(const MessageBoxRequest& request) override;
    std::optional<TColor> chooseColor(TColor preset) override;
    std::optional<QString> chooseSaveFile(const QString& presetPath, const QStringList& filters) override;
    std::optional<QString> chooseFile(const FileDialogRequest& request) override;
    std::optional<PictureFileChoice> choosePictureFile(const FileDialogRequest& request,
                                                       PictureDimensions offered) override;

private:
    // Qt's own dialog, as on every desktop, which the window's tests rely on.
    static std::optional<QString> runFileDialog(QFileDialog& dialog, const QString& presetPath,
                                                const QStringList& filters);
};
