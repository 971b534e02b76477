#pragma once

#include "map/SunburstSegment.h"
#include "map/TreemapTile.h"

#include <optional>
#include <span>
#include <vector>

namespace dustmere {

// How a drawn shape refers back to the scan tree, the same for tiles and
// segments so that focus and keys work alike in both modes.
struct MapShapeRef {
    FileNode::Ptr node;   // none for an aggregated shape
    FileNode::Ptr parent; // the folder the shape belongs to
    int depth = 0;        // tile depth or ring

    MapShapeRef() = default;
    MapShapeRef(FileNode::Ptr node, FileNode::Ptr parent, int depth)
        : node(std::move(node)), parent(std::move(parent)), depth(depth) {}
    explicit MapShapeRef(const TreemapTile& tile) : MapShapeRef(tile.node, tile.parent, tile.depth) {}

    // One ref per segment; the parent is the node of the segment named by
    // parentID, or `root` when there is none, it is out of range or aggregated.
    static std::vector<MapShapeRef> refs(std::span<const SunburstSegment> segments, const FileNode::Ptr& root);
    // The parent a segment's ref has, by the same rule.
    static const FileNode::Ptr& parentOf(const SunburstSegment& segment, std::span<const SunburstSegment> segments,
                                         const FileNode::Ptr& root);
};

// Arrow-key moves between sibling shapes: refs of one depth and one parent
// folder, in list order.
namespace MapKeyboard {

std::optional<size_t> firstTopLevelIndex(std::span<const MapShapeRef> refs);
std::optional<size_t> index(const FileNode* node, std::span<const MapShapeRef> refs);
// The first aggregated ref at that depth whose parent is that folder (both
// absent counts as the same).
std::optional<size_t> aggregateIndex(const FileNode* parent, int depth, std::span<const MapShapeRef> refs);
// The sibling `offset` places away; none past either end (no wrap-around) and
// for an offset of 0.
std::optional<size_t> step(size_t from, int offset, std::span<const MapShapeRef> refs);

} // namespace MapKeyboard

} // namespace dustmere
