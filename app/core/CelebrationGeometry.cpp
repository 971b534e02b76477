/*
 * Computes the timing, positions and outline of the sweep from plain arguments, keeping nothing
 * between calls. The frame's sweep progress feeds both the broom's pose and the dust's origin,
 * which share one horizontal formula, so the dust stays under the broom. The particles then spread
 * from that origin with values drawn from the seed.
 */
#include "CelebrationGeometry.h"

#include "SplitMix64.h"

#include "map/MapMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dustmere::app::celebration {

Frame frameAt(double t, int64_t freed, bool motion) {
    // NaN would pass through the clamps into every value, so a non-finite time counts as the
    // start.
    if (!std::isfinite(t)) {
        t = 0;
    }
    Frame frame;
    frame.t = t;
    frame.sweep = std::clamp(t / sweepSeconds, 0.0, 1.0);
    // Full until 3.1 s, then down to nothing over half a second: 3.35 s gives 2 * 0.25 = 0.5.
    frame.fade = t <= fadeSeconds ? 1.0 : std::max(0.0, 2 * (lifetimeSeconds - t));
    // The count waits 0.2 s and is complete at 1.6 s, when the dust ends.
    frame.amount = MapMotion::countUp(freed, std::clamp((t - 0.2) / 1.4, 0.0, 1.0));
    frame.motion = motion;
    if (motion) {
        // The spring's input runs from 0 to 1 in the first half second.
        frame.cardScale = 0.92 + 0.08 * MapMotion::spring(std::min(2 * t, 1.0), 0.12);
        // After crossing, the broom fades within a third of a second: 1.2 s gives 0.7.
        frame.broomOpacity = frame.sweep < 1 ? 1.0 : std::max(0.0, 1 - 3 * (t - sweepSeconds));
    }
    return frame;
}

Frame settledFrame(int64_t freed) {
    // t stays 0, so successive still frames compare equal and cause no redraw.
    Frame frame;
    frame.sweep = 1;
    frame.amount = freed;
    return frame;
}

bool movesAt(double t) { return t < dustSeconds || (t >= fadeSeconds && t < lifetimeSeconds); }

BroomPose broomPose(double p, QSizeF area) {
    // Goes from 15% to 85% of the width in an arc. Halfway, it is centred, 14 above the middle,
    // and turned 30 * -1 - 18 = -48 degrees.
    return {QPointF(area.width() * (0.15 + 0.7 * p), area.height() / 2 + 10 - 24 * std::sin(std::numbers::pi * p)),
            30 * std::sin(3 * std::numbers::pi * p) - 18};
}

QPointF dustOrigin(double p, QSizeF area) {
    return {area.width() * (0.15 + 0.7 * p), area.height() / 2 + 34};
}

std::vector<DustParticle> dustParticles(uint64_t seed, double t, QPointF origin) {
    std::vector<DustParticle> particles;
    if (!(t < dustSeconds)) {
        return particles;
    }
    particles.reserve(particleCount);
    SplitMix64 random(seed);
    for (int i = 0; i < particleCount; ++i) {
        const double delay = 0.9 * random.unit();
        const double age = t - delay;
        if (!(age > 0 && age < 0.8)) {
            continue;
        }
        // Up to 1.1 radians either side of straight up, as y grows downwards.
        const double angle = (random.unit() - 0.5) * 2.2 - std::numbers::pi / 2;
        const double speed = 50 + 110 * random.unit();
        // Falls from 1 to 0 over 0.8 s and scales both size and opacity: at age 0.4 the opacity is
        // 0.375.
        const double life = 1 - age / 0.8;
        const double radius = (1.5 + 2.5 * random.unit()) * life;
        const double startX = origin.x() - 380 * delay;
        particles.push_back({QPointF(startX + std::cos(angle) * speed * age,
                                     origin.y() + std::sin(angle) * speed * age + 160 * age * age),
                             radius, 0.75 * life, delay});
    }
    return particles;
}

uint64_t dustSeed(const Uuid& id) {
    uint64_t seed = 0;
    for (int i = 7; i >= 0; --i) {
        // Byte 7 goes in first, which leaves byte 0 in the lowest bits whatever the machine's byte
        // order.
        seed = (seed << 8) | id.bytes()[static_cast<size_t>(i)];
    }
    return seed;
}

QPainterPath broomPath(const QRectF& rect) {
    // Points are fractions of the rectangle, so the outline stretches with it.
    const auto at = [&](double a, double b) { return QPointF(rect.x() + a * rect.width(), rect.y() + b * rect.height()); };
    QPainterPath path;
    // The handle and the binding round it.
    path.moveTo(at(0.92, 0.06));
    path.lineTo(at(0.5, 0.5));
    path.moveTo(at(0.42, 0.44));
    path.lineTo(at(0.58, 0.6));
    // The head, then two bristles across it.
    path.moveTo(at(0.42, 0.44));
    path.quadTo(at(0.18, 0.52), at(0.06, 0.8));
    path.lineTo(at(0.22, 0.95));
    path.quadTo(at(0.5, 0.85), at(0.58, 0.6));
    path.moveTo(at(0.38, 0.58));
    path.lineTo(at(0.15, 0.86));
    path.moveTo(at(0.46, 0.64));
    path.lineTo(at(0.3, 0.92));
    return path;
}

} // namespace dustmere::app::celebration
