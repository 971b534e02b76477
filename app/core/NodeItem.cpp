/*
 * Takes a snapshot of a scan-tree node as plain values, so callers can go on without reading the
 * node again.
 */
#include "core/NodeItem.h"

#include "base/Paths.h"

#include <algorithm>

namespace dustmere::app {

NodeItem NodeItem::of(const FileNode::Ptr& node) {
    return NodeItem{
        .path = normalizePath(node->url()),
        .size = std::max<int64_t>(node->size() - node->clonedBytes(), 0),
        .fingerprint = ItemFingerprint::of(*node),
        .isAggregate = node->isAggregate(),
        .hasParent = static_cast<bool>(node->parent()),
        .hidesExcludedItems = node->containsExcludedItems(),
    };
}

bool hasLocation(const FileNode::Ptr& node) { return node && node->root()->rootURL().has_value(); }

} // namespace dustmere::app
