/*
 * Holds the composition and the selected slot, and turns every change into signals. Single-record
 * edits go through editRecord, which finds the record with recordAt, applies the change in place,
 * and emits recordChanged and then compositionChanged only if the record differs from a copy taken
 * beforehand. Appending, removing and replacing emit their own signals, with compositionChanged
 * always last. A bad slot or an overfull composition throws before anything is changed.
 */
#include "app/composition_document.h"

#include <stdexcept>
#include <string>

CompositionDocument::CompositionDocument(QObject* parent) : QObject(parent) {}

QString CompositionDocument::name(int slot) const
{
    // at() throws std::out_of_range for a bad slot; a negative slot converts to a huge size_t and
    // throws too.
    return QString::fromStdString(composition_.rectangles.at(static_cast<std::size_t>(slot)).name);
}

int CompositionDocument::appendRecord(const QString& name, const GradientRect& record)
{
    // The limit is checked before push_back, so one record too many throws and leaves the list
    // unchanged.
    if (composition_.rectangles.size() >= RectSlotCount)
        throw std::length_error("a composition holds at most " + std::to_string(RectSlotCount) + " records");
    composition_.rectangles.push_back({name.toStdString(), record});
    const int slot = RectCount() - 1;
    emit recordAppended(slot);
    emit compositionChanged();
    return slot;
}

void CompositionDocument::removeRecord(int slot)
{
    // Called only for its check, so that a bad slot throws before erase touches the list.
    recordAt(slot);
    composition_.rectangles.erase(composition_.rectangles.begin() + slot);
    // Any removal clears the selection, even of another record, because later slots shift down;
    // selectionChanged(-1) follows recordRemoved only when something was selected.
    const bool wasSelected = selection_ >= 0;
    selection_ = -1;
    emit recordRemoved(slot);
    if (wasSelected)
        emit selectionChanged(-1);
    emit compositionChanged();
}

void CompositionDocument::moveRecordLeft(int slot, std::int32_t left)
{
    editRecord(slot, [left](GradientRect& record) {
        // The wrapping difference keeps the size: Left 10 and Right 60 give width 50, and moving
        // Left to 100 makes Right 150.
        const std::int32_t width = SubtractWrapping(record.Right, record.Left);
        record.Left = left;
        record.Right = AddWrapping(width, left);
    });
}

void CompositionDocument::moveRecordTop(int slot, std::int32_t top)
{
    editRecord(slot, [top](GradientRect& record) {
        const std::int32_t height = SubtractWrapping(record.Bottom, record.Top);
        record.Top = top;
        record.Bottom = AddWrapping(height, top);
    });
}

void CompositionDocument::setRecordWidth(int slot, std::int32_t width)
{
    // Right follows the current Left: width 30 with Left 10 gives Right 40.
    editRecord(slot, [width](GradientRect& record) { record.Right = AddWrapping(width, record.Left); });
}

void CompositionDocument::setRecordHeight(int slot, std::int32_t height)
{
    editRecord(slot, [height](GradientRect& record) { record.Bottom = AddWrapping(height, record.Top); });
}

void CompositionDocument::placeRecord(int slot, std::int32_t left, std::int32_t top, std::int32_t width,
                                      std::int32_t height)
{
    // One editRecord call, so a drag yields a single recordChanged.
    editRecord(slot, [=](GradientRect& record) {
        record.Left = left;
        record.Top = top;
        record.Right = AddWrapping(width, left);
        record.Bottom = AddWrapping(height, top);
    });
}

void CompositionDocument::setRecordStyle(int slot, std::uint8_t style)
{
    editRecord(slot, [style](GradientRect& record) { record.Style = style; });
}

void CompositionDocument::setRecordFromColor(int slot, TColor color)
{
    editRecord(slot, [color](GradientRect& record) { record.FromColor = color; });
}

void CompositionDocument::setRecordToColor(int slot, TColor color)
{
    editRecord(slot, [color](GradientRect& record) { record.ToColor = color; });
}

void CompositionDocument::setBackColor(TColor color)
{
    if (color == composition_.background)
        return;
    composition_.background = color;
    emit backColorChanged(color);
    emit compositionChanged();
}

void CompositionDocument::select(int slot)
{
    // -1 skips the check, while any other slot must exist.
    if (slot != -1)
        recordAt(slot);
    if (slot == selection_)
        return;
    selection_ = slot;
    emit selectionChanged(slot);
}

void CompositionDocument::replace(const Composition& composition, int selection)
{
    if (composition.rectangles.size() > RectSlotCount)
        throw std::length_error("a composition holds at most " + std::to_string(RectSlotCount) + " records");
    if (selection < -1 || selection >= static_cast<int>(composition.rectangles.size()))
        throw std::out_of_range("no record " + std::to_string(selection) + " to select");
    // Both comparisons are made before composition_ is overwritten.
    const bool recordsDiffer = composition.rectangles != composition_.rectangles;
    const bool backgroundDiffers = composition.background != composition_.background;
    composition_ = composition;
    const bool selectionDiffers = selection != selection_;
    selection_ = selection;
    if (recordsDiffer)
        emit recordsReplaced();
    if (backgroundDiffers)
        emit backColorChanged(composition_.background);
    if (selectionDiffers)
        emit selectionChanged(selection_);
    if (recordsDiffer || backgroundDiffers)
        emit compositionChanged();
}

GradientRect& CompositionDocument::recordAt(int slot)
{
    if (slot < 0 || slot >= RectCount())
        throw std::out_of_range("no record in slot " + std::to_string(slot));
    return composition_.rectangles[static_cast<std::size_t>(slot)].record;
}

template <typename Edit>
void CompositionDocument::editRecord(int slot, Edit edit)
{
    GradientRect& record = recordAt(slot);
    // Compared afterwards, so an edit that sets the values a record already has, such as its
    // current style, emits nothing.
    const GradientRect before = record;
    edit(record);
    if (record == before)
        return;
    emit recordChanged(slot);
    emit compositionChanged();
}
