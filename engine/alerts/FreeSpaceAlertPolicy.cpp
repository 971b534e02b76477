/*
 * Decides whether a volume's recent free-space readings call for an alert, and words the alert for
 * a notification. The newest reading is tested against the threshold first, then the loss over the
 * fast interval, each with its own cooldown. Nothing is recorded here: the caller has to pass back
 * the time of the last alert of each kind, or the same alert comes due at every evaluation.
 */
#include "alerts/FreeSpaceAlertPolicy.h"

#include "base/ByteSize.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace dustmere {
namespace {

// No recorded alert counts as cooled down, so the first alert of a kind is not delayed.
bool cooledDown(std::optional<TimePoint> lastAlert, TimePoint now, double cooldown) {
    return !lastAlert || secondsBetween(*lastAlert, now) >= cooldown;
}

} // namespace

FreeSpaceAlertPolicy::FreeSpaceAlertPolicy(int64_t thresholdBytes, int64_t fastShrinkBytes, double fastInterval,
                                           double cooldown)
    : thresholdBytes(std::max<int64_t>(thresholdBytes, 0)), fastShrinkBytes(std::max<int64_t>(fastShrinkBytes, 1)),
      fastInterval(fastInterval), cooldown(cooldown) {}

const std::vector<int64_t>& FreeSpaceAlertPolicy::thresholdChoices() {
    static const std::vector<int64_t> choices{5'000'000'000, 10'000'000'000, 20'000'000'000, 50'000'000'000,
                                              100'000'000'000};
    return choices;
}

std::optional<FreeSpaceAlertPolicy::Alert> FreeSpaceAlertPolicy::evaluate(const FreeSpaceTrend& trend, TimePoint now,
                                                                          std::optional<TimePoint> lastBelowAlert,
                                                                          std::optional<TimePoint> lastFastAlert) const {
    if (trend.samples.empty()) {
        return std::nullopt;
    }
    const int64_t available = trend.samples.back().available;
    // The comparison is strict: a volume with exactly the threshold left raises nothing here.
    if (available < thresholdBytes && cooledDown(lastBelowAlert, now, cooldown)) {
        return Alert::belowThreshold(available);
    }
    // Reached also when the volume is below the threshold but that alert is cooling down, so a
    // fast loss is still reported.
    const int64_t lost = trend.lost(now, fastInterval);
    if (lost >= fastShrinkBytes && cooledDown(lastFastAlert, now, cooldown)) {
        // Seconds become whole minutes, halves rounded up: 600 gives 10 and 90 gives 2.
        return Alert::shrinkingFast(lost, static_cast<int>(std::lround(fastInterval / 60)));
    }
    return std::nullopt;
}

FreeSpaceAlertPolicy::Text FreeSpaceAlertPolicy::notificationText(const Alert& alert, std::string_view volumeName) {
    if (alert.kind == Alert::Kind::belowThreshold) {
        return {fmt::format("{} is almost full", volumeName),
                fmt::format("Only {} free. Open Dustmere to see what's taking up space.",
                            ByteSize::string(alert.available))};
    }
    return {fmt::format("{} is filling up fast", volumeName),
            fmt::format("{} disappeared in the last {} minutes.", ByteSize::string(alert.lost), alert.minutes)};
}

} // namespace dustmere
