/*
 * Gives a segment its text, from the node's name or the count of folded items, and its label
 * position, through SunburstGeometry::point.
 */
#include "map/SunburstSegment.h"

#include "map/SunburstGeometry.h"

namespace dustmere {

std::string SunburstSegment::title() const {
    if (node) {
        return std::string(node->name());
    }
    if (aggregatedCount == 1) {
        return "1 smaller item";
    }
    return std::to_string(aggregatedCount) + " smaller items";
}

MapPoint SunburstSegment::labelPoint(MapPoint center) const {
    return SunburstGeometry::point(center, (innerRadius + outerRadius) / 2, midAngle());
}

} // namespace dustmere
