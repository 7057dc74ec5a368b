#pragma once

#include "app/dialogs.h"

// The real Qt dialogs, modal over the active window.
class QtDialogs final : public Dialogs {
public:
    QMessageBox::StandardButton messageBox(const MessageBoxRequest& request) override;
    std::optional<TColor> chooseColor(TColor preset) override;
    std::optional<QString> chooseSaveFile(const QString& presetPath, const QStringList& filters) override;
};
