#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

// Monotonic seconds for the window's animated overlays. An overlay computes
// every frame from this clock alone, so a test or the snapshot tool can stand
// one in that only moves when it is told to.
class AnimationClock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A clock is a steady or a manual one")

public:
    using QObject::QObject;

    virtual double seconds() const = 0;
    // A manual clock never moves by itself: whoever waits on it is woken by
    // `advanced`, not by a timer.
    virtual bool isManual() const = 0;

signals:
    void advanced();
};

// The real time, from a QElapsedTimer started with the clock.
class SteadyAnimationClock : public AnimationClock {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit SteadyAnimationClock(QObject* parent = nullptr);
    double seconds() const override;
    bool isManual() const override { return false; }

private:
    QElapsedTimer timer_;
};

// A clock that reads what it was set to: tests step it, the snapshot tool
// and the benchmark set it frame by frame.
class ManualAnimationClock : public AnimationClock {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double now READ seconds WRITE setSeconds NOTIFY advanced)

public:
    using AnimationClock::AnimationClock;
    double seconds() const override { return seconds_; }
    bool isManual() const override { return true; }

    // Never backwards: a monotonic clock does not run back.
    void setSeconds(double seconds);
    Q_INVOKABLE void advance(double seconds) { setSeconds(seconds_ + seconds); }

private:
    double seconds_ = 0;
};

} // namespace dustmere::app
