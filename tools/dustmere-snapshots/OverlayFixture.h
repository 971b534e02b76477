#pragma once

#include "CollectorFixture.h"

#include "core/AnimationClock.h"
#include "core/AppModel.h"

#include <QObject>
#include <QRectF>
#include <QString>

// An application model for pictures of the window's overlays, with a clock
// that only moves when told: a celebration or a fly-in is started, then the
// clock is set to the moment to be pictured. Celebrations keep one id, so
// the dust is the same in every picture.
class OverlayFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(dustmere::app::AppModel* app READ app CONSTANT)
    Q_PROPERTY(dustmere::app::ManualAnimationClock* clock READ clock CONSTANT)

public:
    explicit OverlayFixture(QObject* parent = nullptr);

    dustmere::app::AppModel* app() const { return models_.app(); }
    dustmere::app::ManualAnimationClock* clock() { return &clock_; }

    // An empty caption celebrates a sweep, any other an emptied Trash.
    Q_INVOKABLE void celebrate(qint64 freed, int count, const QString& caption = {});
    Q_INVOKABLE void flyIn(double x, double y, int count);
    Q_INVOKABLE void setTrayFrame(const QRectF& frame);

private:
    CollectorFixture models_;
    dustmere::app::ManualAnimationClock clock_;
};
