/*
 * Saves the displayed picture and decides whether the window may close. FormClose settles unsaved
 * composition work first, then an unsaved memory image, and may save it through Button4Click.
 */
#include "app/tform1.h"

#include "files/picture_file.h"


void TForm1::Button4Click(QObject*)
{
    // Yes saves the current display and No switches the display to the memory image first. Cancel,
    // or a closed box, saves nothing.
    if (!pictures_.DisplayIsMemoryImage) {
        const MessageBoxRequest question{
            QStringLiteral("Current Image is not Memory Image!\rSave this Image instead?\r[YES] = Save current Image\r"
                           "[NO] = Save Memory Image\r[CANCEL] = Save nothing"),
            QStringLiteral("Memory Warning"), QMessageBox::Warning,
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel};
        const QMessageBox::StandardButton answer = dialogs_.messageBox(question);
        if (answer == QMessageBox::No)
            showMemoryImage();
        else if (answer != QMessageBox::Yes)
            return;
    }
    if (!SavePictureDialog1.Execute())
        return;
    // Whatever is on display at this point is written to the chosen file.
    SavePictureFile(Image1->picture(), SavePictureDialog1.FileName);
    pictures_.MemoryImageSaved = true;
    ReportDone();
}

void TForm1::Button7Click(QObject*)
{
    close();
}

// A failed Save throws out of here, so the window stays open (see closeEvent).
// Unsaved changes to an attached composition come first, then the memory image.
void TForm1::FormClose(QObject*, CloseAction& Action)
{
    // When the session is ending, both questions are skipped and the window closes.
    if (!sessionEnding_ && !settleUnsavedComposition(UnsavedWork::AttachedFileOnly)) {
        Action = CloseAction::StayOpen;
        return;
    }
    // The answer starts as No, so without an unsaved memory image the window simply closes.
    QMessageBox::StandardButton answer = QMessageBox::No;
    if (pictures_.MemoryImageExists && !pictures_.MemoryImageSaved && !sessionEnding_) {
        const MessageBoxRequest question{QStringLiteral("Memory Image not save! Save now?"),
                                         QStringLiteral("Memory Warning"), QMessageBox::Warning,
                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                         QMessageBox::Cancel};
        answer = dialogs_.messageBox(question);
    }
    if (answer == QMessageBox::Yes)
        Button4Click(this);
    // Cancel, or any answer other than Yes and No, keeps the window open.
    Action = (answer == QMessageBox::Yes || answer == QMessageBox::No) ? CloseAction::Close : CloseAction::StayOpen;
}
