/*
 * Scores a file by its size and the time since its last use, and sorts scores into named bands.
 * For example, 1 GB last used 182.5 days ago has a size part of 2/3 and an age part of 0.5, which
 * gives 26.7 + 30, rounded to 57: aging.
 */
#include "files/StaleScore.h"

#include "base/RawValues.h"
#include "files/LargeFileItem.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace dustmere {
namespace {

constexpr double secondsPerDay = 86'400;
// In the order of Band's cases, because toString uses the case's value as the index.
constexpr std::array<std::string_view, 3> bandNames{"fresh", "aging", "stale"};

double secondsSinceEpoch(TimePoint time) {
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}

} // namespace

int StaleScore::score(int64_t size, std::optional<TimePoint> date, TimePoint now) {
    // The first test also keeps zero and negative sizes away from the logarithm. At exactly 10 MB
    // the logarithm is 0, so the score doesn't jump there.
    const double sizePart = size <= 10'000'000 ? 0 : std::min(1.0, std::log10(double(size) / 1e7) / 3);
    double agePart = 0.5;
    if (date) {
        // In floating point: the difference of two far-apart time points
        // does not fit their own type.
        const double days = std::max(0.0, (secondsSinceEpoch(now) - secondsSinceEpoch(*date)) / secondsPerDay);
        agePart = std::min(1.0, std::sqrt(days / 730));
    }
    return static_cast<int>(std::round(100 * (0.4 * sizePart + 0.6 * agePart)));
}

int StaleScore::score(const LargeFileItem& item, TimePoint now) { return score(item.size, item.lastUsed(), now); }

StaleScore::Band StaleScore::band(int score) {
    return score >= 65 ? Band::stale : score >= 40 ? Band::aging : Band::fresh;
}

std::string_view toString(StaleScore::Band band) { return bandNames[static_cast<size_t>(band)]; }

std::optional<StaleScore::Band> staleBandFromString(std::string_view raw) {
    return caseNamed<StaleScore::Band>(bandNames, raw);
}

} // namespace dustmere
