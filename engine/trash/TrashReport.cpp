/*
 * Derives path lists, a byte total and put-back entries from a report without changing it. Each
 * walks the moved items in order, and sweepEntries() joins them with the maps by item id.
 */
#include "trash/TrashReport.h"

#include <numeric>

namespace dustmere {

std::vector<std::string> TrashReport::movedURLs() const {
    std::vector<std::string> urls;
    urls.reserve(moved.size());
    for (const TrashItem& item : moved) {
        urls.push_back(item.url);
    }
    return urls;
}

int64_t TrashReport::movedBytes() const {
    // The size is a public field and can be set past the constructor's clamp, so negatives count
    // as zero here: 100, -5 and 20 give 120.
    return std::accumulate(moved.begin(), moved.end(), int64_t{0},
                           [](int64_t sum, const TrashItem& item) { return sum + std::max<int64_t>(item.size, 0); });
}

std::vector<SweepRecord::Entry> TrashReport::sweepEntries() const {
    std::vector<SweepRecord::Entry> entries;
    for (const TrashItem& item : moved) {
        auto location = trashedLocations.find(item.id());
        if (location == trashedLocations.end()) {
            continue; // moved without a known place: it cannot be put back
        }
        // A missing identity or folder doesn't drop the entry; it is passed on as absent.
        std::optional<TrashIdentity> identity;
        if (auto found = trashedIdentities.find(item.id()); found != trashedIdentities.end()) {
            identity = found->second;
        }
        std::optional<TrashIdentity> folder;
        if (auto found = originalFolders.find(item.id()); found != originalFolders.end()) {
            folder = found->second;
        }
        entries.emplace_back(item.url, location->second, item.size, identity, folder);
    }
    return entries;
}

} // namespace dustmere
