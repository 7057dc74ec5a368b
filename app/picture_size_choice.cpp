/*
 * Builds the size row of the export dialog: a caption, a spin box each for width and height, and a
 * note under them that keeps in step with the boxes. size() reads the boxes' current values, and
 * takeTypedSize makes them take text not yet committed, so that size() sees what was typed.
 */
#include "app/picture_size_choice.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

namespace {

QSpinBox* sideBox(int side, const QString& name, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setRange(1, MaxPictureSide);
    box->setValue(side);
    box->setAccessibleName(name);
    // The object name is "picture" followed by the accessible name, e.g. pictureWidth.
    box->setObjectName(QStringLiteral("picture") + name);
    return box;
}

// The line under the boxes.
QString pictureSizeNote(PictureDimensions size)
{
    // Dimensions equal to a default-made PictureDimensions mean the picture on display; any other
    // size means a new render.
    if (size == PictureDimensions{})
        return QStringLiteral("500 × 500: the picture on display, as it is shown.");
    return QStringLiteral("%1 × %2: the composition rendered anew, as veltrane-render --size renders it.")
        .arg(size.width)
        .arg(size.height);
}

}  // namespace

PictureSizeChoice::PictureSizeChoice(PictureDimensions offered, QWidget* parent)
    : QWidget(parent)
    , width_(sideBox(offered.width, QStringLiteral("Width"), this))
    , height_(sideBox(offered.height, QStringLiteral("Height"), this))
    , note_(new QLabel(this))
{
    // Alt+S is the dialog's Save.
    auto* caption = new QLabel(QStringLiteral("Si&ze:"), this);
    // The mnemonic gives Alt+Z, which puts the focus in the width box.
    caption->setBuddy(width_);
    note_->setObjectName(QStringLiteral("pictureSizeNote"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption, 0, 0);
    layout->addWidget(width_, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("×"), this), 0, 2);
    layout->addWidget(height_, 0, 3);
    layout->addWidget(new QLabel(QStringLiteral("pixels"), this), 0, 4);
    // The empty sixth column takes the spare width, so the row stays packed to the left; the note
    // spans all six columns.
    layout->setColumnStretch(5, 1);
    layout->addWidget(note_, 1, 0, 1, 6);
    // The note follows the boxes as they are typed in, not only once they are left.
    connect(width_, &QSpinBox::valueChanged, this, &PictureSizeChoice::showNote);
    connect(height_, &QSpinBox::valueChanged, this, &PictureSizeChoice::showNote);
    // Called once here so that the note shows before any value changes.
    showNote();
}

PictureDimensions PictureSizeChoice::size() const
{
    return {width_->value(), height_->value()};
}

void PictureSizeChoice::takeTypedSize()
{
    // Turns typed text into each box's value; a value that changes emits valueChanged, which
    // updates the note as well.
    width_->interpretText();
    height_->interpretText();
}

void PictureSizeChoice::showNote()
{
    note_->setText(pictureSizeNote(size()));
}
