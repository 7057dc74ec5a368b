#include "app/picture_file_dialog.h"

#include "app/picture_size_choice.h"

#include <QGridLayout>

PictureFileDialog::PictureFileDialog(QWidget* parent, const QString& title, const QString& defaultSuffix,
                                     PictureDimensions offered)
    : SaveFileDialog(parent, title, defaultSuffix), sizeChoice_(new PictureSizeChoice(offered, this))
{
    // Only Qt's own dialog has widgets to add to: a grid, whose new last row
    // goes under the name, the type and the buttons.
    setOption(QFileDialog::DontUseNativeDialog);
    auto* grid = static_cast<QGridLayout*>(layout());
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
