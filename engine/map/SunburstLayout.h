#pragma once

#include "map/MapContent.h"
#include "map/SunburstSegment.h"
#include "map/TreemapLayout.h"

#include <optional>
#include <utility>
#include <vector>

namespace dustmere {

// Lays one folder out as a sunburst: its children on the innermost ring, their
// children on the next and so on, each segment's angle proportional to its size
// within its parent's angle. Children too thin to see fold into one aggregated
// segment per folder; rings narrow outwards by `ringFalloff`.
//
// Order of the result: breadth first, ring by ring; within a ring folders in
// the order of their segments on the ring inside; within a folder its kept
// children, then its aggregated segment. Segment ids are positions in this
// list. Iterative, over a queue read by position.
struct SunburstLayout {
    int maxRings = 5;
    double hubFraction = 0.26;
    double minArcLength = 3;
    int maxChildrenPerFolder = 300;
    // Caps the segments of the whole layout; the aggregated segment of the
    // folder that reaches the cap still follows, so one more may appear.
    int maxSegments = 6000;
    double ringFalloff = 0.88;
    double expandedMinArcLength = 1;

    // One queued folder: the angle range for its children, their ring, the
    // folder's own segment, its category and its children's component index.
    struct Pending {
        FileNode::Ptr node;
        double start = 0;
        double end = 0;
        int ring = 0;
        std::optional<int> parentID;
        std::optional<SpaceCategory> state;
        size_t index = 0;
        const MapContent* content = nullptr; // only for the folder laid out first
    };

    // `radius` is the outer radius of the whole sunburst; `content`, when
    // given, replaces the root's children and size.
    std::vector<SunburstSegment> layout(const FileNode::Ptr& root, std::optional<SpaceCategory> category,
                                        size_t componentIndex, const MapContent* content, double radius,
                                        const ExpandedPredicate& isExpanded = {}) const;

    // (inner, outer) of each ring: ring 0 starts at the hub and the last ends at
    // `radius`; ring i is ringFalloff^i as wide as ring 0.
    std::vector<std::pair<double, double>> ringRadii(double radius) const;
    double hubRadius(double radius) const { return radius * hubFraction; }
    bool isInHub(MapPoint point, MapPoint center, double radius) const;
};

} // namespace dustmere
