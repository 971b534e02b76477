/*
 * Finds the folder a tile opens, climbing at most one level and giving null if that parent is root
 * or outside it.
 */
#include "map/TreemapTile.h"

namespace dustmere {

FileNode::Ptr TreemapTile::openTarget(const FileNode& root) const {
    if (!node) {
        return nullptr;
    }
    if (node->isDirectory() && !node->children().empty()) {
        return node;
    }
    FileNode::Ptr up = node->parent();
    if (!up || up.get() == &root || !up->hasAncestor(root)) {
        return nullptr;
    }
    return up;
}

} // namespace dustmere
