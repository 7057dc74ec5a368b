#pragma once

#include "model/composition.h"

#include <optional>

// Where a record goes in the drawing order: one slot later or earlier, or
// to the last or the first slot.
enum class OrderMove { Forward, Backward, ToFront, ToBack };

// The slot a record in `slot` of `count` moves to, or nothing when it is
// already at that end of the order (or `slot` is no record).
std::optional<int> OrderTarget(int slot, int count, OrderMove move);

// The composition with the record of slot `from` taken out and put in at
// `to`, its name going with it; the records between close up.
Composition MovedInOrder(const Composition& composition, int from, int to);

// The copy Duplicate adds: the same style, colours and size, 10 pixels
// right and down but not past 500 (a record already beyond stays there), and
// its name followed by " copy", cut to the 255 characters a name may have.
NamedRect DuplicateOf(const NamedRect& original);

// The record with From and To exchanged.
GradientRect WithColorsSwapped(GradientRect record);
