/*
 * Keeps an animated overlay in step with its model, clock and settings. The clock's advances, the
 * wake-up timer and changed settings all end in the subclass's sync(false), while a display frame
 * calls it throttled.
 */
#include "OverlayAnimation.h"

#include "AppModel.h"

#include <algorithm>
#include <cmath>

namespace dustmere::app {

OverlayAnimation::OverlayAnimation(QObject* parent) : QObject(parent), clock_(&ownClock_) {
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    connect(&wake_, &QTimer::timeout, this, [this] { sync(false); });
    connect(clock_, &AnimationClock::advanced, this, [this] { sync(false); });
}

void OverlayAnimation::setModel(AppModel* model) {
    if (model_ == model) {
        return;
    }
    if (model_) {
        disconnect(model_, nullptr, this, nullptr);
    }
    model_ = model;
    emit modelChanged();
    modelReplaced();
}

void OverlayAnimation::setClock(AnimationClock* clock) {
    AnimationClock* next = clock ? clock : &ownClock_;
    if (clock_ == next) {
        return;
    }
    // The clock is held weakly, so it may already be gone here.
    if (clock_) {
        disconnect(clock_, nullptr, this, nullptr);
    }
    clock_ = next;
    connect(clock_, &AnimationClock::advanced, this, [this] { sync(false); });
    // The subclass drops its times of the old clock before the sync below reads the new one.
    clockReplaced();
    emit clockChanged();
    sync(false);
}

void OverlayAnimation::setReduceMotion(bool value) {
    if (reduceMotion_ != value) {
        reduceMotion_ = value;
        emit reduceMotionChanged();
        sync(false);
    }
}

void OverlayAnimation::setNeedsFrames(bool value) {
    if (needsFrames_ != value) {
        needsFrames_ = value;
        emit needsFramesChanged();
    }
}

void OverlayAnimation::wakeAfter(double seconds) {
    if (!clock_ || clock_->isManual()) {
        return; // its steps wake us
    }
    // Rounded up so the timer is not set short of the change: 0.0104 s becomes 11 ms. A moment
    // already past gives 0.
    wake_.start(std::max(0, static_cast<int>(std::ceil(seconds * 1000))));
}

} // namespace dustmere::app
