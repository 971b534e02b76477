#include "map/ExpandedFolders.h"

#include "base/Paths.h"

#include <iterator>

namespace dustmere {

std::string ExpandedFolders::key(std::string_view path) { return normalizePath(path); }

ExpandedFolders::ExpandedFolders(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        paths_.insert(key(path));
    }
}

bool ExpandedFolders::contains(std::string_view path) const { return paths_.contains(key(path)); }

void ExpandedFolders::set(std::string_view path, bool on) {
    std::string folder = key(path);
    if (on) {
        paths_.insert(folder);
    } else {
        paths_.erase(folder);
    }
    if (paths_.size() <= maxCount) {
        return;
    }
    paths_.erase(folder);
    paths_.erase(std::next(paths_.begin(), maxCount - 1), paths_.end());
    if (on) {
        paths_.insert(std::move(folder));
    }
}

std::vector<std::string> ExpandedFolders::sortedPaths() const { return {paths_.begin(), paths_.end()}; }

} // namespace dustmere
