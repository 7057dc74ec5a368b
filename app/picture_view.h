#pragma once

#include "app/picture_gestures.h"
#include "app/screen_reader_texts.h"
#include "graphics/picture.h"
#include "graphics/raster_surface.h"

#include <QImage>
#include <QWidget>

#include <optional>
#include <utility>

// The picture's pixels as a QImage that shares them, without a copy: they are
// already in QImage's RGB32 layout. Valid while the picture is unchanged.
QImage PictureImage(const Picture& picture);

// The image control: owns the display picture and its drawing surface, and
// shows the picture pixel for pixel at its top-left corner. Under display
// scaling each picture pixel becomes a sharp block of screen pixels.
//
// It also turns the left button into gestures in picture pixels: a press,
// then either a click or a drag once the pointer has gone Qt's start-drag
// distance, which Escape, a second button or a lost grab cancel. While the
// pointer is over it or a gesture runs it paints the selected record's
// handles and the box being drawn over the picture; they never enter the
// display picture.
class PictureView : public QWidget {
    Q_OBJECT

public:
    PictureView(int pictureWidth, int pictureHeight, QWidget* parent = nullptr);

    // The display's drawing surface. Pen, brush and font belong to the
    // surface, so they stay when another picture is copied into it.
    const RasterSurface& surface() const { return surface_; }
    const Picture& picture() const { return picture_; }

    // The one way to change the picture: `draw` gets the surface, and the view
    // repaints once afterwards, however much was drawn. The repaint is asked
    // for first, so that a drawing an error ends still shows as far as it got.
    template <typename Draw>
    void changePicture(Draw&& draw)
    {
        update();
        std::forward<Draw>(draw)(surface_);
    }

    // What the picture is, and the description a screen reader gives of it;
    // a running screen reader is told when the description changes.
    // During a drag the description waits for the release, so that a
    // screen reader hears the result once.
    PictureContent content() const { return content_; }
    void describe(PictureContent content, const QString& description);

    // The marks painted over the picture: the selected record's handles, and
    // the box a draw spans. Neither is part of the picture.
    void setSelectedBox(std::optional<PictureBox> box);
    void setDrawnBox(std::optional<PictureBox> box);
    std::optional<PictureBox> selectedBox() const { return selectedBox_; }
    std::optional<PictureBox> drawnBox() const { return drawnBox_; }
    // True while the marks are on screen: the pointer is over the picture or a gesture runs.
    bool showsMarks() const { return pointerOver_ || gesture_ != Gesture::None; }
    bool gestureRunning() const { return gesture_ == Gesture::Pressed || gesture_ == Gesture::Dragging; }
    // Ends a running gesture as Escape does.
    void cancelGesture();

    // The picture pixel under a point of the view, as the pointer's events give it.
    static PicturePoint PixelAt(QPointF position);

signals:
    // The left button went down on the picture; Shift asks to draw anywhere.
    void pointerPressed(PicturePoint at, DrawAnywhere drawAnywhere);
    // The pointer has gone the start-drag distance from the press.
    void dragStarted(PicturePoint at);
    void dragMoved(PicturePoint at);
    void dragFinished(PicturePoint at);
    // The button came up before the pointer went the start-drag distance.
    void clicked(PicturePoint at);
    void gestureCancelled();
    // The pointer moves over the picture with no gesture running.
    void pointerHovered(PicturePoint at, DrawAnywhere drawAnywhere);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Cancelled: the gesture has ended, and the buttons still down do nothing.
    enum class Gesture { None, Pressed, Dragging, Cancelled };

    void setGesture(Gesture gesture);
    void setMark(std::optional<PictureBox>& mark, std::optional<PictureBox> box);
    void paintMarks(QPainter& painter) const;
    void showDescription();

    Picture picture_;
    RasterSurface surface_;
    PictureContent content_ = PictureContent::Outlines;
    QString description_;

    Gesture gesture_ = Gesture::None;
    QPoint pressPosition_;
    bool pointerOver_ = false;
    std::optional<PictureBox> selectedBox_;
    std::optional<PictureBox> drawnBox_;
};
