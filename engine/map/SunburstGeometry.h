#pragma once

#include "map/MapPoint.h"

#include <span>

namespace dustmere {

struct SunburstSegment;

// Angles are radians from twelve o'clock, growing clockwise on screen: the
// point at angle a and radius r lies at (cx + r·sin a, cy − r·cos a).
namespace SunburstGeometry {

double distance(MapPoint a, MapPoint b);
// In [0, 2π).
double angle(MapPoint point, MapPoint center);
MapPoint point(MapPoint center, double radius, double angle);
// The first segment, in list order, whose ring and angle range hold the point
// (both half-open); none inside the hub, beyond the last ring or in a gap.
const SunburstSegment* hitTest(std::span<const SunburstSegment> segments, MapPoint point, MapPoint center);

} // namespace SunburstGeometry

} // namespace dustmere
