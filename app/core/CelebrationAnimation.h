#pragma once

#include "Celebration.h"
#include "CelebrationGeometry.h"
#include "OdometerColumns.h"
#include "OverlayDots.h"
#include "OverlayAnimation.h"

#include <QSizeF>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace dustmere::app {

// What the sweep celebration shows, computed from its clock: the overlay
// draws these values and asks for frames only while `needsFrames`. It clears
// the model's celebration 3.6 s after that celebration appeared, unless a
// newer one has replaced it; a frozen frame is never cleared.
class CelebrationAnimation : public OverlayAnimation {
    Q_OBJECT
    QML_ELEMENT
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

public:
    explicit CelebrationAnimation(QObject* parent = nullptr);
    // Going away early (with the window) clears the celebration at once.
    ~CelebrationAnimation() override;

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
    uint64_t seed() const { return celebration_ ? celebration::dustSeed(celebration_->id) : 0; }

signals:
    void frozenProgressChanged();
    void areaChanged();
    void celebrationChanged();
    void frameChanged();

protected:
    // Brings the frame, the frames asked for, the wake-up and the clearing up
    // to the clock's time.
    void sync(bool throttled) override;
    void modelReplaced() override;
    // Times of one clock mean nothing on another: the animation starts again.
    void clockReplaced() override { start_ = now(); }

private:
    void takeCelebration();
    // The broom and the dust of the frame, in the overlay's area.
    void placeSweep();
    // Syncs again when the celebration is that many seconds old.
    void wakeAt(double seconds) { wakeAfter(start_ + seconds - now()); }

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
    bool drawnOnce_ = false;
};

} // namespace dustmere::app
