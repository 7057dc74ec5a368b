#include "app/picture_view.h"

#include <QPainter>
#include <QPaintEvent>

QImage PictureImage(const Picture& picture)
{
    return QImage(reinterpret_cast<const uchar*>(picture.bits()), picture.width(), picture.height(),
                  static_cast<qsizetype>(picture.width()) * static_cast<qsizetype>(sizeof(Pixel)),
                  QImage::Format_RGB32);
}

PictureView::PictureView(int pictureWidth, int pictureHeight, QWidget* parent)
    : QWidget(parent), picture_(pictureWidth, pictureHeight), surface_(picture_)
{
    setFocusPolicy(Qt::NoFocus);
    // Every pixel is painted from the picture; nothing behind it shows through.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (picture_.width() != width() || picture_.height() != height())
        painter.fillRect(event->rect(), palette().window());
    if (picture_.isEmpty())
        return;
    const QImage image = PictureImage(picture_);
    // Logical pixels: under display scaling the painter enlarges the picture,
    // and without SmoothPixmapTransform it repeats pixels instead of blending them.
    const QRect area = event->rect() & image.rect();
    painter.drawImage(area, image, area);
}

void PictureView::describe(PictureContent content, const QString& description)
{
    content_ = content;
    if (description != accessibleDescription())
        setAccessibleDescription(description);
}
