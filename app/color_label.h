#pragma once

#include "graphics/color.h"

#include <QLabel>

QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

// An opaque caption whose background and text colours are set by code and
// read back as TColor values. A click reports itself but takes no focus. Its
// accessible name is the caption with the background colour in words, and
// screen readers can press it (see accessibility.cpp).
class ColorLabel : public QLabel {
    Q_OBJECT

public:
    explicit ColorLabel(const QString& caption, QWidget* parent = nullptr);

    TColor color() const;
    void setColor(TColor color);
    TColor textColor() const;
    void setTextColor(TColor color);
    // "From" and "To" stand for the selected rectangle's colours: with none
    // selected they still show a colour, but speak none.
    void setRecordSelected(bool selected);

    // What a click does, for the keyboard's and the screen reader's ways in.
    void click();

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setRoleColor(QPalette::ColorRole role, TColor color);
    void describe();

    bool pressed_ = false;
    bool recordSelected_ = true;
};
