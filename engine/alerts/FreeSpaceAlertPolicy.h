#pragma once

#include "alerts/FreeSpaceTrend.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// The low-space rule of the free-space monitor: a volume below the threshold,
// or one losing `fastShrinkBytes` within `fastInterval`, raises an alert, at
// most one of each kind every `cooldown` seconds. A plain value: the caller
// keeps the trend and the times of the alerts it posted.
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

    struct Text {
        std::string title;
        std::string body;
        bool operator==(const Text&) const = default;
    };

    int64_t thresholdBytes = 0;
    int64_t fastShrinkBytes = 1;
    double fastInterval = 0; // seconds, finite
    double cooldown = 0;     // seconds, finite

    // The threshold is raised to at least 0 and the fast-shrink amount to at
    // least 1, so neither test can hold for a volume that lost nothing.
    FreeSpaceAlertPolicy(int64_t thresholdBytes, int64_t fastShrinkBytes, double fastInterval, double cooldown);

    // What the settings offer: 5, 10, 20, 50 and 100 GB.
    static const std::vector<int64_t>& thresholdChoices();

    // The alert due now, if any: below the threshold first; the fast-shrink
    // test also runs while the below-threshold alert is cooling down. A time
    // since the last alert of exactly `cooldown` is enough; a recorded time
    // in the future holds its kind back until `cooldown` after it.
    std::optional<Alert> evaluate(const FreeSpaceTrend& trend, TimePoint now, std::optional<TimePoint> lastBelowAlert,
                                  std::optional<TimePoint> lastFastAlert) const;

    // The alert's words in English, sizes as ByteSize writes them.
    static Text notificationText(const Alert& alert, std::string_view volumeName);

    bool operator==(const FreeSpaceAlertPolicy&) const = default;
};

} // namespace dustmere
