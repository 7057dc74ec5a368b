#include "render/render_records.h"

#include "model/composition_state.h"
#include "render/fills.h"

#include <string>
#include <vector>

RecordNotDrawable::RecordNotDrawable(std::size_t slot)
    : InvalidFloatOperation("record " + std::to_string(slot) + " cannot be drawn: its fill divides by zero")
    , slot_(slot)
{
}

void RenderRecords(RasterSurface& display, std::span<const GradientRect> records)
{
    for (std::size_t slot = 0; slot < records.size(); ++slot) {
        try {
            RenderRect(display, records[slot]);
        } catch (const InvalidFloatOperation&) {
            throw RecordNotDrawable(slot);
        }
    }
}

Picture RenderComposition(const Composition& composition)
{
    Picture picture;
    RenderComposition(composition, picture);
    return picture;
}

void RenderComposition(const Composition& composition, Picture& picture)
{
    std::vector<GradientRect> records;
    records.reserve(composition.rectangles.size());
    for (const NamedRect& entry : composition.rectangles)
        records.push_back(entry.record);
    if (picture.width() != PictureSize || picture.height() != PictureSize)
        picture = Picture(PictureSize, PictureSize);
    RasterSurface display(picture);
    FillWithBackColor(display, composition.background);
    RenderRecords(display, records);
}
