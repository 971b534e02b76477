#pragma once

#include "scan/FileNode.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace dustmere {

// What the map shows for one folder: the items to lay out, in the tree's order
// (largest first, equal sizes by name), and the size they stand for (never
// negative). Used where the map shows something other than a folder's own
// children: extra virtual items beside the scan root, or the opened smaller items.
struct MapContent {
    std::vector<FileNode::Ptr> children;
    int64_t total = 0;

    MapContent() = default;
    // The folder's children followed by the extras, re-sorted; the total is the
    // folder's size plus the extras' sizes.
    MapContent(const FileNode& folder, std::vector<FileNode::Ptr> extras);
    // The children re-sorted; without a total, the sum of their sizes.
    explicit MapContent(std::vector<FileNode::Ptr> children, std::optional<int64_t> total = std::nullopt);

    bool operator==(const MapContent&) const = default;
};

// The children a layout lays out for a folder: the content's when it is
// given, else the folder's own; written into `out`, whose storage is reused.
void layoutChildren(const FileNode& folder, const MapContent* content, std::vector<FileNode*>& out);

namespace MapAggregate {

// The smaller items behind an aggregated shape: the last `count` children of
// positive size (the smallest, given the tree's order), in their order.
// Nothing when count < 1; all of them when fewer exist.
std::vector<FileNode::Ptr> members(std::span<const FileNode::Ptr> children, int count);
std::vector<FileNode::Ptr> members(FileNode::ChildRange children, int count);

} // namespace MapAggregate

} // namespace dustmere
