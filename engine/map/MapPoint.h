#pragma once

namespace dustmere {

// A point of the map canvas, in points, y growing downwards.
struct MapPoint {
    double x = 0;
    double y = 0;

    bool operator==(const MapPoint&) const = default;
};

} // namespace dustmere
