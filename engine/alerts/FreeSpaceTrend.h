#pragma once

#include "base/IsoDate.h"

#include <cstdint>
#include <vector>

namespace dustmere {

// The recent free-space readings of one volume inside a sliding window, and
// how much space disappeared over a shorter interval. Nothing here reads the
// disk or the clock: every time and byte count is passed in.
struct FreeSpaceTrend {
    struct Sample {
        TimePoint date;        // when the volume was read
        int64_t available = 0; // bytes free at that moment
        bool operator==(const Sample&) const = default;
    };

    // In the order appended, oldest first (a clock set back can break that).
    std::vector<Sample> samples;
    // Seconds a sample stays after a newer one arrives.
    double window = 1800;

    // Records a reading and drops those more than `window` seconds older than
    // it; readings dated after it (a clock set back) stay.
    void append(TimePoint date, int64_t available);

    // Free space that disappeared within the last `interval` seconds before
    // `now`: the first reading of the interval minus the newest one; negative
    // when space grew, 0 when fewer than two readings tell.
    int64_t lost(TimePoint now, double interval) const;
};

// Seconds from `earlier` to `later`, negative when `later` comes first.
double secondsBetween(TimePoint earlier, TimePoint later);

} // namespace dustmere
