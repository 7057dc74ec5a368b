#pragma once

#include "graphics/color.h"

#include <QLabel>

QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

// An opaque caption whose background and text colours are set by code and
// read back as TColor values. A click reports itself but takes no focus. Its
// accessible name is the caption with the background colour in words.
class ColorLabel : public QLabel {
    Q_OBJECT

public:
    explicit ColorLabel(const QString& caption, QWidget* parent = nullptr);

    TColor color() const;
    void setColor(TColor color);
    TColor textColor() const;
    void setTextColor(TColor color);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setRoleColor(QPalette::ColorRole role, TColor color);

    bool pressed_ = false;
};
