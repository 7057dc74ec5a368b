#pragma once

#include "model/composition.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>

// The records of a composition in slot order, read as RectTable[slot].
class RecordTable {
public:
    explicit RecordTable(std::span<const NamedRect> entries) : entries_(entries) {}

    const GradientRect& operator[](std::size_t slot) const { return entries_[slot].record; }
    std::size_t size() const { return entries_.size(); }

private:
    std::span<const NamedRect> entries_;
};

// The composition the window edits: the records with their list names, the
// background colour, and which record is selected. It changes only through
// its own methods, and each change is signalled, so that the list, the
// "Back Color" label, the overlay and the undo history follow it instead of
// keeping copies. Slots run from 0 to RectCount() - 1; a slot outside that
// range is a programming error and throws std::out_of_range.
class CompositionDocument : public QObject {
    Q_OBJECT

public:
    explicit CompositionDocument(QObject* parent = nullptr);

    const Composition& composition() const { return composition_; }
    std::uint8_t RectCount() const { return static_cast<std::uint8_t>(composition_.rectangles.size()); }
    RecordTable RectTable() const { return RecordTable(composition_.rectangles); }
    // The name the list shows for the record in `slot`.
    QString name(int slot) const;
    TColor BackColor() const { return composition_.background; }
    // -1 when no record is selected, else its slot.
    int selection() const { return selection_; }

    // Adds a record after the last one and returns its slot; nothing is
    // selected by it. At most RectSlotCount records: one more throws
    // std::length_error and changes nothing.
    int appendRecord(const QString& name, const GradientRect& record);
    // The records after `slot` move down by one; nothing is selected afterwards.
    void removeRecord(int slot);

    // X and Y move the record and keep its size; W and H resize it from its
    // top-left corner. Edges are 32-bit sums that wrap around.
    void moveRecordLeft(int slot, std::int32_t left);
    void moveRecordTop(int slot, std::int32_t top);
    void setRecordWidth(int slot, std::int32_t width);
    void setRecordHeight(int slot, std::int32_t height);
    // All four at once, as a drag on the picture places the record: one change.
    void placeRecord(int slot, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
    void setRecordStyle(int slot, std::uint8_t style);
    void setRecordFromColor(int slot, TColor color);
    void setRecordToColor(int slot, TColor color);

    void setBackColor(TColor color);
    // -1 selects nothing.
    void select(int slot);
    // A composition opened from a file, or one that undo or redo brings back.
    // Throws std::length_error for more than RectSlotCount records and
    // std::out_of_range for a selection outside them, changing nothing.
    void replace(const Composition& composition, int selection);

signals:
    // Each is emitted only when something changed, after the change.
    void recordAppended(int slot);
    void recordRemoved(int slot);
    void recordChanged(int slot);
    // Every record and name may differ; the background is signalled on its own.
    void recordsReplaced();
    void backColorChanged(TColor color);
    void selectionChanged(int slot);
    // Anything of the composition changed (not the selection alone): the
    // records, their names or the background colour.
    void compositionChanged();

private:
    GradientRect& recordAt(int slot);
    template <typename Edit>
    void editRecord(int slot, Edit edit);

    Composition composition_;
    int selection_ = -1;
};
