#pragma once

#include "AnimationClock.h"
#include "Celebration.h"
#include "CelebrationGeometry.h"
#include "OdometerColumns.h"
#include "OverlayDots.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace dustmere::app {

class AppModel;

// What the sweep celebration shows, computed from its clock: the overlay
// draws these values and asks for frames only while `needsFrames`. It clears
// the model's celebration 3.6 s after that celebration appeared, unless a
// newer one has replaced it; a frozen frame is never cleared.
class CelebrationAnimation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dustmere::app::AppModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(dustmere::app::AnimationClock* clock READ clock WRITE setClock NOTIFY clockChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    // A number of seconds: the still frame of that moment, never cleared.
    Q_PROPERTY(QVariant frozenProgress READ frozenProgress WRITE setFrozenProgress NOTIFY frozenProgressChanged)
    // The overlay's size: where the broom and the dust go.
    Q_PROPERTY(QSizeF area READ area WRITE setArea NOTIFY areaChanged)

    Q_PROPERTY(bool shown READ shown NOTIFY celebrationChanged)
    Q_PROPERTY(qint64 freed READ freed NOTIFY celebrationChanged)
    Q_PROPERTY(int count READ count NOTIFY celebrationChanged)
    Q_PROPERTY(QString caption READ caption NOTIFY celebrationChanged)
    Q_PROPERTY(bool hasCaption READ hasCaption NOTIFY celebrationChanged)
    // The line under the counter when there is no caption.
    Q_PROPERTY(QString sweptLine READ sweptLine NOTIFY celebrationChanged)

    Q_PROPERTY(double t READ t NOTIFY frameChanged)
    Q_PROPERTY(double fade READ fade NOTIFY frameChanged)
    Q_PROPERTY(double cardScale READ cardScale NOTIFY frameChanged)
    Q_PROPERTY(bool sweeping READ sweeping NOTIFY frameChanged)
    Q_PROPERTY(QPointF broomCentre READ broomCentre NOTIFY frameChanged)
    Q_PROPERTY(double broomDegrees READ broomDegrees NOTIFY frameChanged)
    Q_PROPERTY(double broomOpacity READ broomOpacity NOTIFY frameChanged)
    Q_PROPERTY(dustmere::app::OverlayDots* dust READ dustModel CONSTANT)
    Q_PROPERTY(qint64 amount READ amount NOTIFY frameChanged)
    Q_PROPERTY(QVariantList digitPositions READ digitPositions NOTIFY frameChanged)
    Q_PROPERTY(int separatorBefore READ separatorBefore NOTIFY frameChanged)
    Q_PROPERTY(QString separator READ separator NOTIFY frameChanged)
    Q_PROPERTY(QString unit READ unit NOTIFY frameChanged)
    Q_PROPERTY(bool needsFrames READ needsFrames NOTIFY needsFramesChanged)

public:
    explicit CelebrationAnimation(QObject* parent = nullptr);
    // Going away early (with the window) clears the celebration at once.
    ~CelebrationAnimation() override;

    AppModel* model() const { return model_; }
    void setModel(AppModel* model);
    AnimationClock* clock() const { return clock_; }
    void setClock(AnimationClock* clock);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool value);
    QVariant frozenProgress() const;
    void setFrozenProgress(const QVariant& value);
    QSizeF area() const { return area_; }
    void setArea(const QSizeF& area);

    bool shown() const { return celebration_.has_value(); }
    const std::optional<Celebration>& celebration() const { return celebration_; }
    qint64 freed() const { return celebration_ ? celebration_->freed : 0; }
    int count() const { return celebration_ ? celebration_->count : 0; }
    QString caption() const { return celebration_ ? celebration_->captionText() : QString(); }
    bool hasCaption() const { return celebration_ && celebration_->hasCaption(); }
    QString sweptLine() const;

    const celebration::Frame& frame() const { return frame_; }
    double t() const { return frame_.t; }
    double fade() const { return frame_.fade; }
    double cardScale() const { return frame_.cardScale; }
    // The broom or the dust is drawn.
    bool sweeping() const { return frame_.motion && frame_.t < celebration::dustSeconds; }
    QPointF broomCentre() const { return broom_.centre; }
    double broomDegrees() const { return broom_.degrees; }
    double broomOpacity() const { return frame_.broomOpacity; }
    OverlayDots* dustModel() { return &dust_; }
    const std::vector<OverlayDot>& dust() const { return dust_.dots(); }
    qint64 amount() const { return frame_.amount; }
    QVariantList digitPositions() const;
    int separatorBefore() const { return odometer_.separatorBefore(); }
    QString separator() const { return QString::fromStdString(odometer_.separator); }
    QString unit() const { return QString::fromStdString(odometer_.unit); }
    bool needsFrames() const { return needsFrames_; }
    uint64_t seed() const { return celebration_ ? celebration::dustSeed(celebration_->id) : 0; }

    // A frame of the overlay's animation: redraws from the clock, at most 60
    // times a second.
    Q_INVOKABLE void tick();
    // How many frames have been drawn (the benchmark counts them).
    int framesDrawn() const { return framesDrawn_; }

signals:
    void modelChanged();
    void clockChanged();
    void reduceMotionChanged();
    void frozenProgressChanged();
    void areaChanged();
    void celebrationChanged();
    void frameChanged();
    void needsFramesChanged();

private:
    void takeCelebration();
    // Brings the frame, the frames asked for, the wake-up and the clearing up
    // to the clock's time.
    void sync(bool throttled);
    // The broom and the dust of the frame, in the overlay's area.
    void placeSweep();
    void setNeedsFrames(bool value);
    void wakeAt(double seconds);
    double now() const { return clock_ ? clock_->seconds() : 0; }

    QPointer<AppModel> model_;
    QPointer<AnimationClock> clock_;
    SteadyAnimationClock ownClock_;
    bool reduceMotion_ = false;
    std::optional<double> frozen_;
    std::optional<Celebration> celebration_;
    double start_ = 0;
    QSizeF area_;
    celebration::Frame frame_;
    celebration::BroomPose broom_;
    OverlayDots dust_;
    OdometerColumns odometer_;
    std::string written_; // the freed amount as ByteSize writes it
    std::string separator_;
    bool needsFrames_ = false;
    bool drawnOnce_ = false;
    int framesDrawn_ = 0;
    QTimer wake_;
};

} // namespace dustmere::app
