/*
 * Renders record lists and compositions through RenderMappedRect, and turns a record's
 * InvalidFloatOperation into RecordNotDrawable, which carries the record's slot. renderEach serves
 * both RenderRecords overloads and RenderComposition. Each caller first turns a record into a
 * WideRect, with WideRectOf or, for a sized composition, MapRecordToPicture.
 * RenderDrawableComposition skips failing records instead.
 */
#include "render/render_records.h"

#include "render/back_color.h"
#include "render/fills.h"

#include <string>

// Deriving from InvalidFloatOperation keeps handlers of that type catching it; the slot is the
// record's index in the span.
RecordNotDrawable::RecordNotDrawable(std::size_t slot)
    : InvalidFloatOperation("record " + std::to_string(slot) + " cannot be drawn: its fill divides by zero")
    , slot_(slot)
{
}

namespace {

template <typename Record, typename RecordOf>
void renderEach(RasterSurface& display, std::span<const Record> records, RecordOf recordOf)
{
    // Slot order lets a later record cover an earlier one; a throw ends the loop with the records
    // before it already drawn.
    for (std::size_t slot = 0; slot < records.size(); ++slot) {
        try {
            RenderMappedRect(display, recordOf(records[slot]));
        } catch (const InvalidFloatOperation&) {
            throw RecordNotDrawable(slot);
        }
    }
}

}  // namespace

void RenderRecords(RasterSurface& display, std::span<const GradientRect> records)
{
    renderEach(display, records, [](const GradientRect& record) { return WideRectOf(record); });
}

void RenderRecords(RasterSurface& display, std::span<const NamedRect> records)
{
    renderEach(display, records, [](const NamedRect& entry) { return WideRectOf(entry.record); });
}

Picture RenderComposition(const Composition& composition, PictureDimensions size)
{
    Picture picture;
    RenderComposition(composition, picture, size);
    return picture;
}

void RenderComposition(const Composition& composition, Picture& picture, PictureDimensions size)
{
    // A picture already at the size is reused; the background fill below covers whatever it held.
    if (picture.width() != size.width || picture.height() != size.height)
        picture = Picture(size.width, size.height);
    RasterSurface display(picture);
    FillWithBackColor(display, composition.background);
    renderEach(display, std::span<const NamedRect>(composition.rectangles),
               [&](const NamedRect& entry) { return MapRecordToPicture(entry.record, size); });
}

void RenderDrawableComposition(const Composition& composition, Picture& picture)
{
    // The size here is fixed and the edges are not mapped, unlike in RenderComposition.
    if (picture.width() != PictureSize || picture.height() != PictureSize)
        picture = Picture(PictureSize, PictureSize);
    RasterSurface display(picture);
    FillWithBackColor(display, composition.background);
    for (const NamedRect& entry : composition.rectangles) {
        try {
            RenderMappedRect(display, WideRectOf(entry.record));
        } catch (const InvalidFloatOperation&) {
            // Nothing of the record was drawn; the next one goes on.
        }
    }
}
