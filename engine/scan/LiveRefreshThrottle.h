#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace dustmere {

// Decides when a new live tree is worth building: only when the live sizes
// changed, and not more often than a minimum interval. Owned by the one
// polling loop that asks it; no lock.
struct LiveRefreshThrottle {
    using Clock = std::chrono::steady_clock;

    // Seconds between two refreshes at the least.
    double minInterval = 0.25;
    std::optional<Clock::time_point> lastTime;
    int64_t lastVersion = -1;

    // 1/rate for rates below 10 (the rate taken as at least 0.1), else 0.1 s.
    static LiveRefreshThrottle perSecond(double rate);

    // Whether to build a new tree for this version now; a yes is recorded.
    bool shouldRefresh(int64_t version, Clock::time_point now);
};

} // namespace dustmere
