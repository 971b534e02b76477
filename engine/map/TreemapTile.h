#pragma once

#include "safety/SpaceCategory.h"
#include "map/TreemapRect.h"
#include "scan/FileNode.h"

#include <cstdint>

namespace dustmere {

// One rectangle of the treemap. Its nodes are held strongly: tiles live only as
// long as the scene that holds them.
struct TreemapTile {
    int id = 0;               // the tile's position in the layout's list
    FileNode::Ptr node;       // none for the aggregated "smaller items" tile
    TreemapRect rect;
    int depth = 0;            // 0 for the laid-out folder's children
    int64_t size = 0;         // the child's size, or the folded children's sum
    int aggregatedCount = 0;  // the number of folded children, 0 for a normal tile
    bool hasNestedChildren = false;
    FileNode::Ptr parent;     // the folder this tile is a child of
    SpaceCategory category = SpaceCategory::other;

    FileKind kind() const { return node ? node->kind() : FileKind::other; }
    // The folder that activating the tile opens: a folder with children opens
    // itself; another item opens its parent when that lies strictly below `root`.
    FileNode::Ptr openTarget(const FileNode& root) const;
};

} // namespace dustmere
