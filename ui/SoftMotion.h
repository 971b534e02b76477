#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

namespace korvel {

struct SoftSpring {
    double response = 0.4;
    double dampingFraction = 0.86;

    // The first time, from the response upward in 0.01 s steps, at which the
    // envelope has fallen to 0.002; gives up at 3 s.
    double settlingDuration() const;
    // The spring's motion from 0 to 1 over its settling duration, overshoot
    // included (a plain ease-out once more than 32 distinct springs are in use).
    QEasingCurve easingCurve() const;

    bool operator==(const SoftSpring&) const = default;
};

enum class SoftMotionRole { appear, dismiss, selection, hover, press, pop };
inline constexpr std::array<SoftMotionRole, 6> allMotionRoles{
    SoftMotionRole::appear, SoftMotionRole::dismiss, SoftMotionRole::selection,
    SoftMotionRole::hover, SoftMotionRole::press, SoftMotionRole::pop};
std::optional<SoftMotionRole> motionRoleFromString(const QString& raw);

struct SoftMotionCurve {
    enum class Kind { spring, easeOut, easeInOut };
    Kind kind = Kind::spring;
    SoftSpring spring{0, 0}; // only for springs
    double duration = 0;     // only for the eases

    static SoftMotionCurve springOf(SoftSpring s) { return {Kind::spring, s, 0}; }
    static SoftMotionCurve easeOut(double d) { return {Kind::easeOut, {0, 0}, d}; }
    static SoftMotionCurve easeInOut(double d) { return {Kind::easeInOut, {0, 0}, d}; }

    bool operator==(const SoftMotionCurve&) const = default;
};

// A curve as Qt Quick animates it: a duration and an easing curve.
struct SoftAnimation {
    Q_GADGET
    QML_VALUE_TYPE(softAnimation)
    Q_PROPERTY(int duration MEMBER duration)
    Q_PROPERTY(QEasingCurve easing MEMBER easing)

public:
    int duration = 0; // milliseconds
    QEasingCurve easing;

    static SoftAnimation from(const SoftMotionCurve& curve);
};

} // namespace korvel
