/*
 * Works out pointer gestures on the picture from the records alone. TopmostRecordAt and EdgesAt
 * decide what lies under a point, and PressTargetAt turns that into a resize, a move or a draw.
 * DraggedBox, DrawnBox and HandleBoxes then give the boxes the view shows while the pointer moves.
 * A resize goes through resizeSpan one axis at a time, and every field a gesture writes passes
 * through clampField. Sums run in 64 bits, so a 32-bit field plus a long way cannot overflow
 * before it is clamped.
 */
#include "app/picture_gestures.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The range of a field a gesture writes, and the least width or height.
constexpr std::int64_t FieldMin = 0;
constexpr std::int64_t FieldMax = 500;
constexpr std::int64_t SizeMin = 1;

// Clamps in 64 bits before narrowing; widths and heights pass SizeMin as `low`.
std::int32_t clampField(std::int64_t value, std::int64_t low = FieldMin)
{
    return static_cast<std::int32_t>(std::clamp(value, low, FieldMax));
}

// Which of two opposite edges, at `low` and `high` (the outline's first and
// last pixel), a press at `at` takes along one axis.
struct AxisGrab {
    bool low = false;
    bool high = false;
};

AxisGrab grabOnAxis(std::int64_t low, std::int64_t high, std::int64_t at)
{
    const std::int64_t toLow = std::abs(at - low);
    const std::int64_t toHigh = std::abs(at - high);
    // Each edge within GrabMargin counts; e.g. a box from column 10 to 12 pressed at 11 is within
    // 3 of both.
    AxisGrab grab{toLow <= GrabMargin, toHigh <= GrabMargin};
    // Both are close: the strictly nearer wins, and on a tie toLow < toHigh is false, so high
    // wins; in the example above, 1 against 1 takes the right edge.
    if (grab.low && grab.high) {
        grab.low = toLow < toHigh;
        grab.high = !grab.low;
    }
    return grab;
}

// One axis of a resize: the start and size at the press, the way along the
// axis, and which edge moves. Returns the new start and size.
struct Span {
    std::int32_t start;
    std::int32_t size;
};

Span resizeSpan(Span atPress, std::int64_t way, bool lowEdge, bool highEdge)
{
    const std::int64_t start = atPress.start;
    const std::int64_t size = atPress.size;
    // A zero way writes nothing, so a span already outside 0..500 stays as it was.
    if (way == 0)
        return atPress;
    // EdgesAt never takes both edges of one axis, so the high edge is tested first and only
    // changes the size.
    if (highEdge)
        return {atPress.start, clampField(size + way, SizeMin)};
    if (!lowEdge)
        return atPress;
    // The far edge stays put: the way is cut so that the start stays within
    // 0..500, the size within 1..500 and the edge short of the far one.
    const std::int64_t least = std::max(-start, size - FieldMax);
    const std::int64_t most = std::min(size - SizeMin, FieldMax - start);
    // When least exceeds most, as for a start or size already outside the range, the way goes
    // uncut and clampField alone bounds the result.
    const std::int64_t cut = least <= most ? std::clamp(way, least, most) : way;
    return {clampField(start + cut), clampField(size - cut, SizeMin)};
}

}  // namespace

PictureBox BoxOf(const GradientRect& record)
{
    return {record.Left, record.Top, SubtractWrapping(record.Right, record.Left),
            SubtractWrapping(record.Bottom, record.Top)};
}

int TopmostRecordAt(std::span<const NamedRect> records, PicturePoint point)
{
    // Counts down from the last slot, so the highest slot holding the point wins.
    for (std::size_t slot = records.size(); slot-- > 0;) {
        const GradientRect& record = records[slot].record;
        // Half-open: Right and Bottom lie outside, so a record with Right <= Left holds no point.
        if (record.Left <= point.x && point.x < record.Right && record.Top <= point.y && point.y < record.Bottom)
            return static_cast<int>(slot);
    }
    return -1;
}

