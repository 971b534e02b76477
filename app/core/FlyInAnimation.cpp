#include "FlyInAnimation.h"

#include "AppModel.h"


namespace dustmere::app {

namespace {

std::vector<Uuid> flyInIds(const std::vector<FlyIn>& flyIns) {
    std::vector<Uuid> ids;
    ids.reserve(flyIns.size());
    for (const FlyIn& flyIn : flyIns) {
        ids.push_back(flyIn.id);
    }
    return ids;
}

} // namespace

FlyInAnimation::FlyInAnimation(QObject* parent) : OverlayAnimation(parent) {}

FlyInAnimation::~FlyInAnimation() {
    // The layer goes away with its clearing task, which empties the list.
    if (model() && waitingOn_) {
        disconnect(model(), nullptr, this, nullptr);
        model()->clearFlyIns();
    }
}

void FlyInAnimation::modelReplaced() {
    if (model()) {
        connect(model(), &AppModel::flyInsChanged, this, [this] { sync(false); });
    }
    sync(false);
}

void FlyInAnimation::clockReplaced() {
    if (layerStart_) {
        layerStart_ = now();
        clearAt_ = now() + flyin::lifetimeSeconds;
    }
}

void FlyInAnimation::sync(bool throttled) {
    const std::vector<FlyIn> none;
    const std::vector<FlyIn>& flyIns = model() ? model()->flyIns() : none;
    const bool wanted = !flyIns.empty() && !reduceMotion();
    // The clearing task ends when its list changes or the layer goes: either
    // way it empties the list (which brings us back here with nothing).
    if (waitingOn_ && (!wanted || *waitingOn_ != flyInIds(flyIns))) {
        waitingOn_.reset();
        stopWaking();
        if (model() && !flyIns.empty()) {
            model()->clearFlyIns();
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
        stopWaking();
        model()->clearFlyIns();
        return;
    }
    const double t = clock - *layerStart_;
    const bool moving = t < flyin::lastArrival(flyIns);
    // One frame after the last landing clears the last dot.
    if (t != t_ && (!throttled || t - t_ >= frameInterval || !moving)) {
        t_ = t;
        dots_.set(flyin::dotsAt(flyIns, model()->collectorFrame(), t_));
        countFrame();
        emit frameChanged();
    }
    setNeedsFrames(moving);
    wakeAfter(clearAt_ - clock);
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

} // namespace dustmere::app
