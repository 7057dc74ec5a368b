#include "app/color_label.h"

#include <QMouseEvent>

QColor ToQColor(TColor color)
{
    const ColorChannels channels = SplitColor(color);
    return QColor(channels.Red, channels.Green, channels.Blue);
}

TColor FromQColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return MakeColor({static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
                      static_cast<std::uint8_t>(rgb.blue())});
}

ColorLabel::ColorLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent)
{
    // Explicit roles: otherwise the label takes over its parent's roles.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    setAutoFillBackground(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMargin(0);
    setIndent(0);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleDescription(QStringLiteral("Click to choose a colour"));
}

TColor ColorLabel::color() const
{
    return FromQColor(palette().color(QPalette::Window));
}

void ColorLabel::setColor(TColor color)
{
    setRoleColor(QPalette::Window, color);
    // A screen reader cannot see the colour: the name says it with the caption,
    // and Qt tells a running screen reader when it changes.
    const ColorChannels channels = SplitColor(color);
    setAccessibleName(QStringLiteral("%1: red %2, green %3, blue %4")
                          .arg(text())
                          .arg(int{channels.Red})
                          .arg(int{channels.Green})
                          .arg(int{channels.Blue}));
}

TColor ColorLabel::textColor() const
{
    return FromQColor(palette().color(QPalette::WindowText));
}

void ColorLabel::setTextColor(TColor color)
{
    setRoleColor(QPalette::WindowText, color);
}

void ColorLabel::setRoleColor(QPalette::ColorRole role, TColor color)
{
    QPalette colors = palette();
    colors.setColor(role, ToQColor(color));
    setPalette(colors);
}

// A click is a press and a release of the left button over the label.
void ColorLabel::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void ColorLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click)
        emit clicked();
}
