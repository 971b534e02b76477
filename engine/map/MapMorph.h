#pragma once

#include "map/MapPoint.h"
#include "map/SunburstSegment.h"
#include "map/TreemapTile.h"

#include <optional>
#include <span>
#include <vector>

// Melting the map from one mode into the other: each treemap tile is paired
// with the sunburst segment of the same item, and both shapes become outlines
// of 4 × n points that blend point by point. Outlines run clockwise on screen
// from corresponding corners: a tile's top edge becomes a segment's outer arc
// and its left edge the segment's start edge.
namespace dustmere::MapMorph {

struct Pair {
    FileNode::Ptr node;                // none for an aggregated shape
    std::optional<int> treemapIndex;   // into the scene's tiles
    std::optional<int> sunburstIndex;  // into the scene's segments
};

// One pair per tile, in tile order, then one per segment left unpaired, in
// segment order. An aggregated tile pairs with the aggregated segment of the
// same folder; those of the laid-out folder itself stay unpaired.
std::vector<Pair> pairs(std::span<const TreemapTile> tiles, std::span<const SunburstSegment> segments);

std::vector<MapPoint> rectOutline(int n, const TreemapRect& rect);
std::vector<MapPoint> sectorOutline(int n, double startAngle, double endAngle, double innerRadius,
                                    double outerRadius, MapPoint center);
std::vector<MapPoint> segmentOutline(const SunburstSegment& segment, int n, MapPoint center);
// Over the first min(from, to) points.
std::vector<MapPoint> blend(std::span<const MapPoint> from, std::span<const MapPoint> to, double t);

} // namespace dustmere::MapMorph
