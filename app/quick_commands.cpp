#include "app/quick_commands.h"

#include <QString>

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::int32_t DuplicateOffset = 10;
constexpr std::int32_t FarthestCopyEdge = 500;
// As many characters as a composition file takes in a name.
constexpr qsizetype LongestName = 255;

// Moves right or down by the offset, never past the farthest edge, and never
// back toward the origin for an edge already past it. 64 bits: an edge from a
// file may be the largest 32-bit value.
std::int32_t shiftedEdge(std::int32_t edge)
{
    const std::int64_t shifted = std::min<std::int64_t>(std::int64_t{edge} + DuplicateOffset, FarthestCopyEdge);
    return static_cast<std::int32_t>(std::max<std::int64_t>(edge, shifted));
}

// Cut by whole characters, so that no surrogate pair is split.
std::string copyName(const std::string& name)
{
    const std::u32string characters = (QString::fromStdString(name) + QStringLiteral(" copy")).toStdU32String();
    const auto kept = std::min<std::size_t>(characters.size(), LongestName);
    return QString::fromStdU32String(characters.substr(0, kept)).toStdString();
}

}  // namespace

std::optional<int> OrderTarget(int slot, int count, OrderMove move)
{
    if (slot < 0 || slot >= count)
        return std::nullopt;
    const bool later = move == OrderMove::Forward || move == OrderMove::ToFront;
    if (later ? slot == count - 1 : slot == 0)
        return std::nullopt;
    switch (move) {
    case OrderMove::Forward: return slot + 1;
    case OrderMove::Backward: return slot - 1;
    case OrderMove::ToFront: return count - 1;
    case OrderMove::ToBack: return 0;
    }
    return std::nullopt;
}

Composition MovedInOrder(const Composition& composition, int from, int to)
{
    Composition moved = composition;
    auto& records = moved.rectangles;
    const auto at = [&](int slot) { return records.begin() + slot; };
    if (from < to)
        std::rotate(at(from), at(from + 1), at(to + 1));
    else if (to < from)
        std::rotate(at(to), at(from), at(from + 1));
    return moved;
}

NamedRect DuplicateOf(const NamedRect& original)
{
    NamedRect copy = original;
    const GradientRect& source = original.record;
    copy.record.Left = shiftedEdge(source.Left);
    copy.record.Top = shiftedEdge(source.Top);
    copy.record.Right = AddWrapping(SubtractWrapping(source.Right, source.Left), copy.record.Left);
    copy.record.Bottom = AddWrapping(SubtractWrapping(source.Bottom, source.Top), copy.record.Top);
    copy.name = copyName(original.name);
    return copy;
}

GradientRect WithColorsSwapped(GradientRect record)
{
    std::swap(record.FromColor, record.ToColor);
    return record;
}
