#pragma once

#include "base/IsoDate.h"

#include <optional>

namespace dustmere {

// When an application was last opened, as far as the system can tell.
struct AppLastOpened {
    enum class Kind {
        date,        // a recorded last-used date
        approximate, // no record; the date the application was last read from disk
        never,       // known, and never opened
    };

    Kind kind = Kind::never;
    TimePoint when{}; // meaningful for date and approximate only

    static AppLastOpened dated(TimePoint time) { return {Kind::date, time}; }
    static AppLastOpened approximately(TimePoint time) { return {Kind::approximate, time}; }
    static AppLastOpened never() { return {}; }

    std::optional<TimePoint> date() const { return kind == Kind::never ? std::nullopt : std::optional(when); }
    bool isApproximate() const { return kind == Kind::approximate; }

    bool operator==(const AppLastOpened& other) const { return kind == other.kind && date() == other.date(); }
};

} // namespace dustmere
