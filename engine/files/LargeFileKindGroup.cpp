/*
 * Narrows a list of large files to the chosen kind groups.
 */
#include "files/LargeFileKindGroup.h"

namespace dustmere {

std::vector<LargeFileItem> filterByKindGroups(const std::vector<LargeFileItem>& items,
                                              const std::set<LargeFileKindGroup>& groups) {
    // No choice means no filter; without this an empty set would match nothing.
    if (groups.empty()) {
        return items;
    }
    std::vector<LargeFileItem> kept;
    for (const LargeFileItem& item : items) {
        if (groups.contains(largeFileKindGroup(item.kind))) {
            kept.push_back(item);
        }
    }
    return kept;
}

} // namespace dustmere
