#pragma once

#include <cstdint>

namespace dustmere {

// The low-space rule of the free-space monitor.
struct FreeSpaceAlertPolicy {
    // An alert that is due.
    struct Alert {
        enum class Kind {
            belowThreshold, // `available` bytes are left, under the threshold
            shrinkingFast,  // `lost` bytes disappeared within `minutes` minutes
        };

        Kind kind = Kind::belowThreshold;
        int64_t available = 0;
        int64_t lost = 0;
        int minutes = 0;

        static Alert belowThreshold(int64_t available) { return {Kind::belowThreshold, available, 0, 0}; }
        static Alert shrinkingFast(int64_t lost, int minutes) { return {Kind::shrinkingFast, 0, lost, minutes}; }

        bool operator==(const Alert&) const = default;
    };
};

} // namespace dustmere
