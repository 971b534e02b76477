#pragma once

#include "FlyInGeometry.h"
#include "OverlayAnimation.h"

#include "base/Uuid.h"

#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace dustmere::app {

// The Collector fly-ins' clock and clearing: while the model's list holds
// fly-ins (and motion is allowed) the layer is shown on a clock started when
// it appeared, asks for frames until the last dot lands, and empties the
// list 1.3 s after it last changed. A list that changes while it waits is
// emptied at once; under reduce motion nothing is drawn and nothing emptied.
class FlyInAnimation : public OverlayAnimation {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(double t READ t NOTIFY frameChanged)
    // The dots of this frame, in the window's root coordinates.
    Q_PROPERTY(dustmere::app::OverlayDots* dots READ dotModel CONSTANT)

public:
    explicit FlyInAnimation(QObject* parent = nullptr);
    ~FlyInAnimation() override;

    bool shown() const { return layerStart_.has_value(); }
    double t() const { return t_; }
    const std::vector<OverlayDot>& dots() const { return dots_.dots(); }
    OverlayDots* dotModel() { return &dots_; }

signals:
    void shownChanged();
    void frameChanged();

protected:
    void sync(bool throttled) override;
    void modelReplaced() override;
    // A time of the old clock means nothing on the new one: a shown layer
    // starts again.
    void clockReplaced() override;

private:
    void hideLayer();

    std::optional<double> layerStart_;
    // The clearing task: the list it waits on and when it empties it.
    std::optional<std::vector<Uuid>> waitingOn_;
    double clearAt_ = 0;
    double t_ = 0;
    OverlayDots dots_;
};

} // namespace dustmere::app
