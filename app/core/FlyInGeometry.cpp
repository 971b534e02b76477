/*
 * Computes the flying dots from the fly-ins, the tray's frame and a time, keeping nothing between
 * calls. dotsAt and lastArrival both take their numbers from dotCount, so the frames asked for
 * match the dots drawn.
 */
#include "FlyInGeometry.h"

#include "map/MapMotion.h"

#include <algorithm>
#include <cmath>

namespace dustmere::app::flyin {

namespace {

// Further than any screen reaches: a start out there is a fault upstream.
constexpr double farthestCoordinate = 1e6;

bool isPlausiblePoint(QPointF point) {
    return std::isfinite(point.x()) && std::isfinite(point.y()) && std::abs(point.x()) < farthestCoordinate &&
           std::abs(point.y()) < farthestCoordinate;
}

} // namespace

QPointF endPoint(const QRectF& tray) { return {tray.x() + tray.width() / 2, tray.y() + 18}; }

int dotCount(const FlyIn& flyIn) {
    // A negative count becomes 0.
    return isPlausiblePoint(flyIn.start) ? std::clamp(flyIn.count, 0, maxDots) : 0;
}

std::vector<OverlayDot> dotsAt(const std::vector<FlyIn>& flyIns, const QRectF& tray, double t) {
    std::vector<OverlayDot> dots;
    const QPointF end = endPoint(tray);
    if (!std::isfinite(t) || !isPlausiblePoint(end)) {
        return dots;
    }
    for (const FlyIn& flyIn : flyIns) {
        QColor color = flyIn.color;
        color.setAlphaF(static_cast<float>(color.alphaF() * 0.9));
        const int count = dotCount(flyIn);
        for (int i = 0; i < count; ++i) {
            // Dot i leaves i * 0.05 s after the first. At t = 0.2 dot 3 has local = 0.05 / 0.75,
            // about 0.07, and is drawn; dot 4 is at 0 and still waits.
            const double local = (t - dotGap * i) / flightSeconds;
            if (!(local > 0 && local < 1)) {
                continue;
            }
            const double e = MapMotion::easeInOutCubic(local);
            const double lift = 90 + 25 * (i % 3);
            const MapPoint at = MapMotion::flyPoint({flyIn.start.x(), flyIn.start.y()}, {end.x(), end.y()}, lift, e);
            // The size shrinks from 5 to 2.5 on the way.
            dots.push_back({QPointF(at.x, at.y), 5 * (1 - 0.5 * e), color});
        }
    }
    return dots;
}

double lastArrival(const std::vector<FlyIn>& flyIns) {
    int most = 0;
    for (const FlyIn& flyIn : flyIns) {
        most = std::max(most, dotCount(flyIn));
    }
    // Twelve dots give 0.05 * 11 + 0.75 = 1.3 s, exactly lifetimeSeconds; raising maxDots or a
    // duration means raising that too.
    return most == 0 ? 0 : dotGap * (most - 1) + flightSeconds;
}

} // namespace dustmere::app::flyin
