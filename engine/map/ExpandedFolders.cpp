/*
 * Keeps a bounded set of expanded folders under normalised paths, and rebuilds the name tree from
 * that set after each change so the two stay in step.
 */
#include "map/ExpandedFolders.h"

#include "base/Paths.h"

#include <algorithm>

namespace dustmere {

std::string ExpandedFolders::key(std::string_view path) { return normalizePath(path); }

ExpandedFolders::ExpandedFolders(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        paths_.insert(key(path));
    }
    tree_ = PathNameTree(paths_);
}

bool ExpandedFolders::contains(std::string_view path) const { return paths_.contains(key(path)); }

void ExpandedFolders::set(std::string_view path, bool on) {
    std::string folder = key(path);
    if (on) {
        paths_.insert(folder);
    } else {
        paths_.erase(folder);
    }
    // The new folder is set aside so that trimming can't drop it. With a limit of 3 and /a, /b, /c
    // held, adding /aa drops /c, the last in order, and leaves /a, /aa, /b.
    if (paths_.size() > maxCount) {
        paths_.erase(folder);
        const std::vector<std::string> sorted = sortedPaths();
        for (auto last = sorted.begin() + (maxCount - 1); last != sorted.end(); ++last) {
            paths_.erase(*last);
        }
        if (on) {
            paths_.insert(std::move(folder));
        }
    }
    tree_ = PathNameTree(paths_);
}

std::vector<std::string> ExpandedFolders::sortedPaths() const {
    std::vector<std::string> sorted(paths_.begin(), paths_.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace dustmere
