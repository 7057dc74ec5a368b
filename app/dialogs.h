#pragma once

#include "graphics/color.h"
#include "model/picture_scale.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

struct MessageBoxRequest {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::Ok;
    // Words of their own for buttons whose standard ones would not say what
    // they do ("&Overwrite" on Yes); the others keep the platform's.
    std::vector<std::pair<QMessageBox::StandardButton, QString>> buttonTexts = {};
};

// A file dialog for composition files.
struct FileDialogRequest {
    enum class Purpose { Open, Save };
    Purpose purpose = Purpose::Open;
    QString title;
    // A file to preselect; empty leaves the folder to the dialog.
    QString presetPath;
    // Name filters such as "Veltrane compositions (*.veltrane)"; the first one is selected.
    QStringList filters;
    // Saving: added to a typed name that has no suffix when the chosen
    // filter names none ("All files (*)"); a filter such as "BMP pictures
    // (*.bmp)" gives its own.
    QString defaultSuffix;
};

// What Export Picture As… is given: the file, and the size of the picture.
struct PictureFileChoice {
    QString path;
    PictureDimensions size;
};

// Every modal question, colour choice and file choice of the window goes
// through here, so tests can script the user's answers.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The button the user answered with; closing the box counts as its escape button.
    virtual QMessageBox::StandardButton messageBox(const MessageBoxRequest& request) = 0;
    // The accepted colour, or nothing when the user cancelled.
    virtual std::optional<TColor> chooseColor(TColor preset) = 0;
    // The accepted path, or nothing when the user cancelled. `filters` are
    // name filters such as "Bitmaps (*.bmp)"; the first one is selected.
    virtual std::optional<QString> chooseSaveFile(const QString& presetPath, const QStringList& filters) = 0;
    // The accepted path, or nothing when the user cancelled. Saving asks
    // before an existing file is replaced, but not about a pipe, device or
    // socket, which no save replaces.
    virtual std::optional<QString> chooseFile(const FileDialogRequest& request) = 0;
    // A file to save a picture in, as chooseFile asks for it, and the
    // picture's size, with `offered` set at first.
    virtual std::optional<PictureFileChoice> choosePictureFile(const FileDialogRequest& request,
                                                               PictureDimensions offered) = 0;
};
