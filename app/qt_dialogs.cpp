#include "app/qt_dialogs.h"

#include "app/picture_file_dialog.h"
#include "app/save_file_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QLineEdit>

QMessageBox::StandardButton QtDialogs::messageBox(const MessageBoxRequest& request)
{
    // The texts break their lines with a lone carriage return; Qt's labels break at line feeds.
    QString text = request.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(request.icon, request.title, text, request.buttons, QApplication::activeWindow());
    box.setDefaultButton(request.defaultButton);
    for (const auto& [button, words] : request.buttonTexts)
        if (QAbstractButton* shown = box.button(button))
            shown->setText(words);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// Qt's dialog names its "#RRGGBB" field nowhere; it is the one line edit
// that shows the colour with a leading "#".
QLineEdit* ColorDialogHexField(const QColorDialog& dialog)
{
    for (QLineEdit* field : dialog.findChildren<QLineEdit*>())
        if (field->text().startsWith(QLatin1Char('#')))
            return field;
    return nullptr;
}

std::optional<TColor> QtDialogs::chooseColor(TColor preset)
{
    const ColorChannels channels = SplitColor(preset);
    QColorDialog dialog(QColor(channels.Red, channels.Green, channels.Blue), QApplication::activeWindow());
    // Qt's own dialogs behave the same on every desktop, which the window's tests rely on.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // Typing a colour is the quickest way to one: the dialog opens ready for
    // it, and Return accepts.
    if (QLineEdit* hex = ColorDialogHexField(dialog)) {
        hex->setFocus();
        hex->selectAll();
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QColor chosen = dialog.selectedColor();
    return MakeColor({static_cast<std::uint8_t>(chosen.red()), static_cast<std::uint8_t>(chosen.green()),
                      static_cast<std::uint8_t>(chosen.blue())});
}

std::optional<QString> QtDialogs::chooseSaveFile(const QString& presetPath, const QStringList& filters)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The name is used exactly as typed and an existing file is replaced without asking.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(QString());
    return runFileDialog(dialog, presetPath, filters);
}

std::optional<QString> QtDialogs::chooseFile(const FileDialogRequest& request)
{
    if (request.purpose == FileDialogRequest::Purpose::Save) {
        SaveFileDialog dialog(QApplication::activeWindow(), request.title, request.defaultSuffix);
        return runFileDialog(dialog, request.presetPath, request.filters);
    }
    QFileDialog dialog(QApplication::activeWindow(), request.title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runFileDialog(dialog, request.presetPath, request.filters);
}

std::optional<PictureFileChoice> QtDialogs::choosePictureFile(const FileDialogRequest& request,
                                                              PictureDimensions offered)
{
    PictureFileDialog dialog(QApplication::activeWindow(), request.title, request.defaultSuffix, offered);
    const std::optional<QString> path = runFileDialog(dialog, request.presetPath, request.filters);
    if (!path)
        return std::nullopt;
    return PictureFileChoice{*path, dialog.pictureSize()};
}

std::optional<QString> QtDialogs::runFileDialog(QFileDialog& dialog, const QString& presetPath,
                                                const QStringList& filters)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.first());
    if (!presetPath.isEmpty())
        dialog.selectFile(presetPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}
