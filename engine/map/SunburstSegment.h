#pragma once

#include "map/MapPoint.h"
#include "safety/SpaceCategory.h"
#include "scan/FileNode.h"

#include <cstdint>
#include <optional>
#include <string>

namespace dustmere {

// One ring segment of the sunburst. Angles in radians from twelve o'clock,
// clockwise; startAngle ≤ endAngle.
struct SunburstSegment {
    int id = 0;                    // the segment's position in the layout's list
    FileNode::Ptr node;            // none for an aggregated "smaller items" segment
    int depth = 0;                 // the ring, 0 innermost
    double startAngle = 0;
    double endAngle = 0;
    double innerRadius = 0;
    double outerRadius = 0;
    int64_t size = 0;              // the child's size, or the folded children's sum
    int aggregatedCount = 0;       // the number of folded children, 0 for a normal segment
    std::optional<int> parentID;   // the segment of the folder this one lies in; none on ring 0
    SpaceCategory category = SpaceCategory::other;

    bool isAggregate() const { return !node; }
    double sweep() const { return endAngle - startAngle; }
    double midAngle() const { return (startAngle + endAngle) * 0.5; }
    // The node's name, or "1 smaller item" / "N smaller items".
    std::string title() const;
    // Half-open in both radius and angle.
    bool contains(double angle, double radius) const {
        return innerRadius <= radius && radius < outerRadius && startAngle <= angle && angle < endAngle;
    }
    // The middle angle at the middle radius.
    MapPoint labelPoint(MapPoint center) const;
};

} // namespace dustmere
