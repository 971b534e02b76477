#pragma once

#include "base/SafetyLevel.h"
#include "locations/PlatformLocations.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

struct CleanupCandidate;
struct DeveloperJunkSection;

// One item Smart Scan proposes to move to the Trash. Made only through the
// constructor, which normalises the path and never keeps a negative size.
struct SmartScanCandidate {
    std::string url;
    int64_t size = 0;
    std::string category;
    SafetyLevel level = SafetyLevel::safe;
    std::string reason;

    SmartScanCandidate() = default;
    SmartScanCandidate(std::string_view url, int64_t size, std::string category, SafetyLevel level,
                       std::string reason);

    const std::string& id() const { return url; }
    bool operator==(const SmartScanCandidate&) const = default;
};

// One line of a plan's breakdown: a category, its bytes (saturating) and its items.
struct SmartScanCategory {
    std::string category;
    int64_t bytes = 0;
    int count = 0;

    bool operator==(const SmartScanCategory&) const = default;
};

// Where Smart Scan may clean, for one home: never a protected place or
// anything in a Trash folder; inside the folder of a Quick Clean rule that
// cleans its contents; an installer; inside a developer location marked for
// Smart Scan whose items are safe or come back. Folders are compared by whole
// components with the links of their parents resolved. The catalog's places
// are worked out once, here, so one scope answers for many items.
class SmartScanScope {
public:
    explicit SmartScanScope(std::string_view home);

    const std::string& home() const { return home_; }
    bool allows(std::string_view path) const;

private:
    std::string home_;
    PlatformLocations locations_;
    std::vector<std::string> trashFolders_;
    std::vector<std::vector<std::string>> developerLocations_; // components, parent links resolved
};

// What a Smart Scan run will sweep. The constructor keeps each path once, drops
// empty items and items inside another item (the outermost wins), and orders
// the rest largest first, equal sizes by path.
struct SmartScanPlan {
    // The origin of the Collector entries Smart Scan queues.
    static constexpr std::string_view origin = "smart-scan";

    std::vector<SmartScanCandidate> items;
    std::string home;

    SmartScanPlan() = default;
    SmartScanPlan(std::vector<SmartScanCandidate> candidates, std::string_view home);

    // The measured Quick Clean rules and developer sections as one plan: only
    // what Smart Scan may clean, never a system cache, Quick Clean's item
    // first where both list a path.
    static SmartScanPlan build(const std::vector<CleanupCandidate>& quick,
                               const std::vector<DeveloperJunkSection>& developer, std::string_view home);
    static SmartScanPlan build(const std::vector<CleanupCandidate>& quick,
                               const std::vector<DeveloperJunkSection>& developer, const SmartScanScope& scope);
    // The one rule of where Smart Scan may clean (see SmartScanScope).
    static bool mayClean(std::string_view path, std::string_view home);

    bool isEmpty() const { return items.empty(); }
    // Saturating at the 64-bit limit.
    int64_t totalBytes() const;
    // One line per category, largest first, equal sizes by category.
    std::vector<SmartScanCategory> categorySummary() const;

    bool operator==(const SmartScanPlan&) const = default;
};

} // namespace dustmere
