#include "FlyInAnimation.h"

#include "AppModel.h"

#include <algorithm>
#include <cmath>

namespace dustmere::app {

namespace {

constexpr double flyInFrameInterval = 1.0 / 60 - 0.004;

std::vector<Uuid> flyInIds(const std::vector<FlyIn>& flyIns) {
    std::vector<Uuid> ids;
    ids.reserve(flyIns.size());
    for (const FlyIn& flyIn : flyIns) {
        ids.push_back(flyIn.id);
    }
    return ids;
}

} // namespace

FlyInAnimation::FlyInAnimation(QObject* parent) : QObject(parent) {
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    connect(&wake_, &QTimer::timeout, this, [this] { sync(false); });
    setClock(nullptr);
}

FlyInAnimation::~FlyInAnimation() {
    // The layer goes away with its clearing task, which empties the list.
    if (model_ && waitingOn_) {
        disconnect(model_, nullptr, this, nullptr);
        model_->clearFlyIns();
    }
}

void FlyInAnimation::setModel(AppModel* model) {
    if (model_ == model) {
        return;
    }
    if (model_) {
        disconnect(model_, nullptr, this, nullptr);
    }
    model_ = model;
    if (model_) {
        connect(model_, &AppModel::flyInsChanged, this, [this] { sync(false); });
    }
    emit modelChanged();
    sync(false);
}

void FlyInAnimation::setClock(AnimationClock* clock) {
    AnimationClock* next = clock ? clock : &ownClock_;
    if (clock_ == next) {
        return;
    }
    if (clock_) {
        disconnect(clock_, nullptr, this, nullptr);
    }
    clock_ = next;
    connect(clock_, &AnimationClock::advanced, this, [this] { sync(false); });
    // A time of the old clock means nothing on the new one: a shown layer
    // starts again.
    if (layerStart_) {
        layerStart_ = now();
        clearAt_ = now() + flyin::lifetimeSeconds;
    }
    emit clockChanged();
    sync(false);
}

void FlyInAnimation::setReduceMotion(bool value) {
    if (reduceMotion_ != value) {
        reduceMotion_ = value;
        emit reduceMotionChanged();
        sync(false);
    }
}

void FlyInAnimation::tick() { sync(true); }

void FlyInAnimation::sync(bool throttled) {
    const std::vector<FlyIn> none;
    const std::vector<FlyIn>& flyIns = model_ ? model_->flyIns() : none;
    const bool wanted = !flyIns.empty() && !reduceMotion_;
    // The clearing task ends when its list changes or the layer goes: either
    // way it empties the list (which brings us back here with nothing).
    if (waitingOn_ && (!wanted || *waitingOn_ != flyInIds(flyIns))) {
        waitingOn_.reset();
        wake_.stop();
        if (model_ && !flyIns.empty()) {
            model_->clearFlyIns();
            return;
        }
    }
    if (!wanted) {
        hideLayer();
        return;
    }
    const double clock = now();
    if (!layerStart_) {
        layerStart_ = clock;
        t_ = 0;
        dots_.set({});
        emit shownChanged();
    }
    if (!waitingOn_) {
        waitingOn_ = flyInIds(flyIns);
        clearAt_ = clock + flyin::lifetimeSeconds;
    }
    if (clock >= clearAt_) {
        waitingOn_.reset();
        wake_.stop();
        model_->clearFlyIns();
        return;
    }
    const double t = clock - *layerStart_;
    const bool moving = t < flyin::lastArrival(flyIns);
    // One frame after the last landing clears the last dot.
    if (t != t_ && (!throttled || t - t_ >= flyInFrameInterval || !moving)) {
        t_ = t;
        dots_.set(flyin::dotsAt(flyIns, model_->collectorFrame(), t_));
        ++framesDrawn_;
        emit frameChanged();
    }
    setNeedsFrames(moving);
    if (!clock_->isManual()) {
        wake_.start(std::max(0, static_cast<int>(std::ceil((clearAt_ - clock) * 1000))));
    }
}

void FlyInAnimation::hideLayer() {
    setNeedsFrames(false);
    if (layerStart_) {
        layerStart_.reset();
        t_ = 0;
        dots_.clear();
        emit shownChanged();
        emit frameChanged();
    }
}

void FlyInAnimation::setNeedsFrames(bool value) {
    if (needsFrames_ != value) {
        needsFrames_ = value;
        emit needsFramesChanged();
    }
}

} // namespace dustmere::app
