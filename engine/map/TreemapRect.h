#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace dustmere {

// A rectangle of the map in points, y growing downwards. Its sides are never
// negative: the constructor stores a negative side, or one that is not a number,
// as 0.
struct TreemapRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    constexpr TreemapRect() = default;
    constexpr TreemapRect(double x, double y, double width, double height)
        : x(x), y(y), width(side(width)), height(side(height)) {}

    static constexpr TreemapRect zero() { return {}; }

    constexpr double maxX() const { return x + width; }
    constexpr double maxY() const { return y + height; }
    constexpr double area() const { return width * height; }
    constexpr double shortSide() const { return std::min(width, height); }
    constexpr double aspectRatio() const {
        return shortSide() > 0 ? std::max(width, height) / shortSide() : std::numeric_limits<double>::infinity();
    }
    // Half-open: a point on the right or bottom edge belongs to the neighbour.
    constexpr bool contains(double px, double py) const { return px >= x && px < maxX() && py >= y && py < maxY(); }
    constexpr TreemapRect inset(double top, double left, double bottom, double right) const {
        return {x + left, y + top, width - left - right, height - top - bottom};
    }
    constexpr TreemapRect inset(double by) const { return inset(by, by, by, by); }

    bool operator==(const TreemapRect&) const = default;

private:
    static constexpr double side(double value) { return value >= 0 ? value : 0; } // NaN fails the test too
};

} // namespace dustmere
