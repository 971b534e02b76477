#include "CelebrationAnimation.h"

#include "AppColors.h"
#include "AppModel.h"
#include "TextTables.h"

#include "base/ByteSize.h"

#include <cmath>

namespace dustmere::app {

namespace {

// At most 60 frames a second, with room for a display's jitter.
constexpr double celebrationFrameInterval = 1.0 / 60 - 0.004;

} // namespace

CelebrationAnimation::CelebrationAnimation(QObject* parent) : QObject(parent) {
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    connect(&wake_, &QTimer::timeout, this, [this] { sync(false); });
    setClock(nullptr);
}

CelebrationAnimation::~CelebrationAnimation() {
    if (model_ && celebration_ && !frozen_) {
        disconnect(model_, nullptr, this, nullptr);
        model_->endCelebration(celebration_->idText());
    }
}

void CelebrationAnimation::setModel(AppModel* model) {
    if (model_ == model) {
        return;
    }
    if (model_) {
        disconnect(model_, nullptr, this, nullptr);
    }
    model_ = model;
    if (model_) {
        connect(model_, &AppModel::celebrationChanged, this, &CelebrationAnimation::takeCelebration);
    }
    emit modelChanged();
    takeCelebration();
}

void CelebrationAnimation::setClock(AnimationClock* clock) {
    AnimationClock* next = clock ? clock : &ownClock_;
    if (clock_ == next) {
        return;
    }
    if (clock_) {
        disconnect(clock_, nullptr, this, nullptr);
    }
    clock_ = next;
    connect(clock_, &AnimationClock::advanced, this, [this] { sync(false); });
    // Times of one clock mean nothing on another: the animation starts again.
    start_ = now();
    emit clockChanged();
    sync(false);
}

void CelebrationAnimation::setReduceMotion(bool value) {
    if (reduceMotion_ != value) {
        reduceMotion_ = value;
        emit reduceMotionChanged();
        sync(false);
    }
}

QVariant CelebrationAnimation::frozenProgress() const { return frozen_ ? QVariant(*frozen_) : QVariant(); }

void CelebrationAnimation::setFrozenProgress(const QVariant& value) {
    bool isNumber = false;
    const double seconds = value.toDouble(&isNumber);
    std::optional<double> next = value.isValid() && !value.isNull() && isNumber && std::isfinite(seconds)
                                     ? std::optional(seconds)
                                     : std::nullopt;
    if (frozen_ != next) {
        frozen_ = next;
        emit frozenProgressChanged();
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

void CelebrationAnimation::tick() { sync(true); }

void CelebrationAnimation::takeCelebration() {
    std::optional<Celebration> next = model_ ? model_->celebration() : std::nullopt;
    if (next == celebration_) {
        return;
    }
    // A new celebration, even one replacing a shown one, starts from the beginning.
    if (!next || !celebration_ || next->id != celebration_->id) {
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
        wake_.stop();
        dust_.clear();
        return;
    }
    const double elapsed = now() - start_;
    if (!frozen_ && elapsed >= celebration::lifetimeSeconds) {
        setNeedsFrames(false);
        wake_.stop();
        if (model_) {
            model_->endCelebration(celebration_->idText());
        }
        return;
    }
    const bool moving = !frozen_ && !reduceMotion_ && celebration::movesAt(elapsed);
    const celebration::Frame next = frozen_       ? celebration::frameAt(*frozen_, celebration_->freed, false)
                                    : reduceMotion_ ? celebration::settledFrame(celebration_->freed)
                                                    : celebration::frameAt(elapsed, celebration_->freed, true);
    const bool tooSoon = throttled && drawnOnce_ && next.t - frame_.t < celebrationFrameInterval;
    if (!drawnOnce_ || (next != frame_ && !tooSoon)) {
        frame_ = next;
        odometer_ = odometerColumns(frame_.amount, celebration_->freed, written_, separator_);
        placeSweep();
        drawnOnce_ = true;
        ++framesDrawn_;
        emit frameChanged();
    }
    setNeedsFrames(moving);
    if (frozen_) {
        wake_.stop();
    } else {
        wakeAt(reduceMotion_ || elapsed >= celebration::fadeSeconds ? celebration::lifetimeSeconds
                                                                     : celebration::fadeSeconds);
    }
}

void CelebrationAnimation::setNeedsFrames(bool value) {
    if (needsFrames_ != value) {
        needsFrames_ = value;
        emit needsFramesChanged();
    }
}

void CelebrationAnimation::wakeAt(double seconds) {
    if (clock_->isManual()) {
        return; // its steps wake us
    }
    const double wait = start_ + seconds - now();
    wake_.start(std::max(0, static_cast<int>(std::ceil(wait * 1000))));
}

} // namespace dustmere::app
