#pragma once

#include "model/composition.h"

#include <array>
#include <cstdint>
#include <span>

// What the pointer does on the picture, worked out from the records alone so
// that it can be tested without a window. Points are picture pixels.

struct PicturePoint {
    int x = 0;
    int y = 0;

    friend bool operator==(const PicturePoint&, const PicturePoint&) = default;
};

// A box in picture pixels: columns left .. left + width - 1, rows likewise.
struct PictureBox {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool hasArea() const { return width > 0 && height > 0; }
    friend bool operator==(const PictureBox&, const PictureBox&) = default;
};

// How far from an edge of the selected record a press still takes that edge.
inline constexpr int GrabMargin = 3;
// The side of the square handles painted over the selected record.
inline constexpr int HandleSize = 7;

// The edges of the selected record a resize moves; a corner takes two.
struct GrabbedEdges {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;

    bool any() const { return left || top || right || bottom; }
    friend bool operator==(const GrabbedEdges&, const GrabbedEdges&) = default;
};

enum class PressKind {
    Resize,  // a handle or the grab margin of the selected record
    Move,    // the topmost record under the pointer, which the press selects
    Draw,    // nowhere on a record, or anywhere with Shift
};

enum class DrawAnywhere { No, Yes };

struct PressTarget {
    PressKind kind = PressKind::Draw;
    int slot = -1;  // the record resized or moved; -1 for Draw
    GrabbedEdges edges;

    friend bool operator==(const PressTarget&, const PressTarget&) = default;
};

// The record as a box; width and height are the 32-bit differences the boxes show.
PictureBox BoxOf(const GradientRect& record);

// The highest slot whose [Left, Right) x [Top, Bottom) holds the point, or -1.
// Records with no area hold no point.
int TopmostRecordAt(std::span<const NamedRect> records, PicturePoint point);

// The edges of `record` that a press at `point` takes: those within
// GrabMargin of the point, along the edge's length widened by the margin.
// When both opposite edges are that close, the nearer wins, and on a tie the
// right or bottom one, so that the smallest record can still grow.
GrabbedEdges EdgesAt(const GradientRect& record, PicturePoint point);

// What a press does, in this order: a handle or the grab margin of the
// selected record (`selection`, -1 for none), else the topmost record under
// the pointer, else drawing; with DrawAnywhere::Yes (Shift) always drawing.
PressTarget PressTargetAt(std::span<const NamedRect> records, int selection, PicturePoint point,
                          DrawAnywhere drawAnywhere);

// The record's box after a move or resize that the pointer has taken `dx`,
// `dy` picture pixels from the press. A field the gesture writes becomes its
// value at the press plus the way, within 0..500, and width and height stop
// at 1; a field it does not write keeps its value at the press, also one
// outside that range. A component of the way that is 0 writes nothing. The
// edge opposite a dragged one stays where it is.
PictureBox DraggedBox(const GradientRect& atPress, const PressTarget& target, std::int64_t dx, std::int64_t dy);

// The box a draw spans from the press to `now`, both kept within 0..500.
PictureBox DrawnBox(PicturePoint press, PicturePoint now);

// The handles of a box: its corners and the middles of its edges, as squares
// of HandleSize centred on the outline's pixels. A box without area has none.
std::array<PictureBox, 8> HandleBoxes(const PictureBox& box);