GrabbedEdges EdgesAt(const GradientRect& record, PicturePoint point)
{
    const PictureBox box = BoxOf(record);
    // A record without area offers no edges and so cannot be resized by the pointer.
    if (!box.hasArea())
        return {};
    const std::int64_t left = box.left;
    const std::int64_t top = box.top;
    // Right and bottom are the outline's last pixels; e.g. left 10, width 20 gives right 29.
    const std::int64_t right = left + box.width - 1;
    const std::int64_t bottom = top + box.height - 1;
    // The press must lie within the outline widened by GrabMargin on every side; a press deep
    // inside a large box is near no edge and takes none.
    const bool alongRows = left - GrabMargin <= point.x && point.x <= right + GrabMargin;
    const bool alongColumns = top - GrabMargin <= point.y && point.y <= bottom + GrabMargin;
    if (!alongRows || !alongColumns)
        return {};
    const AxisGrab horizontal = grabOnAxis(left, right, point.x);
    const AxisGrab vertical = grabOnAxis(top, bottom, point.y);
    return {horizontal.low, vertical.low, horizontal.high, vertical.high};
}

PressTarget PressTargetAt(std::span<const NamedRect> records, int selection, PicturePoint point,
                          DrawAnywhere drawAnywhere)
{
    if (drawAnywhere == DrawAnywhere::Yes)
        return {};
    // A selection of -1, or one past the records, skips the resize test.
    if (selection >= 0 && static_cast<std::size_t>(selection) < records.size()) {
        const GrabbedEdges edges = EdgesAt(records[static_cast<std::size_t>(selection)].record, point);
        if (edges.any())
            return {PressKind::Resize, selection, edges};
    }
    const int topmost = TopmostRecordAt(records, point);
    if (topmost >= 0)
        return {PressKind::Move, topmost, {}};
    return {};
}

PictureBox DraggedBox(const GradientRect& atPress, const PressTarget& target, std::int64_t dx, std::int64_t dy)
{
    const PictureBox box = BoxOf(atPress);
    if (target.kind == PressKind::Move) {
        // A move writes only the axes that have a way and keeps width and height, so a box can go
        // as far as left 500 whatever its width.
        return {dx != 0 ? clampField(box.left + dx) : box.left, dy != 0 ? clampField(box.top + dy) : box.top,
                box.width, box.height};
    }
    if (target.kind != PressKind::Resize)
        return box;
    const Span across = resizeSpan({box.left, box.width}, dx, target.edges.left, target.edges.right);
    const Span down = resizeSpan({box.top, box.height}, dy, target.edges.top, target.edges.bottom);
    return {across.start, down.start, across.size, down.size};
}

PictureBox DrawnBox(PicturePoint press, PicturePoint now)
{
    // Both points are clamped first, so a drag past an edge stops there; e.g. with PictureSize
    // 500, a press at x 490 dragged to 600 gives left 490, width 10.
    const auto within = [](int value) { return static_cast<std::int32_t>(std::clamp(value, 0, PictureSize)); };
    const std::int32_t x1 = within(press.x);
    const std::int32_t x2 = within(now.x);
    const std::int32_t y1 = within(press.y);
    const std::int32_t y2 = within(now.y);
    return {std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)};
}

std::array<PictureBox, 8> HandleBoxes(const PictureBox& box)
{
    if (!box.hasArea())
        return {};
    // HandleSize 7 gives half 3, so each handle spans its centre minus 3 to its centre plus 3.
    const std::int64_t half = HandleSize / 2;
    const std::int64_t left = box.left;
    const std::int64_t top = box.top;
    const std::int64_t right = left + box.width - 1;
    const std::int64_t bottom = top + box.height - 1;
    // The middles round down: width 4 from left 0 gives middleX 1.
    const std::int64_t middleX = left + (box.width - 1) / 2;
    const std::int64_t middleY = top + (box.height - 1) / 2;
    // Handles far outside the picture are never seen; keeping the centres
    // within a few thousand pixels keeps every corner a 32-bit value.
    const auto square = [half](std::int64_t x, std::int64_t y) {
        const auto near = [](std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -4096, 4096)); };
        return PictureBox{near(x - half), near(y - half), HandleSize, HandleSize};
    };
    // Clockwise from the top-left corner, with the middles between the corners.
    return {square(left, top),      square(middleX, top),    square(right, top),
            square(right, middleY), square(right, bottom),   square(middleX, bottom),
            square(left, bottom),   square(left, middleY)};
}
