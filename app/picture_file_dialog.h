#pragma once

#include "app/save_file_dialog.h"
#include "model/picture_scale.h"

class PictureSizeChoice;

// The save dialog of Export Picture As…, with the picture's size under the
// file's name and type. Qt's own dialog, whose layout takes the extra row.
class PictureFileDialog : public SaveFileDialog {
public:
    PictureFileDialog(QWidget* parent, const QString& title, const QString& defaultSuffix, PictureDimensions offered);

    PictureDimensions pictureSize() const;

protected:
    void accept() override;

private:
    PictureSizeChoice* sizeChoice_;
};
