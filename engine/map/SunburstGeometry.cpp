#include "map/SunburstGeometry.h"

#include "map/SunburstSegment.h"

#include <cmath>
#include <numbers>

namespace dustmere::SunburstGeometry {

double distance(MapPoint a, MapPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

double angle(MapPoint point, MapPoint center) {
    constexpr double fullTurn = 2 * std::numbers::pi;
    double a = std::atan2(point.x - center.x, -(point.y - center.y));
    if (a < 0) {
        a += fullTurn;
    }
    // A tiny negative angle plus a full turn can round up to exactly 2π, which
    // no segment holds; it is twelve o'clock.
    return a < fullTurn ? a : 0;
}

MapPoint point(MapPoint center, double radius, double angle) {
    return {center.x + radius * std::sin(angle), center.y - radius * std::cos(angle)};
}

const SunburstSegment* hitTest(std::span<const SunburstSegment> segments, MapPoint at, MapPoint center) {
    double r = distance(at, center);
    double theta = angle(at, center);
    for (const SunburstSegment& segment : segments) {
        if (segment.contains(theta, r)) {
            return &segment;
        }
    }
    return nullptr;
}

} // namespace dustmere::SunburstGeometry
