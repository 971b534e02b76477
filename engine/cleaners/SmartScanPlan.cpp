/*
 * Reduces scan candidates to a list without nested or repeated paths, largest first. A first pass
 * gathers the normalised paths with a size above zero and a second filters against them, so a
 * child is dropped even when its parent comes later in the input.
 */
#include "cleaners/SmartScanPlan.h"

#include "base/Paths.h"

#include <algorithm>
#include <unordered_set>

namespace dustmere {

SmartScanPlan::SmartScanPlan(std::vector<SmartScanCandidate> candidates, std::string_view homePath)
    : home(normalizePath(homePath)) {
    // Every candidate worth keeping, by normalised path: an item is dropped when
    // any of its ancestors is one of them.
    std::unordered_set<std::string> sized;
    for (const SmartScanCandidate& c : candidates) {
        if (c.size > 0) {
            sized.insert(normalizePath(c.url));
        }
    }
    auto insideAnother = [&](const std::string& path) {
        for (std::string up = parentPath(path); ; up = parentPath(up)) {
            if (sized.contains(up)) {
                return true;
            }
            if (up == "/") {
                return false;
            }
        }
    };

    std::unordered_set<std::string> seen;
    for (SmartScanCandidate& c : candidates) {
        if (c.size <= 0) {
            continue;
        }
        std::string path = normalizePath(c.url);
        // The first of two equal paths wins. With /a and /a/b both sized, /a/b is dropped; "/" has
        // no ancestor and skips the climb.
        if (!seen.insert(path).second || (path != "/" && insideAnother(path))) {
            continue;
        }
        items.push_back(std::move(c));
    }
    std::stable_sort(items.begin(), items.end(), [](const SmartScanCandidate& a, const SmartScanCandidate& b) {
        return a.size != b.size ? a.size > b.size : a.url < b.url;
    });
}

} // namespace dustmere
