/*
 * Turns measured Quick Clean rules and developer sections into one ordered list of things to
 * sweep. Building a plan filters both sources through a scope, which answers for one path at a
 * time, and hands the remaining candidates to the plan's constructor, which settles duplicates and
 * nesting and then sorts. Quick Clean candidates go in first, and the constructor relies on that
 * order to choose between two entries for one path. Totals and the breakdown are computed from the
 * finished items on each call.
 */
#include "base/SmartScanPlan.h"

#include "base/Paths.h"
#include "base/Saturating.h"
#include "cleaners/CleanupCatalog.h"
#include "cleaners/CleanupEvaluator.h"
#include "devjunk/DeveloperJunkCatalog.h"
#include "devjunk/DeveloperJunkSection.h"
#include "installers/InstallerFinder.h"
#include "safety/AppleSystemCaches.h"
#include "safety/CleanupSafety.h"
#include "trash/BatchTrasher.h"

#include <algorithm>
#include <map>
#include <unordered_set>

namespace dustmere {
namespace {

// Copies the components, because the views pathComponents gives would outlive the temporary string
// the scope's constructor passes in.
std::vector<std::string> ownedComponents(std::string_view path) {
    std::vector<std::string> components;
    for (std::string_view component : pathComponents(path)) {
        components.emplace_back(component);
    }
    return components;
}

} // namespace

SmartScanCandidate::SmartScanCandidate(std::string_view url, int64_t size, std::string category, SafetyLevel level,
                                       std::string reason)
    : url(normalizePath(url)), size(std::max<int64_t>(size, 0)), category(std::move(category)), level(level),
      reason(std::move(reason)) {}

// home_ is declared before locations_, so it is already normalised when the locations are worked
// out from it.
SmartScanScope::SmartScanScope(std::string_view home)
    : home_(normalizePath(home)), locations_(PlatformLocations::forHome(home_)) {
    // The Trash is shown, never cleaned: neither its files nor their records.
    trashFolders_.push_back(resolvingParentSymlinks(parentPath(locations_.path("trash"))));
    for (const DeveloperJunkLocation& row : DeveloperJunkCatalog::locations()) {
        // A row counts only if it passes all three tests. One whose scope is not its contents is
        // left out, since allows accepts what lies inside a folder and not the folder itself.
        if (row.smartScan && row.scope == DeveloperJunkLocation::Scope::contents && isSafeToClean(row.level)) {
            developerLocations_.push_back(ownedComponents(resolvingParentSymlinks(row.location(locations_))));
        }
    }
}

// Refusals come before permissions: a protected path or one in a Trash folder is turned down even
// when a cleaning rule covers it.
bool SmartScanScope::allows(std::string_view path) const {
    if (CleanupSafety::isProtected(path, home_)) {
        return false;
    }
    // The stored folders had their parent links resolved in the same way, so both sides must go
    // through this step for the comparisons below to match.
    const std::string item = resolvingParentSymlinks(normalizePath(path));
    if (std::any_of(trashFolders_.begin(), trashFolders_.end(),
                    [&](const std::string& trash) { return isSameOrInside(item, trash); })) {
        return false;
    }
    if (CleanupCatalog::covers(item, locations_, CleanupCatalog::rules()) ||
        InstallerFinder::isInstallerCandidate(item, locations_.folders())) {
        return true;
    }
    const std::vector<std::string_view> components = pathComponents(item);
    return std::any_of(developerLocations_.begin(), developerLocations_.end(), [&](const auto& location) {
        // The strict comparison keeps the location itself out. With a location of /a/b, the path
        // /a/b/c passes (2 < 3, same first two components), /a/b fails (2 < 2), and /a/bc/d fails
        // because whole components are compared.
        return location.size() < components.size() &&
               std::equal(location.begin(), location.end(), components.begin());
    });
}

SmartScanPlan::SmartScanPlan(std::vector<SmartScanCandidate> candidates, std::string_view homePath)
    : home(normalizePath(homePath)) {
    // The batch trasher decides what survives (one item per path, the
    // outermost of nested items), exactly as it will when the plan is swept.
    std::vector<TrashItem> asItems;
    asItems.reserve(candidates.size());
    for (const SmartScanCandidate& c : candidates) {
        // The size field is public and may have been changed since construction, so it is clamped
        // again here.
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
        // The order of these tests matters: insert runs before the size is looked at. Given sizes
        // 0 and 5 for one path, the first claims the path and is dropped for its size, then the
        // second is dropped as already seen.
        if (!survivors.contains(path) || !seen.insert(path).second || c.size <= 0) {
            continue;
        }
        items.push_back(std::move(c));
    }
    // The path breaks ties, so equal sizes come out in the same order whatever order the
    // candidates arrived in.
    std::stable_sort(items.begin(), items.end(), [](const SmartScanCandidate& a, const SmartScanCandidate& b) {
        return a.size != b.size ? a.size > b.size : normalizePath(a.url) < normalizePath(b.url);
    });
}

SmartScanPlan SmartScanPlan::build(const std::vector<CleanupCandidate>& quick,
                                   const std::vector<DeveloperJunkSection>& developer, std::string_view homePath) {
    return build(quick, developer, SmartScanScope(homePath));
}

SmartScanPlan SmartScanPlan::build(const std::vector<CleanupCandidate>& quick,
                                   const std::vector<DeveloperJunkSection>& developer, const SmartScanScope& scope) {
    const PlatformLocations locations = PlatformLocations::forHome(scope.home());
    const std::vector<std::string> cacheFolders = locations.userCacheFolders();
    std::vector<SmartScanCandidate> candidates;
    for (const CleanupCandidate& measured : quick) {
        // Rules that do something other than trash their contents have no place in a plan, which
        // only lists items to move.
        if (!measured.rule.trashesContents()) {
            continue;
        }
        const SafetyLevel level =
            measured.rule.id == "xcode-derived-data" ? SafetyLevel::regenerates : SafetyLevel::safe;
        for (const CleanupItem& item : measured.items) {
            if (scope.allows(item.url) && !AppleSystemCaches::isHeldBack(item.url, cacheFolders)) {
                candidates.emplace_back(item.url, item.size, measured.rule.title, level, measured.rule.detail);
            }
        }
    }
    for (const DeveloperJunkSection& section : developer) {
        // The section's level and each item's own level must both be safe or regenerating; a safe
        // section does not vouch for a riskier item in it.
        if (!section.smartScan || !isSafeToClean(section.level)) {
            continue;
        }
        for (const DeveloperJunkItem& item : section.items) {
            if (!item.reportOnly && isSafeToClean(item.level) && scope.allows(item.url)) {
                candidates.emplace_back(item.url, item.size, section.title, item.level, item.reason);
            }
        }
    }
    return SmartScanPlan(std::move(candidates), scope.home());
}

// Builds a whole scope for one answer. A caller with many paths should keep a SmartScanScope and
// ask it instead.
bool SmartScanPlan::mayClean(std::string_view path, std::string_view homePath) {
    return SmartScanScope(homePath).allows(path);
}

int64_t SmartScanPlan::totalBytes() const {
    int64_t total = 0;
    for (const SmartScanCandidate& item : items) {
        total = saturatingAdd(total, item.size);
    }
    return total;
}

std::vector<SmartScanCategory> SmartScanPlan::categorySummary() const {
    std::map<std::string, SmartScanCategory> byCategory;
    for (const SmartScanCandidate& item : items) {
        // The first item of a category creates its row with zero bytes and a zero count, which the
        // lines below then add to.
        SmartScanCategory& row = byCategory[item.category];
        row.category = item.category;
        row.bytes = saturatingAdd(row.bytes, item.size);
        ++row.count;
    }
    std::vector<SmartScanCategory> rows;
    for (auto& [category, row] : byCategory) {
        rows.push_back(std::move(row));
    }
    // The map gave them in category order; a stable sort keeps it for equal sizes.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const SmartScanCategory& a, const SmartScanCategory& b) { return a.bytes > b.bytes; });
    return rows;
}

} // namespace dustmere
