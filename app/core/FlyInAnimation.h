#pragma once

#include "AnimationClock.h"
#include "FlyInGeometry.h"

#include "base/Uuid.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace dustmere::app {

class AppModel;

// The Collector fly-ins' clock and clearing: while the model's list holds
// fly-ins (and motion is allowed) the layer is shown on a clock started when
// it appeared, asks for frames until the last dot lands, and empties the
// list 1.3 s after it last changed. A list that changes while it waits is
// emptied at once; under reduce motion nothing is drawn and nothing emptied.
class FlyInAnimation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dustmere::app::AppModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(dustmere::app::AnimationClock* clock READ clock WRITE setClock NOTIFY clockChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(double t READ t NOTIFY frameChanged)
    Q_PROPERTY(bool needsFrames READ needsFrames NOTIFY needsFramesChanged)
    // The dots of this frame, in the window's root coordinates.
    Q_PROPERTY(dustmere::app::OverlayDots* dots READ dotModel CONSTANT)

public:
    explicit FlyInAnimation(QObject* parent = nullptr);
    ~FlyInAnimation() override;

    AppModel* model() const { return model_; }
    void setModel(AppModel* model);
    AnimationClock* clock() const { return clock_; }
    void setClock(AnimationClock* clock);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool value);

    bool shown() const { return layerStart_.has_value(); }
    double t() const { return t_; }
    bool needsFrames() const { return needsFrames_; }
    const std::vector<OverlayDot>& dots() const { return dots_.dots(); }
    OverlayDots* dotModel() { return &dots_; }

    Q_INVOKABLE void tick();
    int framesDrawn() const { return framesDrawn_; }

signals:
    void modelChanged();
    void clockChanged();
    void reduceMotionChanged();
    void shownChanged();
    void frameChanged();
    void needsFramesChanged();

private:
    void sync(bool throttled);
    void hideLayer();
    void setNeedsFrames(bool value);
    double now() const { return clock_ ? clock_->seconds() : 0; }

    QPointer<AppModel> model_;
    QPointer<AnimationClock> clock_;
    SteadyAnimationClock ownClock_;
    bool reduceMotion_ = false;
    std::optional<double> layerStart_;
    // The clearing task: the list it waits on and when it empties it.
    std::optional<std::vector<Uuid>> waitingOn_;
    double clearAt_ = 0;
    double t_ = 0;
    bool needsFrames_ = false;
    int framesDrawn_ = 0;
    QTimer wake_;
    OverlayDots dots_;
};

} // namespace dustmere::app
