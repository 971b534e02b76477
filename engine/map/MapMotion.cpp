#include "map/MapMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dustmere::MapMotion {

double spring(double t, double bounce) {
    if (t <= 0) {
        return 0;
    }
    if (t >= 1) {
        return 1;
    }
    double envelope = std::exp(-6.5 * t);
    double wave = std::cos((2 * bounce + 1.25) * 2 * std::numbers::pi * t * (1 - bounce));
    double value = 1 - wave * envelope * (1 - bounce) - bounce * envelope;
    // Settle onto exactly 1 over the last 15 % so the end never jumps.
    double settle = std::max(0.0, (t - 0.85) / 0.15);
    return (1 - settle) * value + settle;
}

double easeInOutCubic(double t) {
    if (!(t >= 0)) {
        return 0;
    }
    t = std::min(t, 1.0);
    if (t < 0.5) {
        return 4 * t * t * t;
    }
    double u = 2 - 2 * t;
    return 1 - u * u * u / 2;
}

ZoomTransform zoomTransform(const TreemapRect& from, const TreemapRect& to, double t) {
    if (!(from.width > 0 && from.height > 0)) {
        return {};
    }
    double sx = to.width / from.width;
    double sy = to.height / from.height;
    return {(sx - 1) * t + 1, (sy - 1) * t + 1, (to.x - from.x * sx) * t, (to.y - from.y * sy) * t};
}

MapPoint flyPoint(MapPoint from, MapPoint to, double lift, double t) {
    double u = 1 - t;
    double controlX = (from.x + to.x) / 2;
    double controlY = std::min(from.y, to.y) - lift;
    return {from.x * u * u + 2 * u * t * controlX + to.x * t * t,
            from.y * u * u + 2 * u * t * controlY + to.y * t * t};
}

int64_t countUp(int64_t target, double t) {
    t = std::clamp(std::isnan(t) ? 0.0 : t, 0.0, 1.0);
    double remaining = 1 - t;
    double eased = 1 - remaining * remaining * remaining;
    double value = static_cast<double>(target) * eased;
    // "Never past the target" in the target's direction, so a negative target
    // counts down from 0 rather than jumping straight to its end. Checked in
    // doubles first: near the int64 limits the rounding could not be stored.
    if (std::abs(value) >= std::abs(static_cast<double>(target))) {
        return target;
    }
    auto rounded = static_cast<int64_t>(std::llround(value));
    return target >= 0 ? std::min(rounded, target) : std::max(rounded, target);
}

std::vector<double> odometerDigits(int places, double value) {
    if (places <= 0) {
        return {};
    }
    double v = std::isfinite(value) ? std::max(value, 0.0) : 0.0;
    std::vector<double> digits(static_cast<size_t>(places));
    digits[static_cast<size_t>(places - 1)] = std::fmod(v, 10.0);
    double power = 1;
    for (int place = 1; place < places; ++place) {
        power *= 10;
        double below = std::fmod(v, power) / power; // the lower places as a fraction of their range
        double roll = std::max(0.0, (below - 0.9) * 10);
        digits[static_cast<size_t>(places - 1 - place)] = std::floor(std::fmod(v / power, 10.0)) + roll;
    }
    return digits;
}

} // namespace dustmere::MapMotion
