/*
 * Keeps running totals over cleanup records and converts them to and from JSON. Adding a record
 * raises both sums, while a put back lowers only the swept one. Reading starts from zero totals
 * and fills in what it can, so a caller needs `complete` to tell a stored zero from an unreadable
 * value.
 */
#include "cleanup/CleanupTotals.h"

#include "base/Json.h"
#include "base/Saturating.h"
#include "cleanup/CleanupRecord.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace dustmere {

void CleanupTotals::add(const CleanupRecord& record) {
    swept = saturatingAdd(swept, record.sweptBytes());
    freed = saturatingAdd(freed, record.freedBytes());
    if (!since || *since > record.date) {
        since = record.date;
    }
}

// Stops at zero: with 100 swept, taking off 150 leaves 0, not -50.
void CleanupTotals::removeSwept(int64_t bytes) { swept = std::max<int64_t>(0, saturatingSubtract(swept, bytes)); }

nlohmann::json toJson(const CleanupTotals& totals) {
    nlohmann::json json{{"freed", totals.freed}, {"swept", totals.swept}};
    if (totals.since) {
        json["since"] = formatIso8601(*totals.since);
    }
    return json;
}

CleanupTotalsReading readCleanupTotals(const nlohmann::json& json) {
    CleanupTotalsReading reading;
    if (!json.is_object()) {
        return reading;
    }
    reading.complete = true;
    auto integer = [&](const char* key) -> int64_t {
        auto it = json.find(key);
        std::optional<int64_t> value = it == json.end() ? std::nullopt : storedInteger(*it);
        reading.complete = reading.complete && value.has_value();
        return value.value_or(0);
    };
    reading.totals.swept = integer("swept");
    reading.totals.freed = integer("freed");
    // A missing or null date still counts as complete, because writing leaves the key out when no
    // record was counted.
    if (auto since = json.find("since"); since != json.end() && !since->is_null()) {
        reading.totals.since = since->is_string() ? parseIso8601(since->get<std::string>()) : std::nullopt;
        reading.complete = reading.complete && reading.totals.since.has_value();
    }
    return reading;
}

} // namespace dustmere
