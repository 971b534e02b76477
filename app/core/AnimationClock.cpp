/*
 * Supplies the two time sources: one converts elapsed nanoseconds to seconds, the other moves only
 * through setSeconds.
 */
#include "AnimationClock.h"

#include <cmath>

namespace dustmere::app {

SteadyAnimationClock::SteadyAnimationClock(QObject* parent) : AnimationClock(parent) { timer_.start(); }

double SteadyAnimationClock::seconds() const { return static_cast<double>(timer_.nsecsElapsed()) / 1e9; }

void ManualAnimationClock::setSeconds(double seconds) {
    // Infinity, once stored, would block every later step; an equal time wakes nobody.
    if (!std::isfinite(seconds) || seconds <= seconds_) {
        return;
    }
    seconds_ = seconds;
    emit advanced();
}

} // namespace dustmere::app
