#pragma once

#include "AnimationClock.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

class AppModel;

// What the window's animated overlays share: the model they read, the clock
// every frame is computed from (a steady one of their own unless given one),
// the reduce-motion flag, whether they want frames from the display, and a
// wake-up for their next change while they want none.
class OverlayAnimation : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(dustmere::app::AppModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(dustmere::app::AnimationClock* clock READ clock WRITE setClock NOTIFY clockChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool needsFrames READ needsFrames NOTIFY needsFramesChanged)

public:
    AppModel* model() const { return model_; }
    void setModel(AppModel* model);
    AnimationClock* clock() const { return clock_; }
    void setClock(AnimationClock* clock);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool value);
    bool needsFrames() const { return needsFrames_; }

    // A frame of the display: redraws from the clock, at most 60 times a second.
    Q_INVOKABLE void tick() { sync(true); }
    // How many frames have been drawn (the benchmark counts them).
    int framesDrawn() const { return framesDrawn_; }

signals:
    void modelChanged();
    void clockChanged();
    void reduceMotionChanged();
    void needsFramesChanged();

protected:
    explicit OverlayAnimation(QObject* parent = nullptr);

    // At most 60 frames a second, with room for a display's jitter.
    static constexpr double frameInterval = 1.0 / 60 - 0.004;

    // Brings what is drawn up to the clock's time; `throttled` for a frame
    // of the display rather than a change.
    virtual void sync(bool throttled) = 0;
    // A new model (or none): connect to it and take what it shows.
    virtual void modelReplaced() = 0;
    // A new clock: a time of the old one means nothing on it.
    virtual void clockReplaced() {}

    double now() const { return clock_ ? clock_->seconds() : 0; }
    void setNeedsFrames(bool value);
    void countFrame() { ++framesDrawn_; }
    // Syncs again after `seconds` of a steady clock; a manual clock's steps
    // wake the animation instead.
    void wakeAfter(double seconds);
    void stopWaking() { wake_.stop(); }

private:
    QPointer<AppModel> model_;
    SteadyAnimationClock ownClock_;
    QPointer<AnimationClock> clock_;
    bool reduceMotion_ = false;
    bool needsFrames_ = false;
    int framesDrawn_ = 0;
    QTimer wake_;
};

} // namespace dustmere::app
