#pragma once

#include "core/DisplayTexts.h"

#include "base/IsoDate.h"
#include "cleanup/CleanupHistory.h"

#include <QString>

#include <string>

// Dates and times of the cleanup log, written in the formatting locale's own
// styles, in a time zone (an IANA name; empty for the system's).
namespace dustmere::app {

// "3:05 PM"
QString shortTimeText(TimePoint time, const std::string& timeZone = {});
// "Mar 1, 2025"
QString abbreviatedDateText(TimePoint time, const std::string& timeZone = {});
// "Mar 1, 2025 at 3:05 PM"
QString abbreviatedDateTimeText(TimePoint time, const std::string& timeZone = {});
// "Saturday, March 1, 2025"
QString completeDateText(TimePoint time, const std::string& timeZone = {});

// "Today", "Yesterday", else the complete date of the day.
QString cleanupDayTitle(TimePoint day, const DayClock& clock = DayClock::system());

// Days that start at midnight in the time zone.
CleanupCalendar calendarIn(const std::string& timeZone);

} // namespace dustmere::app
