#pragma once

#include "scan/FileNode.h"
#include "trash/ItemFingerprint.h"

#include <cstdint>
#include <string>

namespace dustmere::app {

// What moving or collecting a scan-tree node needs to know of it, read from
// the node in this one place.
struct NodeItem {
    std::string path;          // normalised
    int64_t size = 0;          // without the bytes it shares with clones, never negative
    ItemFingerprint fingerprint;
    bool isAggregate = false;  // a fold of small files: no single path to move
    bool hasParent = false;    // false for the scanned folder itself
    bool hidesExcludedItems = false; // something inside was left out by the scan's exclusions

    static NodeItem of(const FileNode::Ptr& node);
};

// Whether the node's path can still be told: its topmost ancestor carries its
// location. A node swept out of the tree that something still holds (the map
// until it is drawn again, an open menu) has only its bare names left, which
// would name another place.
bool hasLocation(const FileNode::Ptr& node);

} // namespace dustmere::app
