/*
 * Groups cleanup records into days for the log. The calendar maps each record's date to the start
 * of its day, which serves as the map key, so two records share a group exactly when startOfDay
 * gives them the same instant.
 */
#include "cleanup/CleanupHistory.h"

#include <algorithm>
#include <ctime>
#include <map>

namespace dustmere {

CleanupCalendar CleanupCalendar::local() {
    return {[](TimePoint time) {
        std::time_t seconds = std::chrono::system_clock::to_time_t(time);
        std::tm local{};
        localtime_r(&seconds, &local);
        local.tm_hour = 0;
        local.tm_min = 0;
        local.tm_sec = 0;
        local.tm_isdst = -1; // midnight may lie on the other side of a daylight-saving change
        return std::chrono::system_clock::from_time_t(std::mktime(&local));
    }};
}

std::vector<CleanupDay> CleanupHistory::days(std::span<const CleanupRecord> records, const CleanupCalendar& calendar) {
    // std::greater puts the latest day first, so the loop below needs no sort of the days
    // themselves.
    std::map<TimePoint, std::vector<CleanupRecord>, std::greater<>> byDay;
    for (const CleanupRecord& record : records) {
        byDay[calendar.startOfDay(record.date)].push_back(record);
    }
    std::vector<CleanupDay> days;
    days.reserve(byDay.size());
    for (auto& [day, dayRecords] : byDay) {
        std::stable_sort(dayRecords.begin(), dayRecords.end(),
                         [](const CleanupRecord& a, const CleanupRecord& b) { return a.date > b.date; });
        days.push_back({day, std::move(dayRecords)});
    }
    return days;
}

} // namespace dustmere
