#include "cleanup/CleanupTotals.h"

#include "cleanup/CleanupRecord.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace dustmere {

void CleanupTotals::add(const CleanupRecord& record) {
    swept += record.sweptBytes();
    freed += record.freedBytes();
    if (!since || *since > record.date) {
        since = record.date;
    }
}

void CleanupTotals::removeSwept(int64_t bytes) { swept = std::max<int64_t>(0, swept - bytes); }

nlohmann::json toJson(const CleanupTotals& totals) {
    nlohmann::json json{{"freed", totals.freed}, {"swept", totals.swept}};
    if (totals.since) {
        json["since"] = formatIso8601(*totals.since);
    }
    return json;
}

std::optional<CleanupTotals> cleanupTotalsFromJson(const nlohmann::json& json) {
    if (!json.is_object()) {
        return std::nullopt;
    }
    CleanupTotals totals;
    auto integer = [&](const char* key) -> int64_t {
        auto it = json.find(key);
        return it != json.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
    };
    totals.swept = integer("swept");
    totals.freed = integer("freed");
    if (auto since = json.find("since"); since != json.end() && since->is_string()) {
        totals.since = parseIso8601(since->get<std::string>());
    }
    return totals;
}

} // namespace dustmere
