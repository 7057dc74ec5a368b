#include "app/application_title.h"
#include "app/composition_menu.h"
#include "app/tform1.h"

#include "files/atomic_file.h"
#include "files/composition_file.h"
#include "files/file_version.h"
#include "files/message_text.h"
#include "files/png_composition.h"

#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <stdexcept>

namespace {

const QStringList CompositionFilters = {QStringLiteral("Veltrane compositions (*.veltrane)"),
                                        QStringLiteral("All files (*)")};
// A PNG is told by its contents, so "All files" opens one under any name too.
const QStringList OpenFilters = {QStringLiteral("Veltrane compositions (*.veltrane)"),
                                 QStringLiteral("PNG pictures with their composition (*.png)"),
                                 QStringLiteral("All files (*)")};

// A file's name as the title and the questions show it: one line, whatever
// bytes the name holds.
QString shownFileName(const QString& path)
{
    return MessageText(QFileInfo(path).fileName());
}

// A composition file by its name, or a PNG by its first bytes, which may
// carry one.
bool isCompositionFile(const QUrl& url)
{
    if (!url.isLocalFile())
        return false;
    const QString path = url.toLocalFile();
    return path.endsWith(QLatin1Char('.') + QLatin1String(CompositionFileSuffix), Qt::CaseInsensitive) ||
           IsPngFile(path);
}

// The name Save Composition As offers for a composition opened from a
// picture: the picture's, with the composition's suffix.
QString compositionNameFor(const QString& picturePath)
{
    const QFileInfo picture(picturePath);
    return picture.dir().filePath(picture.completeBaseName() + QLatin1Char('.') +
                                  QLatin1String(CompositionFileSuffix));
}

// The files a drag carries when a composition file is among them; nothing
// otherwise, so that any other drag goes where it would go.
std::optional<QList<QUrl>> draggedWithComposition(const QMimeData* data)
{
    if (data == nullptr)
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (std::none_of(urls.begin(), urls.end(), isCompositionFile))
        return std::nullopt;
    return urls;
}

}  // namespace

void TForm1::openCompositionCommand()
{
    if (!settleUnsavedComposition(UnsavedWork::AnyComposition))
        return;
    const std::optional<QString> path = dialogs_.chooseFile({FileDialogRequest::Purpose::Open,
                                                             QStringLiteral("Open Composition"), compositionPath_,
                                                             OpenFilters, QString()});
    if (path)
        openComposition(*path);
}

// A composition opened from a picture is never written over the picture:
// its first save asks for a name.
void TForm1::saveCompositionCommand()
{
    if (!savesInPlace())
        chooseAndSaveComposition();
    else
        saveComposition(compositionPath_);
}

void TForm1::saveCompositionAsCommand()
{
    chooseAndSaveComposition();
}

void TForm1::openCompositionFile(const QString& path)
{
    guard_.run([&] {
        if (settleUnsavedComposition(UnsavedWork::AnyComposition))
            openComposition(path);
    });
}

// The file is read whole before anything changes, so a file that cannot be
// read leaves the window as it was. The opened composition starts a history
// of its own: nothing from before it can be undone into the file's name.
void TForm1::openComposition(const QString& path)
{
    const QString absolutePath = QFileInfo(path).absoluteFilePath();
    refuseSpecialFile(absolutePath);
    FileVersion version;
    CompositionSource source = CompositionSource::CompositionFile;
    const Composition opened = ReadCompositionFile(absolutePath, version, source);
    showOpenedComposition(opened);
    history_.startAfresh();
    attachComposition(absolutePath, version, source);
}

// Only regular files are opened: reading a pipe or a device could wait for
// ever, and the window would stop answering meanwhile.
void TForm1::refuseSpecialFile(const QString& path)
{
    const QFileInfo file(path);
    if (file.exists() && !file.isFile())
        throw CompositionFileError(
            QStringLiteral("%1: not a regular file; Veltrane opens composition files, not folders, pipes or devices")
                .arg(MessageText(QDir::toNativeSeparators(path)))
                .toStdString());
}

// The first record chosen in the list, over the background the composition
// brings, as "Back Color" shows it. Showing the record writes nothing back:
// the composition stays exactly as the file has it.
void TForm1::showOpenedComposition(const Composition& opened)
{
    document_.replace(opened, opened.rectangles.empty() ? -1 : 0);
    showBackColor();
    if (!opened.rectangles.empty())
        ShowRectInControls(document_.RectTable()[0]);
    RedrawOverlay();
}

// True when the caller may go on: nothing unsaved, the changes saved, or the
// user chose to drop them; false after any Cancel on the way (this question,
// the one about a file changed on disk, the file dialog), with nothing
// written. Every command that puts another composition in place of this one
// or ends it asks here. Closing asks only for an attached file; opening
// another composition asks for one that was never saved, too, since the
// opened file's history replaces its undo steps. A failed save throws, which
// ends the caller.
bool TForm1::settleUnsavedComposition(UnsavedWork work)
{
    if (history_.isSaved() || (compositionPath_.isEmpty() && work == UnsavedWork::AttachedFileOnly))
        return true;
    const QString text = compositionPath_.isEmpty()
                             ? QStringLiteral("The composition has unsaved changes. Save them now?")
                             : QStringLiteral("The composition %1 has unsaved changes. Save them now?")
                                   .arg(shownFileName(compositionPath_));
    const MessageBoxRequest question{text, QStringLiteral("Composition Warning"), QMessageBox::Warning,
                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel};
    const QMessageBox::StandardButton answer = dialogs_.messageBox(question);
    if (answer == QMessageBox::Yes)
        return savesInPlace() ? saveComposition(compositionPath_) : chooseAndSaveComposition();
    return answer == QMessageBox::No;
}

