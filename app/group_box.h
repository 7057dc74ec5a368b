#pragma once

#include <QGroupBox>

// A captioned group box in the classic look: an etched line with the caption
// set into its top edge. The default style instead draws the frame by
// stretching a stored picture, which on the window's first paint loads every
// image-format plugin and starts helper threads to scale it.
class GroupBox : public QGroupBox {
    Q_OBJECT

public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};
