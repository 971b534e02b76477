/*
 * Turns QML's floating-point byte counts into non-negative whole ones and derives the colour and
 * the words from them at each read, so one signal serves every property.
 */
#include "core/CapacityGauge.h"

#include "core/AppColors.h"
#include "core/DisplayTexts.h"

#include <cmath>
#include <limits>

namespace dustmere::app {
namespace {

int64_t byteCount(double value) {
    if (!std::isfinite(value) || value <= 0) {
        return 0;
    }
    // Casting a double beyond int64_t's range is undefined, so 1e19 becomes 9.0e18 first.
    constexpr double largest = 9.0e18; // below what int64_t holds
    return static_cast<int64_t>(std::min(value, largest));
}

} // namespace

void CapacityGauge::setTotal(double bytes) {
    // Compares after conversion: going from 0 to -5 emits nothing.
    if (const int64_t total = byteCount(bytes); total != total_) {
        total_ = total;
        emit usageChanged();
    }
}

void CapacityGauge::setAvailable(double bytes) {
    if (const int64_t available = byteCount(bytes); available != available_) {
        available_ = available;
        emit usageChanged();
    }
}

QColor CapacityGauge::levelColor() const {
    const VolumeUsage u = usage();
    return capacityColor(freeSpaceLevel(u.total, u.available));
}

QString CapacityGauge::accessibleText() const { return capacityText(usage()); }

} // namespace dustmere::app
