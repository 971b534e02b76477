/*
 * Keeps a sliding window of free-space readings and measures the loss between two of them. Times
 * come from the caller, so results depend only on the samples and arguments.
 */
#include "alerts/FreeSpaceTrend.h"

#include "base/Saturating.h"

#include <algorithm>
#include <chrono>

namespace dustmere {

double secondsBetween(TimePoint earlier, TimePoint later) {
    return std::chrono::duration<double>(later - earlier).count();
}

void FreeSpaceTrend::append(TimePoint date, int64_t available) {
    samples.push_back({date, available});
    std::erase_if(samples, [&](const Sample& sample) { return secondsBetween(sample.date, date) > window; });
}

int64_t FreeSpaceTrend::lost(TimePoint now, double interval) const {
    if (samples.empty()) {
        return 0;
    }
    const Sample& newest = samples.back();
    const auto firstRecent = std::find_if(samples.begin(), samples.end(), [&](const Sample& sample) {
        return secondsBetween(sample.date, now) <= interval;
    });
    // With 100 bytes free 300 seconds ago and 60 now, an interval of 600 gives 40. A single
    // reading is its own newest one, so it ends here with 0.
    if (firstRecent == samples.end() || !(firstRecent->date < newest.date)) {
        return 0;
    }
    return saturatingSubtract(firstRecent->available, newest.available);
}

} // namespace dustmere
