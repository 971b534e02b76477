#pragma once

#include "cleaners/CacheOwnership.h"
#include "cleaners/CleanupEvaluator.h"
#include "cleaners/CleanupRule.h"
#include "locations/PlatformLocations.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// What Quick Clean makes of the items its rules found, for one moment: the
// applications running then, the cache exceptions and whether the desktop's
// own system caches are included. Only the user-caches rule's items are
// tested for system caches, running owners and exceptions; every item of
// another rule that moves contents is cleaned, and a show-only rule's never.
class QuickCleanJudge {
public:
    static constexpr std::string_view userCachesID = "user-caches";
    static constexpr std::string_view userLogsID = "user-logs";
    static constexpr std::string_view trashID = "trash";

    // `running`: the running applications as cache owners see them. The
    // caches folders are looked up once, here.
    QuickCleanJudge(PlatformLocations locations, CacheUsers running, CacheExceptions exceptions,
                    bool includeSystemCaches);

    const PlatformLocations& locations() const { return locations_; }

    // A cache of the desktop's own services, directly in the user's caches
    // folder, listed under the user-caches rule.
    bool isSystemCache(const CleanupRule& rule, std::string_view itemPath) const;
    // The note beside an item: clean for every rule but user caches; none
    // for a system cache; else the owner's or the exception's.
    std::optional<CacheItemStatus> status(const CleanupRule& rule, std::string_view itemPath) const;
    // Whether the item goes with a clean in which the applications `owners`
    // (lower-cased ids) will have quit.
    bool isCleanable(const CleanupRule& rule, std::string_view itemPath, const std::set<std::string>& owners) const;
    // The same from what `isSystemCache` and `status` said of the item.
    bool isCleanable(const CleanupRule& rule, bool systemCache, const std::optional<CacheItemStatus>& status,
                     const std::set<std::string>& owners) const;
    // The owner of an item held back because it runs, or nothing.
    std::optional<std::string> runningOwner(const CleanupRule& rule, std::string_view itemPath) const;

    // The candidate's items that are cleaned, in their order.
    std::vector<CleanupItem> cleanableItems(const CleanupCandidate& candidate,
                                            const std::vector<CleanupItem>& visibleItems,
                                            const std::set<std::string>& owners) const;
    // Their summed size, never below 0 and held at the 64-bit limit.
    int64_t cleanableBytes(const CleanupCandidate& candidate, const std::vector<CleanupItem>& visibleItems,
                           const std::set<std::string>& owners) const;

private:
    PlatformLocations locations_;
    CacheUsers running_;
    CacheExceptions exceptions_;
    bool includeSystemCaches_ = false;
    std::vector<std::string> cacheFolders_;
};

} // namespace dustmere
