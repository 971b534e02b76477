#pragma once

#include "map/MapPoint.h"
#include "map/TreemapRect.h"

#include <cstdint>
#include <vector>

// Timing curves and paths of the map's animations. Pure functions of the
// progress t, which runs from 0 (start) to 1 (end).
namespace dustmere::MapMotion {

// A zoom as scale and translation: screen = (x · scaleX + translateX, y · scaleY + translateY).
struct ZoomTransform {
    double scaleX = 1;
    double scaleY = 1;
    double translateX = 0;
    double translateY = 0;

    bool operator==(const ZoomTransform&) const = default;
};

// A damped spring that overshoots by about `bounce` and settles exactly on 1
// at t = 1: 0 for t ≤ 0, 1 for t ≥ 1.
double spring(double t, double bounce);
double easeInOutCubic(double t);
// The identity at t = 0, the map of `from` onto `to` at t = 1; the identity
// throughout when `from` has no area.
ZoomTransform zoomTransform(const TreemapRect& from, const TreemapRect& to, double t);
// A quadratic arc that rises `lift` points above the higher end.
MapPoint flyPoint(MapPoint from, MapPoint to, double lift, double t);
// A number counting up to `target` with an ease-out: never past the target.
int64_t countUp(int64_t target, double t);
// The digit wheels of an odometer showing `value` with `places` places, most
// significant first; a place turns while all lower places are in the last
// tenth of their range.
std::vector<double> odometerDigits(int places, double value);

} // namespace dustmere::MapMotion
