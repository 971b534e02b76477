#pragma once

#include "scan/FileNode.h"

#include <cstdint>
#include <vector>

namespace dustmere {

// Folds many small files of one folder into one aggregate node, so that a
// folder of thousands of tiny files does not become thousands of map shapes.
struct SmallFileFolding {
    // A file qualifies when its allocated size is strictly below this.
    int64_t maximumSize = 0;
    // Folding happens only when at least this many files of a folder qualify.
    int minimumCount = 2;

    // A negative size is stored as 0 and a count below 3 as 2.
    SmallFileFolding(int64_t maximumSize, int minimumCount);

    // The rule for volume roots: 65,536 bytes, 32 files.
    static SmallFileFolding volume();

    // Whether an item of this size and type is a small file: folders, links
    // and aggregates never are.
    bool isSmall(int64_t size, bool isDirectory, bool isSymlink, bool isAggregate = false) const {
        return !isDirectory && !isSymlink && !isAggregate && size < maximumSize;
    }

    // Replaces the small files among `nodes` by one aggregate node (in their
    // tree) appended at the end, keeping the others in order. Gives whether
    // anything was folded.
    bool fold(std::vector<FileNode::Ptr>& nodes) const;

    bool operator==(const SmallFileFolding&) const = default;
};

} // namespace dustmere
