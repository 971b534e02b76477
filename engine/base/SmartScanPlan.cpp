#include "base/SmartScanPlan.h"

#include "base/Paths.h"
#include "trash/BatchTrasher.h"

#include <algorithm>
#include <unordered_set>

namespace dustmere {

SmartScanPlan::SmartScanPlan(std::vector<SmartScanCandidate> candidates, std::string_view homePath)
    : home(normalizePath(homePath)) {
    // The batch trasher decides what survives (one item per path, the
    // outermost of nested items), exactly as it will when the plan is swept.
    std::vector<TrashItem> asItems;
    asItems.reserve(candidates.size());
    for (const SmartScanCandidate& c : candidates) {
        asItems.emplace_back(c.url, std::max<int64_t>(c.size, 0));
    }
    std::unordered_set<std::string> survivors;
    for (const TrashItem& item : BatchTrasher::prepare(asItems)) {
        survivors.insert(item.url);
    }

    // The first candidate of a path claims it, even one of size 0.
    std::unordered_set<std::string> seen;
    for (SmartScanCandidate& c : candidates) {
        std::string path = normalizePath(c.url);
        if (!survivors.contains(path) || !seen.insert(path).second || c.size <= 0) {
            continue;
        }
        items.push_back(std::move(c));
    }
    std::stable_sort(items.begin(), items.end(), [](const SmartScanCandidate& a, const SmartScanCandidate& b) {
        return a.size != b.size ? a.size > b.size : normalizePath(a.url) < normalizePath(b.url);
    });
}

} // namespace dustmere
