#include "app/picture_file_dialog.h"

#include "app/picture_size_choice.h"

#include <QGridLayout>

PictureFileDialog::PictureFileDialog(QWidget* parent, const QString& title, const QString& defaultSuffix,
                                     PictureDimensions offered)
    : SaveFileDialog(parent, title, defaultSuffix), sizeChoice_(new PictureSizeChoice(offered, this))
{
    // Only Qt's own dialog has a layout to add to; a desktop's native one has none.
    setOption(QFileDialog::DontUseNativeDialog);
    auto* grid = qobject_cast<QGridLayout*>(layout());
    Q_ASSERT(grid != nullptr);
    grid->addWidget(sizeChoice_, grid->rowCount(), 0, 1, grid->columnCount());
}

PictureDimensions PictureFileDialog::pictureSize() const
{
    return sizeChoice_->size();
}

void PictureFileDialog::accept()
{
    // A size typed and saved at once with Return counts as typed.
    sizeChoice_->takeTypedSize();
    SaveFileDialog::accept();
}
