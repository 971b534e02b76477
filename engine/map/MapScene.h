#pragma once

#include "map/GrowthHeat.h"
#include "map/MapContent.h"
#include "map/SunburstLayout.h"
#include "map/TreemapLayout.h"
#include "base/SafetyLevel.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace dustmere {

class ExpandedFolders;
class SafetyRater;

// How the renderer decorates one tile or segment.
struct MapDeco {
    std::optional<SafetyLevel> rating{}; // none without a rater, for aggregates and virtual items
    double heat = 0;                   // growth heat, 0 … 1
    int64_t growth = 0;                // bytes grown since the compared scan
    bool collected = false;            // the item or one of its ancestors is in the Collector
    bool isVirtual = false;            // such as the hidden-space item

    bool operator==(const MapDeco&) const = default;
};

struct MapSize {
    double width = 0;
    double height = 0;

    bool operator==(const MapSize&) const = default;
};

// The shown folder laid out for one canvas size as both a treemap and a
// sunburst, each shape paired by position with its decoration. Both layouts
// are always built so that switching modes needs no new layout. Immutable once
// built; shapes are named by their index in `tiles` or `segments`.
struct MapScene {
    MapSize size;
    std::vector<TreemapTile> tiles;
    std::vector<SunburstSegment> segments;
    // One per tile or segment, same order; both empty when nothing asked for
    // decorations (no rater, growth, collected paths or content).
    std::vector<MapDeco> tileDeco;
    std::vector<MapDeco> segDeco;
    double radius = 0;    // outer radius of the sunburst
    double hubRadius = 0;
    FileNode::Ptr node;   // the folder shown
    int64_t total = 0;    // the content's total when given, else the folder's size
    std::optional<int> smaller;

    // What the scene is built from. Pointers are optional inputs and are only
    // read during build.
    struct Inputs {
        FileNode::Ptr folder{};
        const SafetyRater* rater = nullptr;
        // Normalised paths of the Collector's entries.
        std::span<const std::string> collectedPaths{};
        // Grown bytes by path relative to growthRoot.
        const GrowthHeat::GrownPaths* growth = nullptr;
        FileNode::Ptr growthRoot{};
        const MapContent* content = nullptr;
        std::optional<int> smaller{};
        const ExpandedFolders* expanded = nullptr;
        double width = 0;
        double height = 0;
    };

    // Canvases with a side of 20 points or less get no layout at all.
    static MapScene build(const Inputs& inputs);

    // The application's fixed layout parameters.
    static TreemapLayout treemapLayout();
    static SunburstLayout sunburstLayout();
};

} // namespace dustmere
