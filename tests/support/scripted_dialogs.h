#pragma once

#include "app/dialogs.h"

#include <deque>
#include <optional>
#include <utility>
#include <vector>

// The answers the user gives to the dialogs of one action, each kind in the
// order its dialogs come.
struct DialogAnswers {
    std::vector<QMessageBox::StandardButton> messages = {};
    std::vector<std::optional<TColor>> colors = {};  // nothing: Cancel
    std::vector<std::optional<QString>> saves = {};
    std::vector<std::optional<QString>> files = {};
};

// Dialogs that record what the window asked and answer from queues filled by
// the test. A dialog the test did not script fails the test and answers as a
// cancelling user would (the default button of a message box).
class ScriptedDialogs final : public Dialogs {
public:
    struct SaveRequest {
        QString presetPath;
        QStringList filters;
    };

    QMessageBox::StandardButton messageBox(const MessageBoxRequest& request) override;
    std::optional<TColor> chooseColor(TColor preset) override;
    std::optional<QString> chooseSaveFile(const QString& presetPath, const QStringList& filters) override;
    std::optional<QString> chooseFile(const FileDialogRequest& request) override;
    // The file comes from fileAnswers and is listed in fileRequests, as
    // chooseFile's; the size from sizeAnswers, or the one offered when the
    // test scripted none (a user who leaves the size alone).
    std::optional<PictureFileChoice> choosePictureFile(const FileDialogRequest& request,
                                                       PictureDimensions offered) override;

    // Adds the answers to the queues.
    void queue(const DialogAnswers& answers);

    std::deque<QMessageBox::StandardButton> messageAnswers;
    std::deque<std::optional<TColor>> colorAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    std::deque<std::optional<QString>> fileAnswers;
    std::deque<PictureDimensions> sizeAnswers;

    std::vector<MessageBoxRequest> messages;
    std::vector<TColor> colorPresets;
    std::vector<SaveRequest> saveRequests;
    std::vector<FileDialogRequest> fileRequests;
    std::vector<PictureDimensions> offeredSizes;
};
