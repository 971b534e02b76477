#pragma once

#include "scan/FileNode.h"

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace dustmere::bench {

// A home folder of uneven folders: skewed subtree sizes, a few to a few dozen
// files per folder, log-normal file sizes, and folder names that the safety
// rater and the categories react to. The same seed makes the same tree.
class TreeGenerator {
public:
    explicit TreeGenerator(uint64_t seed) : random_(seed) {}

    FileNode::Ptr home(int64_t nodeCount);
    // One folder of `count` files.
    FileNode::Ptr flatFolder(int count);
    // The heaviest treemap: `folders` folders of `files` equal files each, so
    // every folder nests and keeps each of its files as a tile.
    FileNode::Ptr denseFolders(int folders, int files);

private:
    static constexpr std::array<const char*, 12> folderNames{
        "src", "node_modules", "Library", "Caches", "Pictures", "build",
        "data", "docs", "Application Support", ".cache", "Projects", "Music"};
    static constexpr std::array<const char*, 8> extensions{".jpg", ".mp4", ".txt", ".js", ".o", ".zip", ".dat", ""};

    FileNode::Ptr file(int index);
    // `budget` nodes below a folder at `depth`: some files, the rest split
    // unevenly among subfolders.
    std::vector<FileNode::Ptr> children(int64_t budget, int depth);

    std::mt19937_64 random_;
};

} // namespace dustmere::bench
