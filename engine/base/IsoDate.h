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
// as "+01:00" is accepted too); anything else gives nothing.
std::optional<TimePoint> parseIso8601(std::string_view text);

} // namespace dustmere
