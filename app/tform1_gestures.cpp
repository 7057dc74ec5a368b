/*
 * Turns pointer gestures on the picture into edits of the document's rectangles and into undo
 * steps. A press records its target, its point and the record's box in pictureDrag_. A drag start,
 * each move and the release then feed followPointer, and the release or a click closes the gesture
 * in history_. Move presses open a gesture at once, Resize presses when the drag starts, and Draw
 * presses never. A cancelled gesture is undone through history_. Every handler but the hover one
 * runs inside guard_, and the selected-box handle is refreshed on each selection or record signal
 * from the document.
 */
#include "app/tform1.h"

#include <QApplication>
#include <QSignalBlocker>

#include <array>
#include <utility>

namespace {

// Resize cursors follow the grabbed edges. Left+top or right+bottom make left==top, which gives
// the back-slash diagonal. Left+bottom or right+top give the other diagonal. A single side edge
// gives the horizontal cursor, and anything else the vertical one.
Qt::CursorShape cursorFor(const PressTarget& target)
{
    switch (target.kind) {
    case PressKind::Move:
        return Qt::SizeAllCursor;
    case PressKind::Draw:
        return Qt::CrossCursor;
    case PressKind::Resize:
        break;
    }
    const GrabbedEdges& edges = target.edges;
    const bool across = edges.left || edges.right;
    const bool down = edges.top || edges.bottom;
    if (across && down)
        return (edges.left == edges.top) ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    return across ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

}  // namespace

// The picture's events run the handlers inside the guard, one user event
// each; the handles follow the document's selected record.
void TForm1::wirePictureGestures()
{
    connect(Image1, &PictureView::pointerPressed, this, [this](PicturePoint at, DrawAnywhere drawAnywhere) {
        guard_.run([&] { Image1MouseDown(Image1, at, drawAnywhere); });
    });
    connect(Image1, &PictureView::dragStarted, this,
            [this](PicturePoint at) { guard_.run([&] { Image1StartDrag(Image1, at); }); });
    connect(Image1, &PictureView::dragMoved, this,
            [this](PicturePoint at) { guard_.run([&] { Image1MouseMove(Image1, at); }); });
    connect(Image1, &PictureView::dragFinished, this,
            [this](PicturePoint at) { guard_.run([&] { Image1MouseUp(Image1, at); }); });
    connect(Image1, &PictureView::clicked, this,
            [this](PicturePoint at) { guard_.run([&] { Image1Click(Image1, at); }); });
    connect(Image1, &PictureView::gestureCancelled, this, [this] { guard_.run([&] { Image1EndDrag(Image1); }); });
    // Hovering only changes the cursor, so it goes straight to the slot without the guard.
    connect(Image1, &PictureView::pointerHovered, this, &TForm1::showPressTargetCursor);

    const auto showSelected = [this] {
        // A negative slot means no selection, and the handle is then hidden.
        const int slot = selectedSlot();
        Image1->setSelectedBox(slot >= 0 ? std::optional(BoxOf(document_.RectTable()[static_cast<std::size_t>(slot)]))
                                         : std::nullopt);
    };
    connect(&document_, &CompositionDocument::selectionChanged, this, showSelected);
    connect(&document_, &CompositionDocument::recordChanged, this, showSelected);
    connect(&document_, &CompositionDocument::recordsReplaced, this, showSelected);
    connect(&document_, &CompositionDocument::recordRemoved, this, showSelected);
}

PressTarget TForm1::pressTargetAt(PicturePoint at, DrawAnywhere drawAnywhere) const
{
    return PressTargetAt(document_.composition().rectangles, selectedSlot(), at, drawAnywhere);
}

void TForm1::showPressTargetCursor(PicturePoint at, DrawAnywhere drawAnywhere)
{
    Image1->setCursor(cursorFor(pressTargetAt(at, drawAnywhere)));
}

// Pressing on a record selects it at once, so that the drag that may follow
// moves it; the step stays open until the release.
void TForm1::Image1MouseDown(QObject*, PicturePoint At, DrawAnywhere Shift)
{
    PressTarget target = pressTargetAt(At, Shift);
    if (target.kind == PressKind::Move) {
        // A focused box holding an out-of-range value is settled first, and its change handler may
        // move the record. The target is therefore looked up again against the settled records.
        bringTypedValueIntoRange();
        target = pressTargetAt(At, Shift);
    }
    // Every press starts from a fresh drag state with no open step, even one that goes on to draw
    // or resize.
    pictureDrag_ = {target, At, {}, false};
    if (target.kind != PressKind::Move)
        return;
    history_.openGesture();
    pictureDrag_.stepOpen = true;
    selectRecord(target.slot);
    // The snapshot is taken after selecting, and every later move offsets from this box rather
    // than from the record's current one.
    pictureDrag_.atPress = document_.RectTable()[static_cast<std::size_t>(target.slot)];
}

void TForm1::Image1StartDrag(QObject*, PicturePoint At)
{
    if (pictureDrag_.target.kind == PressKind::Resize) {
        bringTypedValueIntoRange();
        history_.openGesture();
        pictureDrag_.stepOpen = true;
        // A resize opens its step only here, so a press on a handle that never drags leaves no
        // step open.
        pictureDrag_.atPress = document_.RectTable()[static_cast<std::size_t>(pictureDrag_.target.slot)];
    } else if (pictureDrag_.target.kind == PressKind::Draw) {
        bringTypedValueIntoRange();
    }
    // The drag start's point is applied at once, as a move would be.
    followPointer(pictureDrag_, At);
}

void TForm1::Image1MouseMove(QObject*, PicturePoint At)
{
    followPointer(pictureDrag_, At);
}

void TForm1::Image1MouseUp(QObject*, PicturePoint At)
{
    // The state is cleared before anything else, so events after the release see no drag in
    // progress.
    const PictureDrag drag = std::exchange(pictureDrag_, {});
    if (drag.target.kind == PressKind::Draw) {
        Image1->setDrawnBox(std::nullopt);
        const PictureBox box = DrawnBox(drag.press, At);
        // A drawn box without area adds nothing; no step was ever opened for drawing.
        if (!box.hasArea())
            return;
        GradientRect record = DefaultRect();
        record.Left = box.left;
        record.Top = box.top;
        // Right and Bottom lie one past the box: left 10 and width 5 give Right 15.
        record.Right = box.left + box.width;
        record.Bottom = box.top + box.height;
        addRecord(record);
        return;
    }
    // The release point is applied before the step is closed, so the closed step includes the
    // final position.
    followPointer(drag, At);
    const char* step = drag.target.kind == PressKind::Move ? "Move " : "Resize ";
    history_.closeGesture(QString::fromUtf8(step) + document_.name(drag.target.slot));
}

// A click selects the topmost record under the pointer as choosing its entry
// does; where none lies it changes nothing.
void TForm1::Image1Click(QObject*, PicturePoint At)
{
    const PictureDrag drag = std::exchange(pictureDrag_, {});
    if (!drag.stepOpen) {
        // With nothing under the pointer, no box is settled and nothing changes.
        if (TopmostRecordAt(document_.composition().rectangles, At) < 0)
            return;
        bringTypedValueIntoRange();
        // Settling a box may have moved records, so the record under the pointer is looked up
        // again.
        const int slot = TopmostRecordAt(document_.composition().rectangles, At);
        if (slot < 0)
            return;
        history_.openGesture();
        selectRecord(slot);
    }
    // After a Move press without a drag, the step opened at the press closes here, named "Select"
    // instead of "Move".
    history_.closeGesture(QStringLiteral("Select ") + document_.name(selectedSlot()));
}

// The window goes back to what the press found, selection included.
void TForm1::Image1EndDrag(QObject*)
{
    const PictureDrag drag = std::exchange(pictureDrag_, {});
    Image1->setDrawnBox(std::nullopt);
    // Only an open step is cancelled; a draw just loses its rubber band.
    if (drag.stepOpen)
        history_.cancelGesture();
}

// As leaving the box does: the box's change handler runs inside this event.
void TForm1::bringTypedValueIntoRange()
{
    for (SpinEdit* box : {SpinEdit1, SpinEdit2, SpinEdit3, SpinEdit4}) {
        const std::int32_t value = box->Value();
        // Only the box with focus is settled, and only when its value lies outside
        // MinValue..MaxValue.
        if (box->hasFocus() && (value < SpinEdit::MinValue || value > SpinEdit::MaxValue))
            box->editValue(value);
    }
}

// The record follows the pointer, the boxes follow the record as the
// document signals its change, and the overlay is redrawn once; a pointer
// that stays on the same pixel changes nothing.
void TForm1::followPointer(const PictureDrag& drag, PicturePoint at)
{
    if (drag.target.kind == PressKind::Draw) {
        Image1->setDrawnBox(DrawnBox(drag.press, at));
        return;
    }
    if (!drag.stepOpen)
        return;
    const int slot = drag.target.slot;
    // The offsets are taken in 64 bits, so the difference of two 32-bit coordinates cannot
    // overflow.
    const PictureBox box = DraggedBox(drag.atPress, drag.target, std::int64_t{at.x} - drag.press.x,
                                      std::int64_t{at.y} - drag.press.y);
    // An unchanged box skips both the document write and the redraw.
    if (BoxOf(document_.RectTable()[static_cast<std::size_t>(slot)]) == box)
        return;
    document_.placeRecord(slot, box.left, box.top, box.width, box.height);
    RedrawOverlay();
}

