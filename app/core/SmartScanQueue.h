#pragma once

#include "core/AppModelServices.h"

#include "base/SmartScanPlan.h"
#include "collector/CollectorBin.h"
#include "trash/ItemIdentity.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dustmere::app {

// Smart Scan's plan as the Collector takes it: the items that pass the queue
// check (not protected, inside the places Smart Scan may clean), each with
// the identity of its place as it stood then. Made on the run's worker, so
// that the main thread only adds the entries; the sweep checks every item
// again just before it moves.
struct SmartScanQueue {
    std::vector<std::pair<std::string, int64_t>> items; // normalised path, size; in plan order
    std::map<std::string, ItemIdentity> identities;     // by path; absent when it could not be read
    // The Collector of one revision with the items added, and the paths
    // that were: the main thread takes it whole while its Collector is still
    // of that revision, else adds the items itself.
    struct Collected {
        CollectorBin collector;
        std::vector<std::string> added;
        uint64_t revision = 0;
    };
    std::optional<Collected> collected;

    // Checks each item of the plan and records its place. Blocks on the file
    // system, once per item; call it on a worker.
    static SmartScanQueue check(const SmartScanPlan& plan, const std::string& home,
                                const AppModelServices::SmartScanRule& mayClean);
    // Adds the items to `collector`, a copy of the Collector of `revision`.
    void collectInto(CollectorBin collector, uint64_t revision);
};

} // namespace dustmere::app
