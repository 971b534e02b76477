/*
 * Says yes to a poll when the version differs and enough time has passed; a refusal records
 * nothing, so a later poll can still accept that version.
 */
#include "scan/LiveRefreshThrottle.h"

#include <algorithm>

namespace dustmere {

LiveRefreshThrottle LiveRefreshThrottle::perSecond(double rate) {
    LiveRefreshThrottle throttle;
    // A rate of 4 gives 0.25 s, 0 gives 10 s and 50 gives 0.1 s.
    throttle.minInterval = rate < 10 ? 1.0 / std::max(rate, 0.1) : 0.1;
    return throttle;
}

bool LiveRefreshThrottle::shouldRefresh(int64_t version, Clock::time_point now) {
    if (version == lastVersion) {
        return false;
    }
    if (lastTime && std::chrono::duration<double>(now - *lastTime).count() < minInterval) {
        return false;
    }
    lastTime = now;
    lastVersion = version;
    return true;
}

} // namespace dustmere
