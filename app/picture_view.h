#pragma once

#include "app/screen_reader_texts.h"
#include "graphics/picture.h"
#include "graphics/raster_surface.h"

#include <QImage>
#include <QWidget>

#include <utility>

// The picture's pixels as a QImage that shares them, without a copy: they are
// already in QImage's RGB32 layout. Valid while the picture is unchanged.
QImage PictureImage(const Picture& picture);

// The image control: owns the display picture and its drawing surface, and
// shows the picture pixel for pixel at its top-left corner. Under display
// scaling each picture pixel becomes a sharp block of screen pixels.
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
    PictureContent content() const { return content_; }
    void describe(PictureContent content, const QString& description);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Picture picture_;
    RasterSurface surface_;
    PictureContent content_ = PictureContent::Outlines;
};
