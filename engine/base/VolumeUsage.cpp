/*
 * Holds a volume's sizes, turns them into fractions and display text, and grades how little space
 * is left. The constructor clamps what it is given, while the grading takes plain numbers and does
 * its own check for an empty total.
 */
#include "base/VolumeUsage.h"

#include "base/ByteSize.h"

#include <algorithm>

namespace dustmere {

// The upper bound repeats the clamp of the total, since std::clamp needs a low bound no greater
// than the high one. Sizes of 100 and 150 become 100 and 100.
VolumeUsage::VolumeUsage(int64_t total_, int64_t available_)
    : total(std::max<int64_t>(total_, 0)), available(std::clamp<int64_t>(available_, 0, std::max<int64_t>(total_, 0))) {}

double VolumeUsage::usedFraction() const {
    return total > 0 ? static_cast<double>(total - available) / static_cast<double>(total) : 0;
}

double VolumeUsage::freeFraction() const {
    return total > 0 ? static_cast<double>(available) / static_cast<double>(total) : 0;
}

std::string VolumeUsage::freeText() const { return ByteSize::string(available) + " free"; }

std::string VolumeUsage::summary(std::string_view name) const {
    return std::string(name) + " \u2014 " + ByteSize::string(available) + " free of " + ByteSize::string(total);
}

FreeSpaceLevel freeSpaceLevel(int64_t total, int64_t available) {
    // Without a total there is no ratio to judge, so no warning level is given.
    if (total <= 0) {
        return FreeSpaceLevel::normal;
    }
    double ratio = static_cast<double>(available) / static_cast<double>(total);
    // Tested before low, whose limits these values would also meet. 100 GB free of 4 TB is
    // critical at 0.025; 12 GB free of 100 GB is low at 0.12.
    if (ratio < 0.05 || available < 5'000'000'000) {
        return FreeSpaceLevel::critical;
    }
    if (ratio < 0.15 || available < 20'000'000'000) {
        return FreeSpaceLevel::low;
    }
    return FreeSpaceLevel::normal;
}

std::string_view toString(FreeSpaceLevel level) {
    switch (level) {
    case FreeSpaceLevel::normal: return "normal";
    case FreeSpaceLevel::low: return "low";
    case FreeSpaceLevel::critical: return "critical";
    }
    return "normal";
}

std::optional<FreeSpaceLevel> freeSpaceLevelFromString(std::string_view raw) {
    for (FreeSpaceLevel level : {FreeSpaceLevel::normal, FreeSpaceLevel::low, FreeSpaceLevel::critical}) {
        if (toString(level) == raw) {
            return level;
        }
    }
    return std::nullopt;
}

} // namespace dustmere
