#pragma once

#include "base/IsoDate.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>

namespace dustmere {

struct CleanupRecord;

// The lifetime totals of the cleanup history. Sums saturate: a damaged
// record can make them large, never negative by wrapping around.
struct CleanupTotals {
    int64_t swept = 0; // moved to the Trash, less what was put back
    int64_t freed = 0; // freed for good
    std::optional<TimePoint> since; // the earliest record counted

    void add(const CleanupRecord& record);
    void removeSwept(int64_t bytes);
    bool isEmpty() const { return swept == 0 && freed == 0; }

    bool operator==(const CleanupTotals&) const = default;
};

nlohmann::json toJson(const CleanupTotals& totals);

// The stored totals as far as they can be read: a value that is missing, of
// the wrong type or out of range reads as 0 (or no date), and `complete`
// says whether everything could be read.
struct CleanupTotalsReading {
    CleanupTotals totals;
    bool complete = false;
};
CleanupTotalsReading readCleanupTotals(const nlohmann::json& json);

} // namespace dustmere
