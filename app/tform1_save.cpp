#include "app/tform1.h"

#include "app/picture_file.h"

void TForm1::Button4Click(QObject*)
{
    if (!state_.DisplayIsMemoryImage) {
        const MessageBoxRequest question{
            QStringLiteral("Current Image is not Memory Image!\rSave this Image instead?\r[YES] = Save current Image\r"
                           "[NO] = Save Memory Image\r[CANCEL] = Save nothing"),
            QStringLiteral("Memory Warning"), QMessageBox::Warning,
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel};
        const QMessageBox::StandardButton answer = dialogs_.messageBox(question);
        if (answer == QMessageBox::No)
            Image1->Canvas().picture() = state_.MemoryImage;
        else if (answer != QMessageBox::Yes)
            return;
    }
    if (!SavePictureDialog1.Execute())
        return;
    SavePictureFile(Image1->picture(), SavePictureDialog1.FileName);
    state_.MemoryImageSaved = true;
    ReportDone();
}

void TForm1::Button7Click(QObject*)
{
    close();
}

void TForm1::FormClose(QObject*, CloseAction& Action)
{
    QMessageBox::StandardButton answer = QMessageBox::No;
    if (state_.MemoryImageExists && !state_.MemoryImageSaved) {
        const MessageBoxRequest question{QStringLiteral("Memory Image not save! Save now?"),
                                         QStringLiteral("Memory Warning"), QMessageBox::Warning,
                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                         QMessageBox::Cancel};
        answer = dialogs_.messageBox(question);
    }
    if (answer == QMessageBox::Yes)
        Button4Click(this);
    Action = (answer == QMessageBox::Yes || answer == QMessageBox::No) ? CloseAction::Close : CloseAction::StayOpen;
}
