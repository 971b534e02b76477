/*
 * Brings findings into one form and order, and tests whether a path lies within a finder's folder.
 */
#include "cleaners/ExtraJunkItem.h"

#include "base/Paths.h"

#include <algorithm>

namespace dustmere {

ExtraJunkItem::ExtraJunkItem(std::string_view url, int64_t size, std::optional<TimePoint> date,
                             SafetyLevel level, std::optional<std::string> blockedReason)
    : url(normalizePath(url)), size(std::max<int64_t>(size, 0)), date(date), level(level),
      blockedReason(std::move(blockedReason)) {}

void ExtraJunkItem::sortInFindingsOrder(std::vector<ExtraJunkItem>& items) {
    std::sort(items.begin(), items.end(), [](const ExtraJunkItem& a, const ExtraJunkItem& b) {
        // The path decides ties, so the result is repeatable although std::sort is not stable.
        return a.size != b.size ? a.size > b.size : a.url < b.url;
    });
}

bool ExtraJunkItem::isInside(std::string_view itemPath, std::string_view folderPath) {
    // Only parent links are resolved: an item that is itself a link is judged by where it lies,
    // not by its target.
    return isStrictlyInside(resolvingParentSymlinks(normalizePath(itemPath)),
                            resolvingParentSymlinks(normalizePath(folderPath)));
}

bool ExtraJunkItem::isDirectChild(std::string_view itemPath, std::string_view folderPath) {
    // The namespace prefix is needed, as the bare name would find this member and call itself.
    return dustmere::isDirectChild(resolvingParentSymlinks(normalizePath(itemPath)),
                                   resolvingParentSymlinks(normalizePath(folderPath)));
}

} // namespace dustmere
