#pragma once

#include "base/Uuid.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <vector>

// What the sweep celebration draws at a moment: pure functions of the
// seconds since it started, so a frame can be drawn, tested or frozen alone.
namespace dustmere::app::celebration {

inline constexpr double sweepSeconds = 1.1;   // the broom crosses the window
inline constexpr double dustSeconds = 1.6;    // the last particle is gone
inline constexpr double fadeSeconds = 3.1;    // everything starts to fade
inline constexpr double lifetimeSeconds = 3.6; // the celebration is cleared
inline constexpr int particleCount = 36;
inline constexpr double broomSize = 76;

// The values every layer of one frame reads.
struct Frame {
    double t = 0;
    double sweep = 0;         // p: the broom's way across, 0…1
    double fade = 1;          // opacity of the whole overlay
    int64_t amount = 0;       // what the counter shows
    double cardScale = 1;
    double broomOpacity = 0;
    bool motion = false;      // broom, dust and the card's spring are drawn

    bool operator==(const Frame&) const = default;
};

// The frame at t seconds; without motion (reduce motion, a frozen frame) the
// broom, the dust and the spring stay away.
Frame frameAt(double t, int64_t freed, bool motion);
// The still frame shown under reduce motion: the full amount, no fade.
Frame settledFrame(int64_t freed);
// Whether anything moves at t (an animated celebration): the frames to ask
// for. Nothing moves while the card rests (1.6 s to 3.1 s) nor once it is gone.
bool movesAt(double t);

// Where the broom's centre is and how far it is turned (degrees, clockwise)
// at sweep progress p in an overlay of this size.
struct BroomPose {
    QPointF centre;
    double degrees = 0;
};
BroomPose broomPose(double p, QSizeF area);
// Under the broom's bristles: where the dust comes from.
QPointF dustOrigin(double p, QSizeF area);

struct DustParticle {
    QPointF centre;
    double radius = 0;
    double opacity = 0;
    double delay = 0; // seconds after the start that it left
};
// The particles alive at t, at most 36, from the generator started at seed.
std::vector<DustParticle> dustParticles(uint64_t seed, double t, QPointF origin);
// The celebration's first eight bytes read little-endian: the same dust on
// every machine for the same celebration.
uint64_t dustSeed(const Uuid& id);

// The broom's open outline in a rectangle, to be stroked.
QPainterPath broomPath(const QRectF& rect);

} // namespace dustmere::app::celebration
