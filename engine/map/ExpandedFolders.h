#pragma once

#include "map/PathNameTree.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace dustmere {

// The folders whose smaller items the user always wants expanded, keyed by
// their exact normalised path (no trailing "/"): like the scan history and the
// starred folders, a folder is one folder, so on Linux /data/Photos and
// /data/photos are two entries. Kept hashed, and as a tree of names too: a
// map's layout asks about every folder it lays out, and the paths share long
// beginnings.
class ExpandedFolders {
public:
    static constexpr size_t maxCount = 500;

    static std::string key(std::string_view path);

    ExpandedFolders() = default;
    // Keys the paths as they are; the cap applies only when folders are set.
    explicit ExpandedFolders(const std::vector<std::string>& paths);

    bool contains(std::string_view path) const;
    // Switches a folder on or off. Past the cap the alphabetically last other
    // keys go; the folder just switched on always stays.
    void set(std::string_view path, bool on);
    // In ascending byte order, as stored in the settings.
    std::vector<std::string> sortedPaths() const;
    const std::unordered_set<std::string>& paths() const { return paths_; }
    // The same keys.
    const PathNameTree& tree() const { return tree_; }

    bool operator==(const ExpandedFolders& other) const { return paths_ == other.paths_; }

private:
    std::unordered_set<std::string> paths_;
    PathNameTree tree_;
};

} // namespace dustmere
