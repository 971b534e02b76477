/*
 * Decides which found items a clean would take, from state fixed at construction. status and
 * isSystemCache describe an item, and isCleanable turns that into a yes or no, given the owners
 * that will have quit. cleanableItems and cleanableBytes put the same question to a list, so the
 * items chosen and the total shown agree for the same arguments.
 */
#include "cleaners/QuickCleanJudge.h"

#include "base/Saturating.h"
#include "safety/AppleSystemCaches.h"

namespace dustmere {

// cacheFolders_ is computed from the member locations_, not the parameter, which has been moved
// from by then. This relies on locations_ being declared before cacheFolders_, as members are
// initialised in declaration order.
QuickCleanJudge::QuickCleanJudge(PlatformLocations locations, CacheUsers running,
                                 CacheExceptions exceptions, bool includeSystemCaches)
    : locations_(std::move(locations)), running_(std::move(running)), exceptions_(std::move(exceptions)),
      includeSystemCaches_(includeSystemCaches), cacheFolders_(locations_.userCacheFolders()) {}

bool QuickCleanJudge::isSystemCache(const CleanupRule& rule, std::string_view itemPath) const {
    return rule.id == userCachesID && AppleSystemCaches::isHeldBack(itemPath, cacheFolders_);
}

std::optional<CacheItemStatus> QuickCleanJudge::status(const CleanupRule& rule, std::string_view itemPath) const {
    if (rule.id != userCachesID) {
        return CacheItemStatus::clean();
    }
    if (isSystemCache(rule, itemPath)) {
        // No value means a system cache, which is different from a clean status; callers must test
        // before reading it.
        return std::nullopt;
    }
    return CacheOwnership::status(itemPath, cacheFolders_, running_, exceptions_);
}

bool QuickCleanJudge::isCleanable(const CleanupRule& rule, std::string_view itemPath,
                                  const std::set<std::string>& owners) const {
    if (!rule.trashesContents()) {
        return false;
    }
    if (rule.id != userCachesID) {
        return true;
    }
    const bool systemCache = isSystemCache(rule, itemPath);
    // The status of a system cache is not looked up, because the overload decides such an item by
    // includeSystemCaches_ alone.
    return isCleanable(rule, systemCache, systemCache ? std::nullopt : status(rule, itemPath), owners);
}

bool QuickCleanJudge::isCleanable(const CleanupRule& rule, bool systemCache,
                                  const std::optional<CacheItemStatus>& status,
                                  const std::set<std::string>& owners) const {
    if (!rule.trashesContents()) {
        return false;
    }
    if (rule.id != userCachesID) {
        return true;
    }
    // Must come before the status test: a system cache has no status and would otherwise be
    // refused even when system caches are included.
    if (systemCache) {
        return includeSystemCaches_;
    }
    if (!status) {
        return false;
    }
    switch (status->kind) {
    case CacheItemStatus::Kind::clean: return true;
    // For this kind, detail holds the owner's id. With owners {"a"}, an item whose detail is "a"
    // goes and one whose detail is "b" stays.
    case CacheItemStatus::Kind::ownerRunning: return owners.contains(status->detail);
    case CacheItemStatus::Kind::exception: return false;
    }
    // Reached only by a kind outside the cases above; such an item is held back.
    return false;
}

std::optional<std::string> QuickCleanJudge::runningOwner(const CleanupRule& rule, std::string_view itemPath) const {
    // Nothing is returned for system caches or for other rules' items, since their status is
    // absent or clean.
    const std::optional<CacheItemStatus> note = status(rule, itemPath);
    if (note && note->kind == CacheItemStatus::Kind::ownerRunning) {
        return note->detail;
    }
    return std::nullopt;
}

// Only the rule is taken from the candidate; the items come from visibleItems, so whatever the
// caller leaves out of that list is not cleaned.
std::vector<CleanupItem> QuickCleanJudge::cleanableItems(const CleanupCandidate& candidate,
                                                         const std::vector<CleanupItem>& visibleItems,
                                                         const std::set<std::string>& owners) const {
    std::vector<CleanupItem> items;
    if (!candidate.rule.trashesContents()) {
        return items;
    }
    for (const CleanupItem& item : visibleItems) {
        if (isCleanable(candidate.rule, item.url, owners)) {
            items.push_back(item);
        }
    }
    return items;
}

int64_t QuickCleanJudge::cleanableBytes(const CleanupCandidate& candidate,
                                        const std::vector<CleanupItem>& visibleItems,
                                        const std::set<std::string>& owners) const {
    int64_t sum = 0;
    if (!candidate.rule.trashesContents()) {
        return sum;
    }
    for (const CleanupItem& item : visibleItems) {
        if (isCleanable(candidate.rule, item.url, owners)) {
            // A negative size counts as 0, so sizes 10, -4 and 5 give 15, and the addition stops
            // at the limit instead of overflowing.
            sum = saturatingAdd(sum, std::max<int64_t>(item.size, 0));
        }
    }
    return sum;
}

} // namespace dustmere
