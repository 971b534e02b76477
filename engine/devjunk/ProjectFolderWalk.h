#pragma once

#include "scan/RawDirectoryEntry.h"

#include <functional>
#include <string>
#include <vector>

namespace dustmere {

class FileNode;

// The two walks the project searches share, each depth first with an
// explicit work list (a deep tree costs heap, not stack).
struct ProjectFolderWalk {
    // Over a scanned tree, reading no disk: `visit(folder, child)` is called
    // for each child that is a folder and no package of each folder taken
    // (the root first), in stored order; answering true enters the child.
    // The root itself is never visited. Reads the tree only, so it may run
    // on any thread while the tree is alive.
    using VisitNode = std::function<bool(const FileNode& folder, const FileNode& child)>;
    static void tree(const FileNode& root, const VisitNode& visit);

    // One folder the disk walk listed.
    struct Listed {
        const std::string& path; // normalised
        int depth;               // 0 for a root
        const std::vector<RawDirectoryEntry>& entries; // names and types, hidden ones too
    };
    using IsCancelled = std::function<bool()>;
    // Appends the names of the entries to enter.
    using VisitFolder = std::function<void(const Listed& folder, std::vector<std::string>& subfolders)>;
    // Over the disk from each root, normalised, in the given order: asks
    // `isCancelled` before each folder (ending the walk when it answers
    // true), lists each path once, never through a link, and passes a folder
    // that cannot be listed over with everything below it. The subfolders a
    // visit names are entered only while the folder lies less than
    // `maximumDepth` below its root; the roots themselves are always listed.
    static void disk(const std::vector<std::string>& roots, int maximumDepth, const IsCancelled& isCancelled,
                     const VisitFolder& visit);
};

} // namespace dustmere
