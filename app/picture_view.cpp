#include "app/picture_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QRect onScreen(const PictureBox& box)
{
    return QRect(box.left, box.top, box.width, box.height);
}

DrawAnywhere drawAnywhereWith(Qt::KeyboardModifiers modifiers)
{
    return modifiers.testFlag(Qt::ShiftModifier) ? DrawAnywhere::Yes : DrawAnywhere::No;
}

}  // namespace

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
    // The pointer's shape follows what a press would do.
    setMouseTracking(true);
}

// Logical pixels are picture pixels, at any display scaling: the pixel is
// the one whose square holds the point.
PicturePoint PictureView::PixelAt(QPointF position)
{
    const auto pixel = [](double coordinate) {
        return static_cast<int>(std::clamp(std::floor(coordinate), -1.0e6, 1.0e6));
    };
    return {pixel(position.x()), pixel(position.y())};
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
    if (showsMarks())
        paintMarks(painter);
}

// White squares with a black rim and a dashed box in both, so that they show
// on any picture.
void PictureView::paintMarks(QPainter& painter) const
{
    painter.setClipRect(rect());
    if (drawnBox_ && drawnBox_->hasArea()) {
        const QRect box = onScreen(*drawnBox_).adjusted(0, 0, -1, -1);
        painter.setPen(QPen(Qt::white, 0));
        painter.drawRect(box);
        painter.setPen(QPen(Qt::black, 0, Qt::DashLine));
        painter.drawRect(box);
    }
    if (!selectedBox_)
        return;
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::white);
    for (const PictureBox& handle : HandleBoxes(*selectedBox_)) {
        if (handle.hasArea())
            painter.drawRect(onScreen(handle).adjusted(0, 0, -1, -1));
    }
}

void PictureView::setSelectedBox(std::optional<PictureBox> box)
{
    setMark(selectedBox_, box);
}

void PictureView::setDrawnBox(std::optional<PictureBox> box)
{
    setMark(drawnBox_, box);
}

// Repainted only when the marks are on screen.
void PictureView::setMark(std::optional<PictureBox>& mark, std::optional<PictureBox> box)
{
    if (std::exchange(mark, box) != box && showsMarks())
        update();
}

void PictureView::describe(PictureContent content, const QString& description)
{
    content_ = content;
    description_ = description;
    if (gesture_ != Gesture::Dragging)
        showDescription();
}

void PictureView::showDescription()
{
    if (description_ != accessibleDescription())
        setAccessibleDescription(description_);
}

void PictureView::setGesture(Gesture gesture)
{
    const bool wasRunning = gestureRunning();
    const bool wasDragging = gesture_ == Gesture::Dragging;
    gesture_ = gesture;
    // While a gesture runs the keys are the gesture's: Escape ends it, and no
    // other key or shortcut acts behind it.
    if (!wasRunning && gestureRunning())
        qApp->installEventFilter(this);
    else if (wasRunning && !gestureRunning())
        qApp->removeEventFilter(this);
    if (wasDragging && gesture_ != Gesture::Dragging)
        showDescription();
    update();
}

void PictureView::cancelGesture()
{
    if (!gestureRunning())
        return;
    setGesture(Gesture::Cancelled);
    emit gestureCancelled();
}

void PictureView::mousePressEvent(QMouseEvent* event)
{
    if (gestureRunning() || gesture_ == Gesture::Cancelled) {
        if (event->button() != Qt::LeftButton) {
            cancelGesture();
            event->accept();
            return;
        }
        // A release that never came (another program took the pointer):
        // the old gesture ends as a lost grab ends it.
        cancelGesture();
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressPosition_ = event->position().toPoint();
    setGesture(Gesture::Pressed);
    emit pointerPressed(PixelAt(event->position()), drawAnywhereWith(event->modifiers()));
}

void PictureView::mouseMoveEvent(QMouseEvent* event)
{
    const PicturePoint at = PixelAt(event->position());
    // The left button came up where this view did not see it: the grab was lost.
    if (gestureRunning() && !event->buttons().testFlag(Qt::LeftButton))
        cancelGesture();
    switch (gesture_) {
    case Gesture::None:
        // A move over the view says as much as the enter event, which not
        // every platform sends when a window is first under the pointer.
        if (!pointerOver_ && rect().contains(event->position().toPoint())) {
            pointerOver_ = true;
            update();
        }
        emit pointerHovered(at, drawAnywhereWith(event->modifiers()));
        break;
    case Gesture::Pressed:
        if ((event->position().toPoint() - pressPosition_).manhattanLength() < QApplication::startDragDistance())
            break;
        setGesture(Gesture::Dragging);
        emit dragStarted(at);
        break;
    case Gesture::Dragging:
        emit dragMoved(at);
        break;
    case Gesture::Cancelled:
        if (!event->buttons().testFlag(Qt::LeftButton))
            setGesture(Gesture::None);
        break;
    }
}

void PictureView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton && gesture_ == Gesture::None) {
        event->ignore();
        return;
    }
    const PicturePoint at = PixelAt(event->position());
    if (event->button() == Qt::LeftButton && gesture_ == Gesture::Pressed) {
        setGesture(Gesture::None);
        emit clicked(at);
    } else if (event->button() == Qt::LeftButton && gesture_ == Gesture::Dragging) {
        // The description waits until the release has been handled.
        emit dragFinished(at);
        setGesture(Gesture::None);
    }
    if (gesture_ == Gesture::Cancelled && !event->buttons().testFlag(Qt::LeftButton))
        setGesture(Gesture::None);
    event->accept();
}

// The second press of a double click has already come as a press of its own.
void PictureView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton || gestureRunning())
        event->accept();
    else
        event->ignore();
}

void PictureView::contextMenuEvent(QContextMenuEvent* event)
{
    // The second button that ended a gesture brings no menu while the first is still down.
    if (gesture_ != Gesture::None && event->reason() == QContextMenuEvent::Mouse) {
        event->accept();
        return;
    }
    event->ignore();
}

void PictureView::enterEvent(QEnterEvent* event)
{
    pointerOver_ = true;
    update();
    QWidget::enterEvent(event);
}

void PictureView::leaveEvent(QEvent* event)
{
    pointerOver_ = false;
    update();
    QWidget::leaveEvent(event);
}

// A grab taken away before the release, or the view going away, end the
// gesture as Escape does.
bool PictureView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::UngrabMouse:
    case QEvent::Hide:
        cancelGesture();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool PictureView::eventFilter(QObject* watched, QEvent* event)
{
    if (!gestureRunning())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Taken here, so that no shortcut acts.
        event->accept();
        return true;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            cancelGesture();
        return true;
    case QEvent::KeyRelease:
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}
