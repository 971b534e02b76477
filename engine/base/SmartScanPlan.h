#pragma once

#include "base/SafetyLevel.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// One item Smart Scan proposes to move to the Trash.
struct SmartScanCandidate {
    std::string url;
    int64_t size = 0;
    std::string category;
    SafetyLevel level = SafetyLevel::safe;
    std::string reason;

    const std::string& id() const { return url; }
    bool operator==(const SmartScanCandidate&) const = default;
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

    bool operator==(const SmartScanPlan&) const = default;
};

} // namespace dustmere
