#pragma once

#include "model/picture_scale.h"

#include <QWidget>

class QLabel;
class QSpinBox;

// The picture's width and height in the export dialog, each 1 to
// MaxPictureSide, with a line under them that says what gets written: the
// picture on display at 500 x 500, the composition rendered anew at any
// other size.
class PictureSizeChoice : public QWidget {
public:
    PictureSizeChoice(PictureDimensions offered, QWidget* parent);

    PictureDimensions size() const;
    // Takes what is typed in the boxes, as leaving them would.
    void takeTypedSize();

private:
    void showNote();

    QSpinBox* width_;
    QSpinBox* height_;
    QLabel* note_;
};
