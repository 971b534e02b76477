/*
 * Prepares a Smart Scan plan for the Collector in two steps: check() filters the candidates and
 * records where each one stands, then collectInto() puts the result into a copy of the Collector
 * and stores that copy with its revision.
 */
#include "core/SmartScanQueue.h"

#include "base/Paths.h"
#include "safety/CleanupSafety.h"

namespace dustmere::app {

SmartScanQueue SmartScanQueue::check(const SmartScanPlan& plan, const std::string& home,
                                     const AppModelServices::SmartScanRule& mayClean) {
    SmartScanQueue queue;
    queue.items.reserve(plan.items.size());
    for (const SmartScanCandidate& candidate : plan.items) {
        if (CleanupSafety::isProtected(candidate.url, home) || !mayClean(candidate.url)) {
            continue;
        }
        std::string path = normalizePath(candidate.url);
        // Held to the place only: a cache that grew is still that cache.
        if (std::optional<ItemIdentity> identity = ItemIdentity::record(path)) {
            // When two candidates normalise to the same path, emplace keeps the first identity,
            // while items receives both.
            queue.identities.emplace(path, identity->placeOnly());
        }
        // An item is queued even if no identity could be recorded for it.
        queue.items.emplace_back(std::move(path), candidate.size);
    }
    return queue;
}

void SmartScanQueue::collectInto(CollectorBin collector, uint64_t revision) {
    std::vector<std::string> added = collector.addAll(items, std::string(SmartScanPlan::origin));
    collected = Collected{std::move(collector), std::move(added), revision};
}

} // namespace dustmere::app
