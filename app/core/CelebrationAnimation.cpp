/*
 * Plays the sweep from a clock: it takes the model's celebration, works out the frame for its age
 * and signals what changed. A new celebration or frozen moment ends in sync(), which picks the
 * frame, asks for more frames or sets a wake-up, and ends the celebration when its time is over. A
 * new area only places the broom and the dust again, because the frame itself does not depend on
 * size.
 */
#include "CelebrationAnimation.h"

#include "AppColors.h"
#include "AppModel.h"
#include "TextTables.h"

#include "base/ByteSize.h"

#include <cmath>

namespace dustmere::app {

CelebrationAnimation::CelebrationAnimation(QObject* parent) : OverlayAnimation(parent) {}

CelebrationAnimation::~CelebrationAnimation() {
    if (model() && celebration_ && !frozen_) {
        // Disconnects first, so a change signal sent while the celebration ends cannot call
        // takeCelebration() on an object being destroyed.
        disconnect(model(), nullptr, this, nullptr);
        model()->endCelebration(celebration_->idText());
    }
}

void CelebrationAnimation::modelReplaced() {
    if (model()) {
        connect(model(), &AppModel::celebrationChanged, this, &CelebrationAnimation::takeCelebration);
    }
    // The signal reports later changes only, so a celebration already there is picked up here;
    // without a model this clears the shown one.
    takeCelebration();
}

QVariant CelebrationAnimation::frozenProgress() const { return frozen_ ? QVariant(*frozen_) : QVariant(); }

void CelebrationAnimation::setFrozenProgress(const QVariant& value) {
    bool isNumber = false;
    const double seconds = value.toDouble(&isNumber);
    // A numeric text such as "1.5" freezes at 1.5 s; an invalid, null, non-numeric or infinite
    // value unfreezes.
    std::optional<double> next = value.isValid() && !value.isNull() && isNumber && std::isfinite(seconds)
                                     ? std::optional(seconds)
                                     : std::nullopt;
    if (frozen_ != next) {
        frozen_ = next;
        emit frozenProgressChanged();
        // Freezing leaves start_ alone, so unfreezing a celebration already older than 3.6 s ends
        // it at once.
        sync(false);
    }
}

void CelebrationAnimation::setArea(const QSizeF& area) {
    if (area_ != area) {
        area_ = area;
        emit areaChanged();
        placeSweep();
        emit frameChanged();
    }
}

void CelebrationAnimation::placeSweep() {
    broom_ = celebration::broomPose(frame_.sweep, area_);
    if (!sweeping()) {
        dust_.clear();
        return;
    }
    std::vector<OverlayDot> dots;
    QColor color = AppColors::dust();
    for (const celebration::DustParticle& particle :
         celebration::dustParticles(seed(), frame_.t, celebration::dustOrigin(frame_.sweep, area_))) {
        color.setAlphaF(static_cast<float>(particle.opacity));
        dots.push_back({particle.centre, particle.radius, color});
    }
    dust_.set(dots);
}

QVariantList CelebrationAnimation::digitPositions() const {
    QVariantList positions;
    positions.reserve(static_cast<qsizetype>(odometer_.positions.size()));
    for (const double position : odometer_.positions) {
        positions.append(position);
    }
    return positions;
}

QString CelebrationAnimation::sweptLine() const {
    return localizedText("swept to the Trash · %lld items", {int64_t{count()}});
}

void CelebrationAnimation::takeCelebration() {
    std::optional<Celebration> next = model() ? model()->celebration() : std::nullopt;
    if (next == celebration_) {
        return;
    }
    // A new celebration, even one replacing a shown one, starts from the beginning.
    if (!next || !celebration_ || next->id != celebration_->id) {
        // The same id with another amount or caption keeps its start time and is not replayed.
        start_ = now();
        drawnOnce_ = false;
    }
    celebration_ = std::move(next);
    written_ = celebration_ ? ByteSize::string(celebration_->freed) : std::string();
    separator_ = ByteSize::decimalSeparator();
    emit celebrationChanged();
    sync(false);
}

void CelebrationAnimation::sync(bool throttled) {
    if (!celebration_) {
        setNeedsFrames(false);
        stopWaking();
        dust_.clear();
        return;
    }
    const double elapsed = now() - start_;
    // Checked before a frame is computed. Frames and wake-ups stop first and nothing follows the
    // call, in case ending the celebration leads straight back into takeCelebration().
    if (!frozen_ && elapsed >= celebration::lifetimeSeconds) {
        setNeedsFrames(false);
        stopWaking();
        if (model()) {
            model()->endCelebration(celebration_->idText());
        }
        return;
    }
    const bool moving = !frozen_ && !reduceMotion() && celebration::movesAt(elapsed);
    // A frozen moment wins over reduced motion. Frozen at 0.9 s, the counter is at progress (0.9 -
    // 0.2) / 1.4 = 0.5.
    const celebration::Frame next = frozen_       ? celebration::frameAt(*frozen_, celebration_->freed, false)
                                    : reduceMotion() ? celebration::settledFrame(celebration_->freed)
                                                    : celebration::frameAt(elapsed, celebration_->freed, true);
    // Only a throttled call can be too soon; the first frame of a celebration is drawn regardless.
    const bool tooSoon = throttled && drawnOnce_ && next.t - frame_.t < frameInterval;
    if (!drawnOnce_ || (next != frame_ && !tooSoon)) {
        // placeSweep() and the odometer read frame_, so it is set first, and the signal goes out
        // once all values belong to the same moment.
        frame_ = next;
        odometer_ = odometerColumns(frame_.amount, celebration_->freed, written_, separator_);
        placeSweep();
        drawnOnce_ = true;
        countFrame();
        emit frameChanged();
    }
    setNeedsFrames(moving);
    if (frozen_) {
        stopWaking();
    } else {
        // No frames are asked for while the card rests, so a wake-up has to start the fade: at 2.0
        // s it is set 1.1 s ahead. Reduced motion has no fade and waits for the end at 3.6 s.
        wakeAt(reduceMotion() || elapsed >= celebration::fadeSeconds ? celebration::lifetimeSeconds
                                                                     : celebration::fadeSeconds);
    }
}

} // namespace dustmere::app
