#pragma once

#include "map/TreemapRect.h"

#include <cstddef>
#include <span>
#include <vector>

// Squarified treemap rows (Bruls, Huizing and van Wijk).
//
// Contract: one rectangle per value, in the order of the values, so callers
// pair rectangles with their items by position. Values that are not above 0 or
// not finite get the empty rectangle at the corner of `rect`. The rectangles of
// the other values fill `rect` exactly in proportion to the values, whatever
// their order; the rows take them largest first (equal values in input order).
namespace dustmere::Squarify {

std::vector<TreemapRect> layout(std::span<const double> values, const TreemapRect& rect);

// Positions of the values that take part (above 0 and finite), largest value
// first; a stable sort, so equal values keep their input order.
std::vector<size_t> sortedIndices(std::span<const double> values);

} // namespace dustmere::Squarify