bool TForm1::savesInPlace() const
{
    return !compositionPath_.isEmpty() && compositionSource_ == CompositionSource::CompositionFile;
}

bool TForm1::chooseAndSaveComposition()
{
    const QString proposed =
        compositionSource_ == CompositionSource::PngPicture ? compositionNameFor(compositionPath_) : compositionPath_;
    const std::optional<QString> path = dialogs_.chooseFile({FileDialogRequest::Purpose::Save,
                                                             QStringLiteral("Save Composition As"), proposed,
                                                             CompositionFilters,
                                                             QString::fromLatin1(CompositionFileSuffix)});
    if (path)
        saveComposition(*path);
    return path.has_value();
}

// Not the picture's Save: its failure is told in a sentence of its own.
// Every write to the attached file comes here (Save Composition, and the
// saves that closing and opening offer first), so none of them overwrites
// another program's change to it unasked.
bool TForm1::saveComposition(const QString& path)
{
    const QString absolutePath = QFileInfo(path).absoluteFilePath();
    if (absolutePath == compositionPath_ && compositionSource_ == CompositionSource::PngPicture)
        throw std::runtime_error(QStringLiteral("The composition was not saved: %1 is the picture it was opened from, "
                                                "and a composition file would replace the picture; choose another "
                                                "name, such as %2")
                                     .arg(MessageText(QDir::toNativeSeparators(absolutePath)),
                                          MessageText(QDir::toNativeSeparators(compositionNameFor(absolutePath))))
                                     .toStdString());
    if (absolutePath == compositionPath_) {
        switch (askWhenAttachedFileChanged()) {
        case ChangedFileAnswer::Cancel:
            return false;
        case ChangedFileAnswer::SaveElsewhere:
            return chooseAndSaveComposition();
        case ChangedFileAnswer::Overwrite:
            break;
        }
    }
    FileVersion written;
    try {
        written = WriteCompositionFile(document_.composition(), absolutePath);
    } catch (const FileWriteError& error) {
        throw WriteFailure(QStringLiteral("The composition could not be saved as %1: %2"), error);
    }
    history_.markSaved();
    attachComposition(absolutePath, written, CompositionSource::CompositionFile);
    return true;
}

// Overwrite without a question while the file holds what was last read or
// written here.
TForm1::ChangedFileAnswer TForm1::askWhenAttachedFileChanged()
{
    const FileVersion::OnDisk onDisk = compositionVersion_->compareWith(compositionPath_);
    if (onDisk == FileVersion::OnDisk::Unchanged)
        return ChangedFileAnswer::Overwrite;
    const QString shownPath = MessageText(QDir::toNativeSeparators(compositionPath_));
    const bool gone = onDisk == FileVersion::OnDisk::Gone;
    const QString text =
        gone ? QStringLiteral("The composition file %1 is no longer there: it was moved or deleted since Veltrane "
                              "last opened or saved it. Save this composition there again, or under another name?")
                   .arg(shownPath)
             : QStringLiteral("The composition file %1 has changed on disk since Veltrane last opened or saved it. "
                              "Overwrite it with this composition, or save this composition under another name?")
                   .arg(shownPath);
    const MessageBoxRequest question{
        text,
        QStringLiteral("Composition Warning"),
        QMessageBox::Warning,
        QMessageBox::Yes | QMessageBox::Save | QMessageBox::Cancel,
        QMessageBox::Cancel,
        {{QMessageBox::Yes, gone ? QStringLiteral("&Save Again") : QStringLiteral("&Overwrite")},
         {QMessageBox::Save, QStringLiteral("Save &As…")}}};
    switch (dialogs_.messageBox(question)) {
    case QMessageBox::Yes:
        return ChangedFileAnswer::Overwrite;
    case QMessageBox::Save:
        return ChangedFileAnswer::SaveElsewhere;
    default:
        return ChangedFileAnswer::Cancel;
    }
}

void TForm1::attachComposition(const QString& path, const FileVersion& version, CompositionSource source)
{
    compositionPath_ = path;
    compositionSource_ = source;
    compositionVersion_ = std::make_unique<FileVersion>(version);
    updateTitle();
    recent_.add(path);
    menu_->showRecent(recent_.paths());
}

void TForm1::detachComposition()
{
    compositionPath_.clear();
    compositionSource_ = CompositionSource::CompositionFile;
    compositionVersion_.reset();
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
    setWindowTitle(marker + shownFileName(compositionPath_) + QStringLiteral(" — ") + program);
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
// Several files with a composition among them are taken as well, to say
// why none of them is opened.
bool TForm1::takeCompositionDrop(QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!draggedWithComposition(drag->mimeData()))
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::optional<QList<QUrl>> files = draggedWithComposition(drop->mimeData());
        if (!files)
            return false;
        drop->acceptProposedAction();
        // Several files are not opened one after the other: each would
        // replace the one before.
        if (files->size() == 1)
            openCompositionFile(files->first().toLocalFile());
        else
            refuseSeveralFiles();
        return true;
    }
    default:
        return false;
    }
}

void TForm1::refuseSeveralFiles()
{
    guard_.run([&] {
        dialogs_.messageBox({QStringLiteral("Drop one composition at a time"), QString::fromUtf8(ApplicationTitle),
                             QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok});
    });
}
