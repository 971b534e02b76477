/*
 * Turns springs and eases into the duration and QEasingCurve that Qt Quick animates with.
 * SoftAnimation::from takes a curve; for a spring it finds the settling time and asks for an
 * easing, which registers the spring in a shared table and returns the function bound to that
 * entry. Qt later calls this function with a progress from 0 to 1, which is scaled back to seconds
 * to evaluate the spring. The table is filled under a lock and entries are never released.
 */
#include "SoftMotion.h"

#include <QPointF>

#include <array>
#include <cmath>
#include <mutex>
#include <utility>
#include <numbers>

namespace korvel {

namespace {

// Position of a spring released at 0 towards 1, at time t.
double springPosition(double omega, double zeta, double t) {
    // Below 1 the spring oscillates around its target. At exactly 1 `damped` would be 0 and the
    // division below would fail, so 1 and above use the critically damped formula, which never
    // overshoots.
    if (zeta < 1) {
        const double damped = omega * std::sqrt(1 - zeta * zeta);
        return 1 - std::exp(-zeta * omega * t)
            * (std::cos(damped * t) + zeta * omega / damped * std::sin(damped * t));
    }
    return 1 - std::exp(-omega * t) * (1 + omega * t);
}

// The two points are the control points; the curve itself runs from (0, 0) to (1, 1), as an easing
// must.
QEasingCurve cubicBezier(double x1, double y1, double x2, double y2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

// Qt takes a custom easing as a plain function pointer, so each distinct
// spring gets a slot of its own; the design uses a handful of springs.
struct SpringSlot {
    // In radians per second; the duration below is in seconds.
    double omega = 0;
    double zeta = 0;
    double duration = 0;
};
constexpr std::size_t springSlotCount = 32;
std::array<SpringSlot, springSlotCount> springSlots;
std::array<SoftSpring, springSlotCount> slotSprings;
std::size_t springSlotsUsed = 0;
std::mutex springSlotLock; // guards the three above; a slot never changes once filled

template <std::size_t I> qreal springEase(qreal progress) {
    const SpringSlot& slot = springSlots[I];
    // At the settling time the spring is still slightly off its target, so the end is pinned to
    // exactly 1. The slot is read without the lock, which relies on it being filled before its
    // function is handed out.
    return progress >= 1 ? 1.0 : springPosition(slot.omega, slot.zeta, progress * slot.duration);
}

template <std::size_t... I>
constexpr std::array<QEasingCurve::EasingFunction, sizeof...(I)> springEases(std::index_sequence<I...>) {
    // Entry i is the function that reads slot i, so one index serves the functions and both
    // arrays.
    return {&springEase<I>...};
}
constexpr auto springEaseFunctions = springEases(std::make_index_sequence<springSlotCount>());

QEasingCurve::EasingFunction springEasingFunction(const SoftSpring& spring) {
    std::lock_guard guard(springSlotLock);
    for (std::size_t i = 0; i < springSlotsUsed; ++i) {
        // Compared exactly, so equal springs share a slot, while one differing in the last digit
        // takes another.
        if (slotSprings[i] == spring) {
            return springEaseFunctions[i];
        }
    }
    if (springSlotsUsed == springSlotCount) {
        return nullptr;
    }
    const std::size_t i = springSlotsUsed++;
    slotSprings[i] = spring;
    springSlots[i] = {2 * std::numbers::pi / spring.response, spring.dampingFraction,
                      spring.settlingDuration()};
    return springEaseFunctions[i];
}

} // namespace

double SoftSpring::settlingDuration() const {
    const double omega = 2 * std::numbers::pi / response;
    // The search begins at the response, so no spring settles sooner than that. The hover spring
    // (0.35, 0.75) has an envelope of about exp(-13.46 t), which first drops to 0.002 at 0.462 s;
    // stepping from 0.35 therefore gives 0.47.
    double t = response;
    while (t < 3) {
        const double envelope = dampingFraction < 1
            ? std::exp(-dampingFraction * omega * t)
            : (omega * t + 1) * std::exp(-omega * t);
        if (envelope <= 0.002) {
            break;
        }
        t += 0.01;
    }
    return t;
}

QEasingCurve SoftSpring::easingCurve() const {
    const auto function = springEasingFunction(*this);
    if (!function) {
        return QEasingCurve(QEasingCurve::OutCubic);
    }
    QEasingCurve curve;
    curve.setCustomType(function);
    return curve;
}

std::optional<SoftMotionRole> motionRoleFromString(const QString& raw) {
    static const std::array<const char*, 6> names{"appear", "dismiss", "selection", "hover", "press", "pop"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (raw == QLatin1String(names[i])) {
            // Relies on the names standing in the same order as allMotionRoles; a new role must go
            // at the same position in both.
            return allMotionRoles[i];
        }
    }
    return std::nullopt;
}

SoftAnimation SoftAnimation::from(const SoftMotionCurve& curve) {
    switch (curve.kind) {
    case SoftMotionCurve::Kind::spring:
        // Rounded rather than cut off, because adding up steps of 0.01 can land just below a whole
        // millisecond.
        return {int(std::lround(curve.spring.settlingDuration() * 1000)), curve.spring.easingCurve()};
    case SoftMotionCurve::Kind::easeOut:
        return {int(std::lround(curve.duration * 1000)), cubicBezier(0, 0, 0.58, 1)};
    case SoftMotionCurve::Kind::easeInOut:
        return {int(std::lround(curve.duration * 1000)), cubicBezier(0.42, 0, 0.58, 1)};
    }
    // For a kind outside the enum: no duration and Qt's default linear easing.
    return {};
}

} // namespace korvel
