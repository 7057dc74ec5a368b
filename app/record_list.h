#pragma once

#include <QComboBox>

// The list of rectangles: a QComboBox in everything it does. It is a class of
// its own only so that screen readers can be given its name, "Rectangles",
// with the selected entry as its value; Qt's own description of a combo box
// on Linux speaks the selected entry as the name (accessibility.cpp).
class RecordList : public QComboBox {
    Q_OBJECT

public:
    using QComboBox::QComboBox;
};
