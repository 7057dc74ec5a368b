#include "app/application_title.h"
#include "app/tform1.h"

#include "files/composition_file.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {

const QStringList CompositionFilters = {QStringLiteral("Veltrane compositions (*.veltrane)"),
                                        QStringLiteral("All files (*)")};

QString fileNameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

// The one composition file a drag carries, or nothing.
std::optional<QString> droppedComposition(const QMimeData* data)
{
    if (data == nullptr || data->urls().size() != 1 || !data->urls().first().isLocalFile())
        return std::nullopt;
    const QString path = data->urls().first().toLocalFile();
    if (!path.endsWith(QLatin1Char('.') + QLatin1String(CompositionFileSuffix), Qt::CaseInsensitive))
        return std::nullopt;
    return path;
}

}  // namespace

void TForm1::openCompositionCommand()
{
    if (!settleUnsavedComposition())
        return;
    const std::optional<QString> path = dialogs_.chooseFile({FileDialogRequest::Purpose::Open,
                                                             QStringLiteral("Open Composition"), compositionPath_,
                                                             CompositionFilters, QString()});
    if (path)
        openComposition(*path);
}

void TForm1::saveCompositionAsCommand()
{
    const std::optional<QString> path = dialogs_.chooseFile(
        {FileDialogRequest::Purpose::Save, QStringLiteral("Save Composition As"), compositionPath_,
         CompositionFilters, QString::fromLatin1(CompositionFileSuffix)});
    if (path)
        saveComposition(*path);
}

void TForm1::openCompositionFile(const QString& path)
{
    guard_.run([&] {
        if (settleUnsavedComposition())
            openComposition(path);
    });
}

// The file is read whole before anything changes, so a file that cannot be
// read leaves the window as it was. Opening is one undo step, and the
// composition as opened is the saved one.
void TForm1::openComposition(const QString& path)
{
    const Composition opened = ReadCompositionFile(path);
    history_.nameStep(QStringLiteral("Open ") + fileNameOf(path));
    showOpenedComposition(opened);
    history_.recordStepNow();
    compositionPath_ = path;
    history_.markSaved();
    updateTitle();
}

// The first record chosen in the list, over the background the composition
// brings, as "Back Color" shows it. Showing the record writes nothing back:
// the composition stays exactly as the file has it.
void TForm1::showOpenedComposition(const Composition& opened)
{
    document_.replace(opened, opened.rectangles.empty() ? -1 : 0);
    showBackColor();
    if (!opened.rectangles.empty()) {
        ShowRectInControls(document_.RectTable()[0]);
        GroupBox1->setTitle(QStringLiteral("Rec #0"));
    }
    RedrawOverlay();
}

// True when the caller may go on: nothing unsaved, the changes saved, or the
// user chose to drop them. A failed save throws, which ends the caller.
bool TForm1::settleUnsavedComposition()
{
    if (compositionPath_.isEmpty() || history_.isSaved())
        return true;
    const MessageBoxRequest question{
        QStringLiteral("The composition %1 has unsaved changes. Save them now?").arg(fileNameOf(compositionPath_)),
        QStringLiteral("Composition Warning"), QMessageBox::Warning,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel};
    const QMessageBox::StandardButton answer = dialogs_.messageBox(question);
    if (answer == QMessageBox::Yes)
        saveComposition(compositionPath_);
    return answer == QMessageBox::Yes || answer == QMessageBox::No;
}

void TForm1::saveComposition(const QString& path)
{
    WriteCompositionFile(document_.composition(), path);
    compositionPath_ = path;
    history_.markSaved();
    updateTitle();
}

// Formed here rather than by Qt's "[*]" and display name, so that the title
// the desktop shows is exactly this text.
void TForm1::updateTitle()
{
    const QString program = QString::fromUtf8(ApplicationTitle);
    if (compositionPath_.isEmpty()) {
        setWindowTitle(program);
        return;
    }
    const QString marker = history_.isSaved() ? QString() : QStringLiteral("*");
    setWindowTitle(marker + fileNameOf(compositionPath_) + QStringLiteral(" — ") + program);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    takeCompositionDrop(event);
}

void TForm1::dropEvent(QDropEvent* event)
{
    takeCompositionDrop(event);
}

// A composition file dragged over the window is opened where it is dropped,
// also on a box, which would otherwise take the file's name as typed text.
bool TForm1::takeCompositionDrop(QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!droppedComposition(drag->mimeData()))
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::optional<QString> path = droppedComposition(drop->mimeData());
        if (!path)
            return false;
        drop->acceptProposedAction();
        openCompositionFile(*path);
        return true;
    }
    default:
        return false;
    }
}
