#pragma once

#include "map/MapDrawList.h"

#include <QPointF>
#include <QRgb>

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

namespace dustmere::app {

// One segment of a ring, as the sunburst draws it: its angles, the angles
// of its fill (a gap in from either side), and the fill's colour.
struct StripSegment {
    double start = 0;
    double end = 0;
    double fillStart = 0;
    double fillEnd = 0;
    QRgb fill = 0; // premultiplied
};

// How a ring's segments are drawn: each fill between two radii, and a
// hairline `hairlineWidth` wide around each fill's outline.
struct StripRing {
    QPointF center;
    double fillInner = 0;
    double fillOuter = 0;
    double hairlineWidth = 0;
    QRgb hairline = 0; // premultiplied
};

// Whether a segment is too narrow for its shape to show: its fill and the
// gap beside it each narrower than a pixel at the ring's outer edge, at
// `pixelScale` pixels a point. Its neighbours' colours then run together
// in every pixel it reaches.
bool isSubPixelSegment(const StripSegment& segment, const StripRing& ring, double pixelScale);

// Segments side by side on one ring (each one's start the previous one's
// end), drawn as one strip: the colour at each angle is what the pixels
// would show of their fills and hairlines, averaged over a pixel, in three
// zones across the ring: near its edges outside the fills' radii, where
// only the hairlines along the arcs show; inside them, where those lie over
// the fills; and the middle, where only the hairlines along each fill's
// sides do. The strip reaches from the run's first angle to its last, and
// half a hairline beyond the fills' radii.
std::shared_ptr<const MapRingShade> segmentStripShade(std::span<const StripSegment> run, const StripRing& ring,
                                                      double pixelScale);

// The shades of the strips the last two paints drew, kept for the next: a
// scene that looks as the one before (the same scene again, another item
// emphasised) draws the same strips, and finds their tables worked out. A
// scene whose shapes moved finds none and keeps what it drew. Shared by
// the threads that draw a paint's parts and by the layers painted ahead.
class StripShades {
public:
    // A paint begins: the strips neither it nor the paint before drew are let go.
    void beginPaint();
    // segmentStripShade(run, ring, pixelScale), kept or worked out.
    std::shared_ptr<const MapRingShade> shade(std::span<const StripSegment> run, const StripRing& ring,
                                              double pixelScale);
    size_t size() const;

private:
    struct Kept {
        std::vector<StripSegment> run;
        StripRing ring;
        double pixelScale = 0;
        std::shared_ptr<const MapRingShade> shade;
        uint64_t lastPaint = 0;
    };

    mutable std::mutex mutex_;
    std::unordered_multimap<uint64_t, Kept> kept_; // by the print of what their tables depend on
    uint64_t paint_ = 0;
};

} // namespace dustmere::app
