#pragma once

#include "base/TrashFailure.h"
#include "trash/TrashIdentity.h"
#include "trash/TrashItem.h"
#include "trash/SweepRecord.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace dustmere {

// What one batch move did. Every prepared item ends in exactly one of moved,
// failures (a refusal or a failed move) and notAttempted (after a stop).
struct TrashReport {
    std::vector<TrashItem> moved;
    std::vector<TrashFailure> failures;
    int skipped = 0; // items not attempted because the run was stopped
    std::map<std::string, std::string> trashedLocations;   // item id -> where it went
    std::map<std::string, TrashIdentity> trashedIdentities; // item id -> identity read there
    // item id -> the folder it was moved out of, so that a put back goes
    // into that folder and no other that has its name by then
    std::map<std::string, TrashIdentity> originalFolders;
    std::vector<TrashItem> notAttempted;
    std::set<std::string> vetoedIDs; // failures that were refusals, not failed moves

    std::vector<std::string> movedURLs() const;
    int64_t movedBytes() const;
    // The put-back entries of the moved items whose place in the Trash is known.
    std::vector<SweepRecord::Entry> sweepEntries() const;

    bool operator==(const TrashReport&) const = default;
};

} // namespace dustmere
