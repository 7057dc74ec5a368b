#pragma once

#include "graphics/raster_surface.h"
#include "model/composition.h"
#include "model/picture_scale.h"

#include <cstddef>
#include <span>

// A record that stopped a render because its fill divides by zero (width 0 in
// Horizontal and the diamonds, height 0 in Vertical). Nothing of it was drawn.
class RecordNotDrawable : public InvalidFloatOperation {
public:
    explicit RecordNotDrawable(std::size_t slot);
    std::size_t slot() const { return slot_; }

private:
    std::size_t slot_;
};

// Every record in slot order over whatever the display shows, so a later record
// lies over an earlier one: the body of Test Render and Render to Memory.
// Throws RecordNotDrawable at the first record that cannot be drawn; the
// records before it stay drawn.
void RenderRecords(RasterSurface& display, std::span<const GradientRect> records);
// The same for the records of a composition, which carry their list names.
void RenderRecords(RasterSurface& display, std::span<const NamedRect> records);

// What Test Render shows for the composition: a PictureSize square in the
// background colour with every record rendered over it. Throws RecordNotDrawable.
// At another size the background covers the whole picture and each record is
// drawn as a record of its edges mapped to that size (MapRecordToPicture);
// at 500 x 500 that is the record itself.
Picture RenderComposition(const Composition& composition, PictureDimensions size = {});
// The same drawn into `picture`, which takes that size; a batch passes the
// same picture every time and saves allocating one.
void RenderComposition(const Composition& composition, Picture& picture, PictureDimensions size = {});
// What Test Render shows at PictureSize, with every record that cannot be
// drawn left out instead of ending the render there.
void RenderDrawableComposition(const Composition& composition, Picture& picture);
