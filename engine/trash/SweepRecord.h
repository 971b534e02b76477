#pragma once

#include "base/IsoDate.h"
#include "base/Uuid.h"
#include "trash/TrashIdentity.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

struct RestoreReport;

// One sweep seen from the side of undoing it: for every moved item where it
// stood, where it went in the Trash, its size and its identity. Kept in memory
// only; pruning and the remainder keep the sweep's identifier and date.
struct SweepRecord {
    struct Entry {
        std::string original; // normalised
        std::string trashed;  // normalised
        int64_t size = 0;     // never negative
        std::optional<TrashIdentity> identity; // absent when it could not be read after the move
        // The folder it was moved out of; absent in sweeps logged before it was recorded.
        std::optional<TrashIdentity> originalFolder;

        Entry() = default;
        Entry(std::string_view original, std::string_view trashed, int64_t size, std::optional<TrashIdentity> identity,
              std::optional<TrashIdentity> originalFolder = std::nullopt);
        bool operator==(const Entry&) const = default;
    };

    Uuid id;
    TimePoint date;
    std::vector<Entry> entries;

    bool isEmpty() const { return entries.empty(); }
    int64_t totalSize() const;

    // The sweeps without the entries whose place in the Trash is, or lies
    // inside, one of the removed items; sweeps left empty are dropped.
    static std::vector<SweepRecord> pruned(std::vector<SweepRecord> sweeps, std::span<const std::string> removed);

    // After a put back of this sweep: the entries still worth putting back
    // (left unverified, or failed for a reason other than a different item).
    std::optional<SweepRecord> remainder(const RestoreReport& report) const;

    bool operator==(const SweepRecord&) const = default;
};

} // namespace dustmere
