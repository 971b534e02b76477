#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// ISO 8601 dates as the stored files write them: whole seconds, UTC, "Z".
namespace dustmere {

using TimePoint = std::chrono::system_clock::time_point;

// "2026-12-16T02:54:07Z"; fractions of a second are dropped (towards the past).
std::string formatIso8601(TimePoint time);

// Reads "YYYY-MM-DDThh:mm:ssZ" (a fraction of a second or a numeric offset such
// as "+01:00" is accepted too); anything else gives nothing, and so does a
// date that a TimePoint cannot hold (before 1678 or after 2262): 9999-12-31
// is damage, not a date that wraps around to 1816.
std::optional<TimePoint> parseIso8601(std::string_view text);

// The point in time so long after 1970-01-01 UTC, or nothing when it is not a
// finite number or lies outside what a TimePoint holds.
std::optional<TimePoint> timePointFromSeconds(double secondsSince1970);
std::optional<TimePoint> timePointFromMilliseconds(int64_t millisecondsSince1970);

} // namespace dustmere
