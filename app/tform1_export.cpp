#include "app/tform1.h"

#include "app/busy_work.h"
#include "app/sized_export.h"

#include "files/atomic_file.h"
#include "files/message_text.h"
#include "files/picture_file.h"
#include "files/png_composition.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <new>
#include <optional>
#include <stdexcept>
#include <thread>

namespace {

const QString ExportTitle = QStringLiteral("Export Picture As");
const QStringList PictureFilters = {QStringLiteral("PNG pictures (*.png)"), QStringLiteral("BMP pictures (*.bmp)")};

// The format a name asks for; nothing for a name that is neither.
std::optional<PictureFormat> formatFor(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0)
        return PictureFormat::Png;
    if (suffix.compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0)
        return PictureFormat::Bmp;
    return std::nullopt;
}

// The attached composition's name with the picture's suffix, in its folder.
QString proposedPictureName(const QString& compositionPath)
{
    if (compositionPath.isEmpty())
        return {};
    const QFileInfo composition(compositionPath);
    return composition.dir().filePath(composition.completeBaseName() + QStringLiteral(".png"));
}

// The encoder's threads are joined before it returns, so the window is one
// thread again by the time the handler ends.
PngOptions encodingOnEveryCore()
{
    return PngOptions{static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))};
}

// The composition as veltrane-render names it in its messages: by its file.
QString compositionName(const QString& compositionPath)
{
    return compositionPath.isEmpty() ? QStringLiteral("The composition") : QDir::toNativeSeparators(compositionPath);
}

// A PNG carries `composition`, so that it opens again as it.
void writeExportedPicture(const Picture& picture, const QString& path, PictureFormat format,
                          const Composition& composition)
{
    try {
        SaveCompositionPicture(picture, path, format, composition, encodingOnEveryCore());
    } catch (const FileWriteError& error) {
        throw WriteFailure(QStringLiteral("The picture could not be exported as %1: %2"), error);
    }
}

}  // namespace

// Whichever picture is on display: outlines, a render or the memory image;
// beside the image Qt offers in its formats, PNG bytes from Export's encoder,
// without the composition an exported PNG carries.
void TForm1::copyPictureCommand()
{
    auto* data = new QMimeData;
    data->setImageData(PictureImage(Image1->picture()).copy());
    data->setData(QStringLiteral("image/png"), EncodePicture(Image1->picture(), PictureFormat::Png, encodingOnEveryCore()));
    QGuiApplication::clipboard()->setMimeData(data);
}

// Not the picture's Save: it leaves Save's questions and flags alone, and
// writes the same bytes veltrane-render writes for the same picture: at 500 x
// 500 the picture on display, at another size the composition drawn anew.
void TForm1::exportPictureCommand()
{
    const std::optional<PictureFileChoice> chosen =
        dialogs_.choosePictureFile({FileDialogRequest::Purpose::Save, ExportTitle,
                                    proposedPictureName(compositionPath_), PictureFilters, QStringLiteral("png")},
                                   exportSize_);
    if (!chosen)
        return;
    // Offered again next time, also when this export fails.
    exportSize_ = chosen->size;
    const QString path = QDir::toNativeSeparators(QFileInfo(chosen->path).absoluteFilePath());
    const std::optional<PictureFormat> format = formatFor(path);
    if (!format)
        throw std::runtime_error(
            QStringLiteral("The picture was not exported: %1 is no PNG or BMP name; give it the suffix .png or .bmp")
                .arg(MessageText(path))
                .toStdString());
    if (chosen->size == PictureDimensions{}) {
        writeExportedPicture(Image1->picture(), path, *format, document_.composition());
        return;
    }
    const Composition composition = document_.composition();
    const QString name = compositionName(compositionPath_);
    const PictureDimensions size = chosen->size;
    try {
        RunWhileBusy(this, ExportTitle,
                     QStringLiteral("Rendering the composition at %1 × %2 and writing %3…")
                         .arg(size.width)
                         .arg(size.height)
                         .arg(MessageText(path)),
                     [&] { writeExportedPicture(RenderForExport(composition, name, size), path, *format, composition); });
    } catch (const std::bad_alloc&) {
        throw std::runtime_error(ExportMemoryExhausted(size).toStdString());
    }
}
