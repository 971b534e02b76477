#pragma once

#include "base/IsoDate.h"
#include "devjunk/ProjectArtifact.h"
#include "devjunk/ProjectArtifactCatalog.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dustmere {

class FileNode;

// Finds the project build folders of the catalog's rules, and the git
// repositories on the way. Neither walk enters an artifact, a package, a
// hidden folder, a dependency folder or a folder that holds no projects;
// both give the artifacts in ProjectArtifact::sort order and the
// repositories in the order met.
struct ProjectArtifactFinder {
    // Over a scanned tree: sizes come from the tree, and the disk is asked
    // (through `exists`) only about markers the tree does not show, say
    // because small files were folded. Folders below `minimumSize` are
    // neither recorded nor entered. Reads the tree only: any thread.
    static ProjectScan scanTree(const FileNode& root, int64_t minimumSize,
                                const ProjectArtifactCatalog::Exists& exists = ProjectArtifactCatalog::itemExists);

    using IsCancelled = std::function<bool()>;
    using SizeOf = std::function<int64_t(const std::string& folder)>;
    // Over the disk from each root, at most `maximumDepth` folders below it,
    // never through a link, each folder listed once; an artifact is measured
    // with `sizeOf` once its rule matched, and dated by the first of the
    // rule's markers beside it. A cancelled walk gives what it found so far.
    static ProjectScan scanDisk(const std::vector<std::string>& roots, int maximumDepth, int64_t minimumSize,
                                const IsCancelled& isCancelled, const SizeOf& sizeOf);

    // The artifacts that lie inside none of the worktree folders, in the
    // given order. Paths compare exactly: on this system a folder spelled in
    // other letter case is another folder.
    static std::vector<ProjectArtifact> excludingWorktrees(std::vector<ProjectArtifact> artifacts,
                                                           const std::vector<std::string>& worktreeFolders);

    // The item's own content modification date; none when it cannot be read.
    static std::optional<TimePoint> modificationDate(const std::string& path);
};

} // namespace dustmere
