#pragma once

#include "base/VolumeUsage.h"

#include <QColor>
#include <QIcon>
#include <QString>

#include <cstdint>
#include <optional>

namespace dustmere::app {

// The tray's ring: a track with an arc that fills with the used share of a
// volume, in the panel's text colour while space is normal, orange when it
// is low and red when it is critical. Drawn with QPainter at whatever size
// the tray host asks for.
struct FreeSpaceRing {
    double usedFraction = 0; // 0…1
    int freePercent = 100;   // whole per cent free, counted in bytes
    FreeSpaceLevel level = FreeSpaceLevel::normal;
    bool darkPanel = false;

    // The used share of `total` (0 when there is none, clamped to 0…1).
    static FreeSpaceRing of(int64_t total, int64_t available, bool darkPanel);

    // Changes only with a half-per-cent step of the used share, the level or
    // the panel's scheme, so an unchanged disk keeps its image.
    int64_t key() const;
    QColor arcColor() const;
    QColor trackColor() const;
    // "71% free"
    QString description() const;
    QIcon icon() const;
    // The ring at `pixels` a side, for pictures and tests.
    QImage render(int pixels, qreal devicePixelRatio = 1) const;
};

// The last ring made and its key: a redraw with the same key gets the same
// image. Main thread only.
class FreeSpaceRingImages {
public:
    QIcon image(int64_t total, int64_t available, bool darkPanel);

private:
    std::optional<int64_t> key_;
    QIcon image_;
};

} // namespace dustmere::app
