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
    describe();
}

TColor ColorLabel::color() const
{
    return FromQColor(palette().color(QPalette::Window));
}

void ColorLabel::setColor(TColor color)
{
    setRoleColor(QPalette::Window, color);
    describe();
}

void ColorLabel::setRecordSelected(bool selected)
{
    if (selected == recordSelected_)
        return;
    recordSelected_ = selected;
    describe();
}

void ColorLabel::click()
{
    emit clicked();
}

// A screen reader cannot see the colour: the name says it with the caption.
// Qt tells a running screen reader of every new name or description, so
// only real changes are set.
void ColorLabel::describe()
{
    QString name = text();
    QString description = QStringLiteral("No rectangle selected");
    if (recordSelected_) {
        const ColorChannels channels = SplitColor(color());
        name = QStringLiteral("%1: red %2, green %3, blue %4")
                   .arg(text())
                   .arg(int{channels.Red})
                   .arg(int{channels.Green})
                   .arg(int{channels.Blue});
        description = QStringLiteral("Opens the colour dialog; the context menu has it too");
    }
    if (name != accessibleName())
        setAccessibleName(name);
    if (description != accessibleDescription())
        setAccessibleDescription(description);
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
