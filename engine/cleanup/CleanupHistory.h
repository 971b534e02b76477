#pragma once

#include "cleanup/CleanupRecord.h"

#include <functional>
#include <span>
#include <vector>

namespace dustmere {

// The calendar the log groups by: where each day starts.
struct CleanupCalendar {
    std::function<TimePoint(TimePoint)> startOfDay;

    // The user's local time zone, daylight-saving changes included.
    static CleanupCalendar local();
};

// One day of the cleanup log, its records newest first.
struct CleanupDay {
    TimePoint day; // the start of the day
    std::vector<CleanupRecord> records;

    bool operator==(const CleanupDay&) const = default;
};

struct CleanupHistory {
    static constexpr int retentionDays = 90;

    // Newest day first; records of equal dates keep their input order.
    static std::vector<CleanupDay> days(std::span<const CleanupRecord> records, const CleanupCalendar& calendar);
};

} // namespace dustmere
