/*
 * Builds paths from plain geometry, giving an empty path for input that cannot be drawn.
 */
#include "core/ShapePaths.h"

#include <cmath>

namespace dustmere::app {

QPainterPath polygonPath(std::span<const QPointF> points) {
    QPainterPath path;
    if (points.empty()) {
        return path;
    }
    path.moveTo(points.front());
    for (const QPointF& point : points.subspan(1)) {
        path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

QPainterPath diagonalStripesPath(const QRectF& rect, double spacing) {
    QPainterPath path;
    const QRectF r = rect.normalized();
    // The form !(spacing > 0) also rejects NaN. An infinite extent would make the count below
    // infinite and the loop endless.
    if (!(spacing > 0) || !std::isfinite(spacing) || !std::isfinite(r.width()) || !std::isfinite(r.height()) ||
        !std::isfinite(r.left()) || !std::isfinite(r.top())) {
        return path;
    }
    const double start = r.left() - r.height();
    // Counted rather than summed, so a spacing tiny next to x still ends.
    const double count = std::ceil((r.right() - start) / spacing);
    // For a rectangle 100 wide and 20 high at the origin with spacing 10, start is -20 and count
    // is 12, so the lines begin at x = -20 to 90.
    for (double i = 0; i < count; ++i) {
        const double x = start + i * spacing;
        path.moveTo(x, r.bottom());
        path.lineTo(x + r.height(), r.top());
    }
    return path;
}

} // namespace dustmere::app
