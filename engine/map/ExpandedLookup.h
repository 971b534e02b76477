#pragma once

#include "map/ExpandedFolders.h"
#include "map/PathNameTree.h"
#include "scan/FileNode.h"

#include <cstdint>
#include <vector>

namespace dustmere {

// Whether folders of one tree are among the always-expanded folders, as
// ExpandedFolders::contains(folder.url()) answers, for a layout that asks
// about every folder it lays out, each after its parent: a folder's place
// among the expanded paths' names follows from its parent's and its own
// name, without making its path. For one tree and one thread.
class ExpandedLookup {
public:
    explicit ExpandedLookup(const ExpandedFolders& folders) : tree_(folders.tree()), known_(1024) {}

    bool contains(const FileNode& folder) { return tree_.holds(placeOf(folder)); }

private:
    struct Known {
        const FileNode* node = nullptr;
        PathNameTree::Place place = PathNameTree::nowhere;
    };
    PathNameTree::Place placeOf(const FileNode& folder);
    size_t slotOf(const FileNode* node) const;
    void remember(const FileNode* node, PathNameTree::Place place);

    const PathNameTree& tree_;
    // The places worked out, by node: open addressing, at most half full.
    std::vector<Known> known_;
    size_t knownCount_ = 0;
    std::vector<const FileNode*> unknown_; // placeOf's folders on the way up, kept for their room
};

} // namespace dustmere
