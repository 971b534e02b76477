#pragma once

#include "map/MapContent.h"
#include "map/TreemapTile.h"

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace dustmere {

// Answers whether a folder is one whose smaller items the user always expands.
using ExpandedPredicate = std::function<bool(const FileNode& folder)>;

// Lays one folder out as a squarified treemap: a flat list of tiles, one per
// child large enough to see, one aggregated tile for the folded rest, and the
// tiles of roomy folders nested inside theirs under a header band.
//
// Order of the result: the laid-out folder's tiles (kept children in order,
// then the aggregated tile), then depth first the nested folders, the last
// nesting child of each folder first; a nested tile always follows its
// folder's tile, so a search from the back finds the innermost tile. Tile ids
// are positions in this list. Iterative, with an explicit stack.
struct TreemapLayout {
    int maxDepth = 3;
    double minTileArea = 16;
    int maxChildrenPerFolder = 400;
    double padding = 2;
    double headerHeight = 15;
    double minNestSide = 36;
    double expandedMinTileArea = 4;

    // One pending folder: the area for its children, the depth their tiles get,
    // the folder's category and the position of its children's names among
    // their path components (from 0, "/" not counted).
    struct Work {
        FileNode::Ptr node;
        TreemapRect rect;
        int depth = 0;
        std::optional<SpaceCategory> state;
        size_t index = 0;
        const MapContent* content = nullptr; // only for the folder laid out first
    };

    // `content`, when given, replaces the root's children and size.
    std::vector<TreemapTile> layout(const FileNode::Ptr& root, std::optional<SpaceCategory> category,
                                    size_t componentIndex, const MapContent* content, const TreemapRect& rect,
                                    const ExpandedPredicate& isExpanded = {}) const;

    // The innermost tile under the point (half-open edges), or none.
    static const TreemapTile* hitTest(std::span<const TreemapTile> tiles, double x, double y);
};

} // namespace dustmere
