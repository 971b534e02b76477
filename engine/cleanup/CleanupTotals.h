#pragma once

#include "base/IsoDate.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>

namespace dustmere {

struct CleanupRecord;

// The lifetime totals of the cleanup history.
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
// Keeps what can be read: a value that is missing or of the wrong type reads
// as 0 (or no date). Nothing when the text is no JSON object at all.
std::optional<CleanupTotals> cleanupTotalsFromJson(const nlohmann::json& json);

} // namespace dustmere
