#pragma once

#include "graphics/picture.h"
#include "graphics/raster_surface.h"

#include <QWidget>

#include <optional>

// The image control: owns the display picture and its drawing surface, and
// shows the picture pixel for pixel at its top-left corner. Under display
// scaling each picture pixel becomes a sharp block of screen pixels.
class PictureView : public QWidget {
    Q_OBJECT

public:
    explicit PictureView(QWidget* parent = nullptr);

    // The display's drawing surface. The first use creates the picture at the
    // control's size. Pen, brush and font belong to the surface, so they stay
    // when another picture is copied into it. Each use schedules a repaint.
    RasterSurface& Canvas();
    const Picture& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Picture picture_;
    std::optional<RasterSurface> surface_;
};
