#include "app/tform1.h"

#include "files/atomic_file.h"
#include "files/message_text.h"
#include "files/picture_file.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <thread>

namespace {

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

}  // namespace

// Whichever picture is on display: outlines, a render or the memory image;
// beside the image Qt offers in its formats, the PNG bytes Export writes.
void TForm1::copyPictureCommand()
{
    auto* data = new QMimeData;
    data->setImageData(PictureImage(Image1->picture()).copy());
    data->setData(QStringLiteral("image/png"), EncodePicture(Image1->picture(), PictureFormat::Png, encodingOnEveryCore()));
    QGuiApplication::clipboard()->setMimeData(data);
}

// Not the picture's Save: it leaves Save's questions and flags alone, and
// writes the same bytes veltrane-render writes for the same picture.
void TForm1::exportPictureCommand()
{
    const std::optional<QString> chosen =
        dialogs_.chooseFile({FileDialogRequest::Purpose::Save, QStringLiteral("Export Picture As"),
                             proposedPictureName(compositionPath_), PictureFilters, QStringLiteral("png")});
    if (!chosen)
        return;
    const QString path = QDir::toNativeSeparators(QFileInfo(*chosen).absoluteFilePath());
    const std::optional<PictureFormat> format = formatFor(path);
    if (!format)
        throw std::runtime_error(
            QStringLiteral("The picture was not exported: %1 is no PNG or BMP name; give it the suffix .png or .bmp")
                .arg(MessageText(path))
                .toStdString());
    try {
        SavePictureFile(Image1->picture(), path, *format, encodingOnEveryCore());
    } catch (const FileWriteError& error) {
        throw WriteFailure(QStringLiteral("The picture could not be exported as %1: %2"), error);
    }
}
